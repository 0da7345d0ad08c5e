#include "shell/qt/event_sources.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace corvanta {

ClipboardEventPump::ClipboardEventPump(X11Clipboard& clipboard)
    : clipboard_(clipboard), notifier_(clipboard.connectionFd(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &context_,
                     [this] { clipboard_.processPendingEvents(); });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &context_, [this] {
                         if (scheduled_ || !clipboard_.hasQueuedEvents())
                             return;
                         scheduled_ = true;
                         QTimer::singleShot(0, &context_, [this] {
                             scheduled_ = false;
                             clipboard_.processPendingEvents();
                         });
                     });
}

namespace {

// The signals that end the session. Each takes the same way: the store is written, and the
// program ends whether that worked or not, for nobody may be left to answer a box.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};

// The byte that tells the loss of the display; a signal writes its number.
constexpr char kDisplayLost = 0;

std::atomic<int> signalFds[2] = {-1, -1};

void tell(char c) {
    const int saved = errno;
    const int fd = signalFds[1].load();
    if (fd >= 0) {
        [[maybe_unused]] ssize_t n = ::write(fd, &c, 1);
    }
    errno = saved;
}

extern "C" void onEndSignal(int sig) {
    tell(static_cast<char>(sig));
}

}  // namespace

EndSignals::EndSignals(std::function<void(EndCause)> onEnd) : onEnd_(std::move(onEnd)) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("Corvanta cannot create its signal pipe.");
    signalFds[0] = fds[0];
    signalFds[1] = fds[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        char buf[64];
        bool lost = false, signalled = false;
        ssize_t n;
        while ((n = ::read(signalFds[0].load(), buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n; ++i)
                (buf[i] == kDisplayLost ? lost : signalled) = true;
        }
        if (lost || signalled)
            onEnd_(lost ? EndCause::DisplayLost : EndCause::Signal);
    });
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kEndSignals)
        sigaction(sig, &sa, nullptr);
}

EndSignals::~EndSignals() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : kEndSignals)
        sigaction(sig, &sa, nullptr);
    notifier_.reset();
    const int readEnd = signalFds[0].exchange(-1);
    const int writeEnd = signalFds[1].exchange(-1);
    ::close(readEnd);
    ::close(writeEnd);
}

void EndSignals::displayLost() {
    tell(kDisplayLost);
}

}  // namespace corvanta
