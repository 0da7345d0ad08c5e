#include "shell/background_save.h"

#include <exception>
#include <utility>

#include "shell/flag_scope.h"

namespace corvanta {

BackgroundSaver::BackgroundSaver(FileSystem& files, std::function<void()> finished)
    : files_(files), finished_(std::move(finished)) {}

BackgroundSaver::~BackgroundSaver() {
    wait();
}

void BackgroundSaver::start(SaveImages images) {
    wait();
    busy_ = true;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = false;
        outcome_ = SaveOutcome{};
    }
    worker_ =
        std::thread([this, images = std::move(images)]() mutable { work(std::move(images)); });
}

void BackgroundSaver::work(SaveImages images) {
    SaveOutcome out;
    const std::size_t length = images.indexLength;
    out.imageLength = length;
    const Bytes& index = images.index;
    out.error = writeFileReporting(files_, images.indexFile,
                                   [&](ByteWriter& w) { w.raw(index.data(), length); });
    if (!out.error) {
        out.indexWritten = true;
        // The index holds everything the journal recorded up to the image.
        if (images.journal)
            images.journal->clearToMark();
        if (images.profiles || images.profilesBlocked) {
            out.profilesIncluded = true;
            if (images.profilesBlocked) {
                out.error = describe(FileError("Cannot create file " + images.profileFile,
                                               "the damaged profile file was not kept"));
            } else {
                const Bytes& p = *images.profiles;
                out.error = writeFileReporting(files_, images.profileFile,
                                               [&](ByteWriter& w) { w.raw(p.data(), p.size()); });
            }
            out.profilesWritten = !out.error;
        }
    } else {
        out.profilesIncluded = images.profiles.has_value() || images.profilesBlocked;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        outcome_ = std::move(out);
        // Kept for the next image at its full room, the zeros written here and not when
        // that image is taken.
        images.index.resize(images.index.capacity());
        buffer_ = std::move(images.index);
        done_ = true;
    }
    if (finished_)
        finished_();
}

void BackgroundSaver::wait() {
    if (worker_.joinable())
        worker_.join();
}

std::optional<SaveOutcome> BackgroundSaver::collect() {
    if (!busy_)
        return std::nullopt;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!done_)
            return std::nullopt;
    }
    wait();
    busy_ = false;
    const std::lock_guard<std::mutex> lock(mutex_);
    lastLength_ = outcome_.imageLength;
    return std::move(outcome_);
}

Bytes BackgroundSaver::takeBuffer() {
    if (busy_)
        return Bytes();
    wait();  // a buffer being prepared
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::move(buffer_);
}

void BackgroundSaver::prepareBuffer(std::size_t bytes) {
    if (busy_ || worker_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (buffer_.size() >= bytes)
            return;
    }
    worker_ = std::thread([this, bytes] {
        Bytes b(bytes);  // zero-filled: every page is touched here
        const std::lock_guard<std::mutex> lock(mutex_);
        buffer_ = std::move(b);
    });
}

void BackgroundSaver::releaseBuffer() {
    if (busy_)
        return;
    wait();
    const std::lock_guard<std::mutex> lock(mutex_);
    Bytes().swap(buffer_);
}

bool startBackgroundSave(StoreFiles& io, const ClipStore& store, const TAppList& profiles,
                         BackgroundSaver& saver) {
    ShellState& s = io.state;
    if (saver.busy() || s.SavingStore)
        return false;
    if (s.IndexWriteBlocked) {
        // Nothing would be written: the save fails at once, with its box.
        SaveStore(io, store, profiles);
        return false;
    }
    SaveImages images;
    images.indexFile = io.indexFile;
    images.profileFile = io.profileFile;
    {
        FlagScope saving(s.SavingStore);
        try {
            ByteWriter out(saver.takeBuffer());
            writeIndex(store, out);
            images.indexLength = out.bytes().size();
            images.index = out.take();
            if (s.ProfilesChanged && !s.SavingProfiles) {
                if (s.ProfileWriteBlocked)
                    images.profilesBlocked = true;
                else
                    images.profiles = writeProfiles(profiles);
            }
        } catch (const std::exception&) {
            // An image that cannot be made (a list too long for the file format, memory):
            // the save as it runs without a worker tells why.
            images = SaveImages{};
        }
    }
    if (images.indexFile.empty()) {
        SaveStore(io, store, profiles);
        return false;
    }
    if (io.journal) {
        io.journal->mark();
        images.journal = io.journal;
    }
    if (images.profiles || images.profilesBlocked)
        s.ProfilesChanged = false;
    // Cleared now, so that a change made while the file is written sets it again.
    s.IndexChanged = false;
    saver.start(std::move(images));
    return true;
}

std::optional<SaveOutcome> finishBackgroundSave(StoreFiles& io, BackgroundSaver& saver,
                                                bool report) {
    std::optional<SaveOutcome> out = saver.collect();
    if (!out)
        return out;
    ShellState& s = io.state;
    if (!out->indexWritten) {
        if (io.journal)
            io.journal->dropMark();
        s.IndexChanged = true;
    }
    if (out->profilesIncluded && !out->profilesWritten)
        s.ProfilesChanged = true;
    if (out->error && report)
        io.messages.show(*out->error, MessageType::Error, MessageButtons::Ok);
    return out;
}

}  // namespace corvanta
