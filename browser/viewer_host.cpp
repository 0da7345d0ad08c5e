/*
 * Finds the library registered for an item's format and program, loads it and lets it present the
 * item until stop(). start() goes from the settings to a library path, then to the loader and the
 * two entry points, and hands the library to the members only when both were found and the data
 * was read. A set library_ is what running() and stop() take as a running viewer.
 */
#include "browser/viewer_host.h"

#include <utility>

#include "shell/settings.h"

namespace corvanta {

namespace {

constexpr std::string_view kSectionPrefix = "Extensions ";
constexpr std::string_view kDefaultProgram = "Default";

std::string section(std::string_view program) {
    std::string name(kSectionPrefix);
    name += program;
    return name;
}

}  // namespace

std::string registeredViewer(const IniFile& settings, std::string_view formatName,
                             const OptString& programName) {
    std::string value =
        settings.get(section(programName.value_or(std::string())), formatName).value_or("");
    // Only the word as written stands for the default entry; "default" is a library's name.
    if (value.empty() || value == kDefaultProgram)
        value = settings.get(section(kDefaultProgram), formatName).value_or("");
    return value;
}

std::string viewerLibraryPath(const std::string& value, const std::string& programDir,
                              FileSystem& files) {
    // An empty programDir has to return here, because back() below needs at least one character.
    if (value.find('/') != std::string::npos || programDir.empty())
        return value;
    std::string beside = programDir;
    if (beside.back() != '/')
        beside += '/';
    beside += value;
    return files.exists(beside) ? beside : value;
}

ViewerHost::ViewerHost(LibraryLoader& loader, FileSystem& files, MessagePort& messages,
                       std::function<ViewerPlaces()> places)
    : loader_(loader), files_(files), messages_(messages), places_(std::move(places)) {}

ViewerHost::~ViewerHost() {
    stop();
}

bool ViewerHost::start(const TGeneralClipItem& item) {
    // A viewer still running may hold pointers into block_ and data_, so it ends before they are
    // replaced.
    stop();
    const std::string format = item.FormatName.value_or(std::string());
    const std::string program = item.ProgramName.value_or(std::string());
    const ViewerPlaces places = places_();
    const std::string value =
        registeredViewer(loadIniFile(files_, places.settingsFile), format, item.ProgramName);
    if (value.empty())
        return false;

    std::string reason;
    // Held in a local until everything needed is there, so each early return unloads it without
    // calling DONE.
    std::unique_ptr<LoadedLibrary> library =
        loader_.load(viewerLibraryPath(value, places.programDir, files_), reason);
    if (!library) {
        std::string text = "Couldn't load extension DLL " + value;
        if (!reason.empty())
            text += "\n" + reason;
        messages_.show(text, MessageType::Error, MessageButtons::Ok);
        return false;
    }
    auto view = reinterpret_cast<CorvantaViewFunction>(library->symbol("VIEW"));
    auto done = reinterpret_cast<CorvantaDoneFunction>(library->symbol("DONE"));
    if (!view || !done) {
        const char* missing = !view && !done ? "VIEW and DONE" : !view ? "VIEW" : "DONE";
        library.reset();  // never called: unloaded before the box
        messages_.show(value + " is not a Corvanta plug-in viewer: it lacks " + missing,
                       MessageType::Error, MessageButtons::Ok);
        return false;
    }

    // A FileError here leaves with the library still local: it is unloaded, never called.
    data_ = item.ReadData();
    block_ = std::make_unique<CorvantaBlock>();
    block_->size = static_cast<std::uint32_t>(data_.size());
    // The block only points into data_, which must stay unchanged until the library is unloaded.
    block_->data = data_.data();
    library_ = std::move(library);
    // Set together with library_, since stop() calls done_ without testing it.
    done_ = done;
    // format and program are locals, so their pointers hold only during this call; the block lasts
    // until stop().
    view(block_.get(), format.c_str(), program.c_str());
    return true;
}

void ViewerHost::stop() {
    if (library_) {
        // DONE is code inside the library, so it has to run before the unload.
        done_();
        done_ = nullptr;
        library_.reset();
    }
    block_.reset();
    // Swapping with an empty temporary gives the buffer back, where clear() could keep its
    // capacity.
    Bytes().swap(data_);
}

}  // namespace corvanta
