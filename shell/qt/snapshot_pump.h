// The clipboard reader's finished snapshots as events of the program's loop.
#pragma once

#include <QSocketNotifier>

#include <functional>

#include "platform/x11/x11_clipboard_reader.h"

namespace corvanta {

// Hands each snapshot that the reader finished to deliver, on the loop's thread.
class SnapshotPump {
public:
    SnapshotPump(X11ClipboardReader& reader, std::function<void(ClipboardSnapshot)> deliver);
    SnapshotPump(const SnapshotPump&) = delete;
    SnapshotPump& operator=(const SnapshotPump&) = delete;

private:
    X11ClipboardReader& reader_;
    std::function<void(ClipboardSnapshot)> deliver_;
    QSocketNotifier notifier_;
};

}  // namespace corvanta
