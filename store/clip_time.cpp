#include "store/clip_time.h"

#include <cmath>

namespace corvanta {
namespace {

// Days from 0001-01-01 (day 0 here) using the civil-from-days algorithm on a March-based year.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe);  // days since 0000-03-01
}

const std::int64_t kDayOfYear1 = daysFromCivil(1, 1, 1);
const double kMinTime = 1.0;  // 0001-01-01
const double kMaxTime = double(daysFromCivil(9999, 12, 31) - kDayOfYear1) + 1.999999;

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

double encodeClipTime(const CivilDateTime& t) {
    const std::int64_t day =
        daysFromCivil(t.year, unsigned(t.month), unsigned(t.day)) - kDayOfYear1 + 1;
    const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
    return double(day) + ms / 86400000.0;
}

CivilDateTime decodeClipTime(double t) {
    if (!(t >= kMinTime))
        t = kMinTime;  // also catches NaN
    if (t > kMaxTime)
        t = kMaxTime;
    double whole = std::floor(t);
    auto ms = static_cast<std::int64_t>(std::llround((t - whole) * 86400000.0));
    auto day = static_cast<std::int64_t>(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++day;
    }
    CivilDateTime c;
    civilFromDays(day - 1 + kDayOfYear1, c.year, c.month, c.day);
    c.hour = static_cast<int>(ms / 3600000);
    c.minute = static_cast<int>(ms / 60000 % 60);
    c.second = static_cast<int>(ms / 1000 % 60);
    c.millisecond = static_cast<int>(ms % 1000);
    return c;
}

}  // namespace corvanta
