// The file work of a save of the store on a thread of its own. The images of the index and
// of the profile file are taken on the program's thread (a copy of the bytes the store's
// state gives at that moment); writing them durably (temporary file, flush, rename) and
// emptying the journal of what the index now holds run on the worker while the program goes
// on capturing.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/store_files.h"
#include "store/app_profile.h"
#include "store/byte_stream.h"
#include "store/clip_store.h"
#include "store/file_system.h"
#include "store/journal.h"

namespace corvanta {

// What one save writes.
struct SaveImages {
    std::string indexFile;
    std::vector<IndexPiece> index;  // one after another: the image
    // Emptied up to its mark once the index is on the disk; none: no journal.
    Journal* journal = nullptr;
    // Written after the index when there is one (ProfilesChanged at the image).
    std::string profileFile;
    std::optional<Bytes> profiles;
    // The profile file was due but may not be written (a damaged one could not be kept).
    bool profilesBlocked = false;
};

// How the file work went.
struct SaveOutcome {
    bool indexWritten = false;
    bool profilesIncluded = false;  // the images held the profile file
    bool profilesWritten = false;
    std::optional<std::string> error;  // the text of the error box
    std::size_t imageLength = 0;
};

class BackgroundSaver {
public:
    // finished is called on the worker thread each time a save's file work is over; it
    // must hand the news to the program's thread (which then calls collect).
    BackgroundSaver(FileSystem& files, std::function<void()> finished);
    // Waits for a save that is still running.
    ~BackgroundSaver();
    BackgroundSaver(const BackgroundSaver&) = delete;
    BackgroundSaver& operator=(const BackgroundSaver&) = delete;

    // A save was started and its outcome has not been collected.
    bool busy() const { return busy_; }
    // Starts the file work; busy() must be false.
    void start(SaveImages images);
    // Blocks until the running save's file work is over (its outcome is still to collect).
    void wait();
    // The outcome of the started save once its file work is over, taken once; nothing while
    // it runs or when no save was started.
    std::optional<SaveOutcome> collect();

    // How many threads take an index image at once (writeIndexPieces).
    static std::size_t imageThreads();
    // The buffers for the next index image, one per thread: the last image's, their pages
    // already in memory, so that taking the next image neither allocates nor faults them
    // in. Empty ones while a save runs.
    std::vector<Bytes> takeBuffers();
    // Makes buffers for an image of about bytes ready on the worker thread, so that neither
    // their allocation nor the first touch of their pages falls to the program's thread;
    // nothing when such buffers are there or a save runs.
    void prepareBuffers(std::size_t bytes);
    // Frees the kept buffers (no save is due).
    void releaseBuffers();
    // The length of the last image written, 0 before the first.
    std::size_t lastImageLength() const { return lastLength_; }

private:
    void work(SaveImages images);

    FileSystem& files_;
    std::function<void()> finished_;
    bool busy_ = false;  // the program's thread only
    std::thread worker_;
    mutable std::mutex mutex_;
    bool done_ = false;
    SaveOutcome outcome_;
    std::vector<Bytes> buffers_;
    std::size_t lastLength_ = 0;  // the program's thread only
};

// An autosave's part on the program's thread: the images are taken (the index into the
// saver's kept buffer), the journal is marked, IndexChanged (and ProfilesChanged when the
// profiles are in the images) is cleared, and the saver writes them. Nothing is started while
// the saver is busy or a save runs (IndexChanged stays as it is). A store that cannot be
// written at all (its damaged index was not kept, or an image cannot be made) is saved as
// SaveStore does, the error box included. True when the saver was started.
bool startBackgroundSave(StoreFiles& io, const ClipStore& store, const TAppList& profiles,
                         BackgroundSaver& saver);

// The end of a background save, on the program's thread once its file work is over: a save
// that failed leaves IndexChanged (ProfilesChanged) set again, its mark dropped from the
// journal, and shows the error box as SaveStore does when report is true. Nothing happens
// when no outcome is there to collect. Returns the outcome.
std::optional<SaveOutcome> finishBackgroundSave(StoreFiles& io, BackgroundSaver& saver,
                                                bool report);

}  // namespace corvanta
