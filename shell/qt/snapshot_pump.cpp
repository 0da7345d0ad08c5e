#include "shell/qt/snapshot_pump.h"

#include <optional>
#include <utility>

namespace corvanta {

SnapshotPump::SnapshotPump(X11ClipboardReader& reader,
                           std::function<void(ClipboardSnapshot)> deliver)
    : reader_(reader),
      deliver_(std::move(deliver)),
      notifier_(reader.readyFd(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] {
        if (std::optional<ClipboardSnapshot> s = reader_.takeSnapshot())
            deliver_(std::move(*s));
    });
}

}  // namespace corvanta
