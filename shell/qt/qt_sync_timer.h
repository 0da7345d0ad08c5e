// The journal's flush deadline on Qt's event loop: a single-shot timer per deadline, dropped
// with this object (a deadline still running then never fires).
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

#include "store/journal.h"

namespace corvanta {

class QtSyncTimer : public SyncTimer {
public:
    void startOnce(int milliseconds, std::function<void()> fire) override {
        QTimer::singleShot(milliseconds, &context_, std::move(fire));
    }

private:
    QObject context_;
};

}  // namespace corvanta
