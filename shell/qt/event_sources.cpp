#include "shell/qt/event_sources.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QTimer>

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

int signalFds[2] = {-1, -1};

extern "C" void onEndSignal(int sig) {
    const int saved = errno;
    const char c = static_cast<char>(sig);
    [[maybe_unused]] ssize_t n = ::write(signalFds[1], &c, 1);
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    if (::pipe2(signalFds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("Corvanta cannot create its signal pipe.");
    notifier_ = std::make_unique<QSocketNotifier>(signalFds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        char buf[64];
        while (::read(signalFds[0], buf, sizeof buf) > 0) {
        }
        onSignal_();
    });
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

EndSignals::~EndSignals() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    notifier_.reset();
    ::close(signalFds[0]);
    ::close(signalFds[1]);
    signalFds[0] = signalFds[1] = -1;
}

}  // namespace corvanta
