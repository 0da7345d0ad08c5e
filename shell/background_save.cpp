#include "shell/background_save.h"

#include <algorithm>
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
    for (const IndexPiece& piece : images.index)
        out.imageLength += piece.length;
    out.error = writeFileReporting(files_, images.indexFile, [&](ByteWriter& w) {
        for (const IndexPiece& piece : images.index)
            w.raw(piece.bytes.data(), piece.length);
    });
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
        // Kept for the next image at their full room, the zeros written here and not when
        // that image is taken.
        buffers_.clear();
        for (IndexPiece& piece : images.index) {
            piece.bytes.resize(piece.bytes.capacity());
            buffers_.push_back(std::move(piece.bytes));
        }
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

std::size_t BackgroundSaver::imageThreads() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

std::vector<Bytes> BackgroundSaver::takeBuffers() {
    std::vector<Bytes> out;
    if (!busy_) {
        wait();  // buffers being prepared
        const std::lock_guard<std::mutex> lock(mutex_);
        out = std::move(buffers_);
        buffers_.clear();
    }
    out.resize(imageThreads());
    return out;
}

void BackgroundSaver::prepareBuffers(std::size_t bytes) {
    if (busy_ || worker_.joinable())
        return;
    const std::size_t threads = imageThreads();
    // A share each, with room for shares that come out larger than others.
    const std::size_t each = bytes / threads + bytes / (4 * threads) + 65536;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (buffers_.size() == threads &&
            std::all_of(buffers_.begin(), buffers_.end(),
                        [each](const Bytes& b) { return b.size() >= each; }))
            return;
    }
    worker_ = std::thread([this, threads, each] {
        std::vector<Bytes> made;
        for (std::size_t t = 0; t < threads; ++t)
            made.emplace_back(each);  // zero-filled: every page is touched here
        const std::lock_guard<std::mutex> lock(mutex_);
        buffers_ = std::move(made);
    });
}

void BackgroundSaver::releaseBuffers() {
    if (busy_)
        return;
    wait();
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Bytes>().swap(buffers_);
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
            images.index = writeIndexPieces(store, saver.takeBuffers());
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
