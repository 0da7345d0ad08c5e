// The system's date and time formats, as display names and dialogs show them.
#pragma once

#include <string>

#include "store/clip_time.h"

namespace corvanta {

class LocalePort {
public:
    virtual ~LocalePort() = default;
    virtual std::string shortDate(const CivilDateTime& t) const = 0;
    virtual std::string longTime(const CivilDateTime& t) const = 0;
    virtual std::string longDate(const CivilDateTime& t) const = 0;
    virtual std::string shortTime(const CivilDateTime& t) const = 0;
    // The weekday of t's date and its month, abbreviated and in full.
    virtual std::string shortDayName(const CivilDateTime& t) const = 0;
    virtual std::string longDayName(const CivilDateTime& t) const = 0;
    virtual std::string shortMonthName(const CivilDateTime& t) const = 0;
    virtual std::string longMonthName(const CivilDateTime& t) const = 0;
};

}  // namespace corvanta
