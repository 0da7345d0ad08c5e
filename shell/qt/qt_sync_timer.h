// Deadlines on Qt's event loop (the journal's flush, the program's save checks): a precise
// single-shot timer per deadline (a coarse one may be late by 5 %, seconds at the save
// check), dropped with this object (a deadline still running then never fires).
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
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, &context_, std::move(fire));
    }

private:
    QObject context_;
};

}  // namespace corvanta
