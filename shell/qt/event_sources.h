// Things outside Qt that the program's event loop waits for: the X11 clipboard's connection,
// the end signals and the loss of the X display.
#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

#include "platform/x11/x11_clipboard.h"

namespace corvanta {

// Serves the clipboard's events whenever its connection has input, and also before the loop
// sleeps when a blocking clipboard read has pulled events into the queue meanwhile.
class ClipboardEventPump {
public:
    explicit ClipboardEventPump(X11Clipboard& clipboard);
    ClipboardEventPump(const ClipboardEventPump&) = delete;
    ClipboardEventPump& operator=(const ClipboardEventPump&) = delete;

private:
    X11Clipboard& clipboard_;
    QSocketNotifier notifier_;
    QObject context_;
    bool scheduled_ = false;
};

// Why the session ends without the user: an end signal (SIGTERM, SIGHUP, SIGQUIT, SIGINT:
// a logout, a closed terminal, a shutdown, Ctrl+C), or the X display went away.
enum class EndCause { Signal, DisplayLost };

// The end signals and the loss of the display as events of the loop: the signal handler,
// and displayLost from whichever thread noticed, only write into a pipe; the loop reads it
// and runs onEnd. The default signal handlers come back with the destructor.
class EndSignals {
public:
    explicit EndSignals(std::function<void(EndCause)> onEnd);
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Safe from any thread and inside Xlib's error handling; nothing happens before the
    // EndSignals exist or after they are gone.
    static void displayLost();

private:
    std::function<void(EndCause)> onEnd_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace corvanta
