// The "Install Plug-In Viewer" dialog's work: Locate loads the chosen library, reads the
// clipboard format and the program it is meant for, and unloads it again; Install enters the
// library in the settings file (section "Extensions " + program, key = format, value = the
// library) for the plug-in host to find, and empties the fields for the next viewer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "browser/library_loader.h"
#include "shell/message_port.h"
#include "store/file_system.h"

namespace corvanta {

inline constexpr const char* kPlugInCaption = "Install Plug-In Viewer";
inline constexpr const char* kLocateViewerTitle = "Locate Plug-In Viewer Dll";
inline constexpr const char* kLocateViewerFilter = "Plug-In Viewer Libraries (*.so)";
inline constexpr const char* kFormatNameExport = "CORVANTAFORMATNAME";
inline constexpr const char* kProgramNameExport = "CORVANTAPROGRAMNAME";
inline constexpr const char* kViewerSectionPrefix = "Extensions ";
inline constexpr const char* kInstalledOk = "Installed OK";
inline constexpr const char* kCouldNotLoadViewer = "Couldn't load extension DLL ";
inline constexpr const char* kNotAViewer = "Not a valid Corvanta Plug-In Viewer DLL ";
// The longest format or program name taken from a library, in bytes.
inline constexpr std::size_t kMaxViewerNameLength = 255;

// The three read-only edits of the dialog.
struct PlugInFields {
    std::string EbDllName;     // the library's file name, without its folder
    std::string ebFormatName;  // the clipboard format the library shows
    std::string EbProgname;    // the program it is meant for, "Default" for every program

    friend bool operator==(const PlugInFields&, const PlugInFields&) = default;
};

// Why a name a library reports cannot be entered in the settings file (a sentence for the
// error box), or nothing when it can. A format name becomes a key, a program name part of a
// section name; both must read back as they are written.
std::optional<std::string> viewerNameProblem(std::string_view name, bool isProgramName);

// The value that makes the plug-in host load the library at path: its bare file name when
// the host finds it so (in libraryDir, which is searched first, or, when libraryDir has no
// such file, through the loader's own search, which then must give this very library),
// else the full path. path is the library's path as the file dialog gave it; libraryDir ends
// with '/'. The library at path is loaded meanwhile.
std::string viewerEntryValue(LibraryLoader& loader, FileSystem& files, const std::string& path,
                             const std::string& libraryDir, LoadedLibrary& loaded);

class PlugInInstaller {
public:
    // settingsFile is the settings file written by Install; libraryDir (ending with '/') is
    // the folder where the plug-in host looks for a bare library name first.
    PlugInInstaller(LibraryLoader& loader, FileSystem& files, MessagePort& messages,
                    std::string settingsFile, std::string libraryDir);

    // On show: the three edits are emptied.
    void reset();

    const PlugInFields& fields() const { return fields_; }
    // Install is enabled exactly when a format name is shown.
    bool installEnabled() const { return !fields_.ebFormatName.empty(); }
    // What Install would write as the value: the bare name or the full path.
    const std::string& entryValue() const { return value_; }

    // Locate with the file the open dialog gave (the dialog was not cancelled). The file
    // name is shown at once; then the library is loaded, its two names read and checked,
    // and it is unloaded. On any failure a box says why, and the format and program names
    // are emptied, so that Install is disabled and never joins this file to the names of a
    // viewer located earlier. True when both names are shown.
    bool locate(const std::string& path);

    // Writes the entry into the settings file as it is on disk now (every other line kept
    // byte for byte), replacing the file durably; then "Installed OK" and the edits are
    // emptied. A file that cannot be read or written shows its error; the fields stay, so
    // that Install can be tried again. True when written. Does nothing while Install is
    // disabled.
    bool install();

private:
    void failLocate(const std::string& message);

    LibraryLoader& loader_;
    FileSystem& files_;
    MessagePort& messages_;
    std::string settingsFile_;
    std::string libraryDir_;
    PlugInFields fields_;
    std::string value_;
};

}  // namespace corvanta
