// The host of plug-in viewers: while the right mouse button is held on an item of another
// format, a library registered in the settings file for the item's format and program may
// present the item instead of the hex dump.
//
// Registration (corvanta.ini): section "Extensions <program>" (the item's ProgramName) or
// "Extensions Default", key = the clipboard format name, value = the library: a file name,
// found in ProgramDir first and then by the system's library search, or a path. The value
// "Default" (exactly so written) in a program's section stands for the entry of
// "Extensions Default".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "browser/library_loader.h"
#include "plugins/corvanta_viewer.h"
#include "shell/ini_file.h"
#include "shell/message_port.h"
#include "store/byte_stream.h"
#include "store/file_system.h"
#include "store/general_clip_item.h"

namespace corvanta {

// The value registered for items of formatName from programName: the program's own entry,
// else (when it is missing, empty or "Default") the entry of "Extensions Default". Empty
// when neither names a library. No program gives the section "Extensions " with nothing
// after the blank.
std::string registeredViewer(const IniFile& settings, std::string_view formatName,
                             const OptString& programName);

// What the loader is given for a registered value: a value with a '/' as it is; a bare file
// name as programDir + name when that file exists, else the name alone for the system's
// search.
std::string viewerLibraryPath(const std::string& value, const std::string& programDir,
                              FileSystem& files);

// Where the host looks for viewers: the settings file and ProgramDir.
struct ViewerPlaces {
    std::string settingsFile;
    std::string programDir;
};

class ViewerHost {
public:
    // places is asked at each quick view (the program settles its folders after its window
    // is made) and the settings file is read afresh each time, so that a viewer registered
    // meanwhile takes effect at once. Problems are told through messages.
    ViewerHost(LibraryLoader& loader, FileSystem& files, MessagePort& messages,
               std::function<ViewerPlaces()> places);
    ~ViewerHost();
    ViewerHost(const ViewerHost&) = delete;
    ViewerHost& operator=(const ViewerHost&) = delete;

    // Looks the item's viewer up, loads it, hands it a copy of the item's data and calls its
    // VIEW. True when VIEW was called: the viewer presents the item until stop(). False when
    // no viewer is registered, or after a box saying why the registered one cannot be used
    // (it does not load, or lacks VIEW or DONE): the caller shows the hex dump then. Throws
    // FileError when the item's data cannot be read (no viewer is left loaded then).
    bool start(const TGeneralClipItem& item);
    // Ends what start began: DONE, then the library is unloaded, then the copy of the data
    // freed. Nothing when no viewer runs.
    void stop();
    bool running() const { return library_ != nullptr; }

private:
    LibraryLoader& loader_;
    FileSystem& files_;
    MessagePort& messages_;
    std::function<ViewerPlaces()> places_;

    // The running viewer. Declared so that the block outlives the library: it is freed only
    // after the library has been unloaded.
    Bytes data_;
    std::unique_ptr<CorvantaBlock> block_;
    std::unique_ptr<LoadedLibrary> library_;
    CorvantaDoneFunction done_ = nullptr;
};

}  // namespace corvanta
