// LibraryLoader over the dynamic linker: dlopen(RTLD_NOW | RTLD_LOCAL), dlsym, dlclose.
#pragma once

#include "browser/library_loader.h"

namespace corvanta {

class DlLibraryLoader : public LibraryLoader {
public:
    // Every symbol is resolved at load time, so a library with a missing dependency fails
    // here with dlerror's text instead of in the middle of a call. The library's symbols are
    // kept to itself, so two viewers may export the same names.
    std::unique_ptr<LoadedLibrary> load(const std::string& path, std::string& error) override;
};

}  // namespace corvanta
