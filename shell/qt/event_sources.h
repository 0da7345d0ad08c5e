// Things outside Qt that the program's event loop waits for: the X11 clipboard's connection
// and the end signals SIGTERM and SIGINT.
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

// SIGTERM and SIGINT as events of the loop: the handler only writes into a pipe; the loop
// reads it and runs onSignal. The default handlers come back with the destructor.
class EndSignals {
public:
    explicit EndSignals(std::function<void()> onSignal);
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace corvanta
