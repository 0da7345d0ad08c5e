#include "shell/qt/qt_clock.h"

#include <QDateTime>

namespace corvanta {

double QtClock::now() const {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime h = t.time();
    return encodeClipTime(
        CivilDateTime{d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second(), h.msec()});
}

}  // namespace corvanta
