// Loading of shared libraries by the plug-in viewer host and the install dialog.
#pragma once

#include <memory>
#include <string>

namespace corvanta {

// A loaded library; destroying it unloads the library.
class LoadedLibrary {
public:
    virtual ~LoadedLibrary() = default;
    // The address of the export `name`, or nullptr when the library has none.
    virtual void* symbol(const std::string& name) = 0;
};

class LibraryLoader {
public:
    virtual ~LibraryLoader() = default;
    // Loads the library at path; a name without '/' is found by the system's library
    // search. Nothing and the system's reason in error when it cannot be loaded.
    virtual std::unique_ptr<LoadedLibrary> load(const std::string& path, std::string& error) = 0;
};

}  // namespace corvanta
