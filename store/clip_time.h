// Capture times: an IEEE double whose integer part counts days with 1 January of year 1
// (proleptic Gregorian) as day 1 and whose fraction is the elapsed part of the day
// (milliseconds / 86400000).
#pragma once

#include <cstdint>

namespace corvanta {

struct CivilDateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

double encodeClipTime(const CivilDateTime& t);
// Decodes a stored time; values outside years 1..9999 (a damaged file) are clamped there.
CivilDateTime decodeClipTime(double t);

// The source of "now" for captures and merges.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;  // in the encoding above, local time
};

}  // namespace corvanta
