// The capture engine's reader of the X11 clipboard: the reads of one capture run on a thread
// with an X connection of its own, so that the program's event loop goes on serving while an
// owner is slow, silent or sends without end.
//
// fetch() hands the thread a plan; the thread reads the current content into a snapshot
// (within two seconds in all, an owner that timed out once not asked again, each format up
// to its cap) and then makes readyFd() readable. A newer fetch() or abandon() ends the reads
// under way at their next wait, and only the newest plan is read: a storm of changes gives
// one snapshot of the content that stands at its end.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "shell/clipboard_reader.h"

namespace corvanta {

class X11Clipboard;

class X11ClipboardReader : public ClipboardReader {
public:
    // How long the reads of one capture may take in all.
    static constexpr std::chrono::milliseconds kCaptureDeadline{2000};

    // Connects to the named display (nullptr: $DISPLAY) and starts the thread. Throws
    // std::runtime_error as X11Clipboard does, or when the thread's descriptors cannot be
    // made.
    explicit X11ClipboardReader(const char* displayName = nullptr);
    ~X11ClipboardReader() override;
    X11ClipboardReader(const X11ClipboardReader&) = delete;
    X11ClipboardReader& operator=(const X11ClipboardReader&) = delete;

    void fetch(const FetchPlan& plan) override;
    void abandon() override;

    // Readable while a finished snapshot waits to be taken.
    int readyFd() const { return readyFd_; }
    // The finished snapshot, once; nothing when none is ready (or it was abandoned).
    std::optional<ClipboardSnapshot> takeSnapshot();

private:
    void run();

    std::unique_ptr<X11Clipboard> clipboard_;  // used by the thread only
    int wakeFd_ = -1;   // readable while a newer plan, an abandon or the end is pending
    int readyFd_ = -1;  // readable while a snapshot is ready
    std::mutex mutex_;
    std::optional<FetchPlan> next_;           // the plan not yet started
    std::uint64_t abandonedUpTo_ = 0;         // plans with ids up to this are not wanted
    std::uint64_t latestId_ = 0;              // id of the newest plan handed in
    std::optional<ClipboardSnapshot> ready_;  // finished, not yet taken
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace corvanta
