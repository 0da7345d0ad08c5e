#include "platform/x11/x11_clipboard_reader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "platform/x11/x11_clipboard.h"

namespace corvanta {
namespace {

void signal(int fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

void drain(int fd) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
}

}  // namespace

X11ClipboardReader::X11ClipboardReader(const char* displayName)
    : clipboard_(std::make_unique<X11Clipboard>(displayName)) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    readyFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0 || readyFd_ < 0) {
        if (wakeFd_ >= 0)
            ::close(wakeFd_);
        if (readyFd_ >= 0)
            ::close(readyFd_);
        throw std::runtime_error("Corvanta cannot create the descriptors of its clipboard reader.");
    }
    thread_ = std::thread([this] { run(); });
}

X11ClipboardReader::~X11ClipboardReader() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        signal(wakeFd_);
    }
    thread_.join();
    ::close(wakeFd_);
    ::close(readyFd_);
}

void X11ClipboardReader::fetch(const FetchPlan& plan) {
    std::lock_guard lock(mutex_);
    next_ = plan;
    latestId_ = plan.id;
    ready_.reset();
    drain(readyFd_);
    // Signalled under the lock: the thread clears the signal when it takes a plan, so a
    // signal seen during its reads always means a newer request.
    signal(wakeFd_);
}

void X11ClipboardReader::abandon() {
    std::lock_guard lock(mutex_);
    next_.reset();
    abandonedUpTo_ = latestId_;
    ready_.reset();
    drain(readyFd_);
    signal(wakeFd_);
}

std::optional<ClipboardSnapshot> X11ClipboardReader::takeSnapshot() {
    std::lock_guard lock(mutex_);
    drain(readyFd_);
    std::optional<ClipboardSnapshot> out = std::move(ready_);
    ready_.reset();
    return out;
}

void X11ClipboardReader::run() {
    for (;;) {
        FetchPlan plan;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stop_)
                    return;
                drain(wakeFd_);
                if (next_) {
                    plan = std::move(*next_);
                    next_.reset();
                    break;
                }
            }
            // Idle: the change notices on this connection are taken out as they come, so
            // that the queue stays short.
            clipboard_->processPendingEvents();
            if (clipboard_->hasQueuedEvents())
                continue;
            pollfd p[2] = {{wakeFd_, POLLIN, 0}, {clipboard_->connectionFd(), POLLIN, 0}};
            ::poll(p, 2, -1);
        }
        clipboard_->processPendingEvents();
        clipboard_->boundReads(std::chrono::steady_clock::now() + kCaptureDeadline, wakeFd_);
        ClipboardSnapshot snapshot = corvanta::takeSnapshot(*clipboard_, plan);
        clipboard_->unboundReads();

        std::lock_guard lock(mutex_);
        if (stop_)
            return;
        // A newer plan or an abandon came in meanwhile: this content is not wanted.
        if (next_ || plan.id <= abandonedUpTo_ || plan.id != latestId_)
            continue;
        ready_ = std::move(snapshot);
        signal(readyFd_);
    }
}

}  // namespace corvanta
