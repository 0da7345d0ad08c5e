// The system's date and time formats through a QLocale (the system's locale by default).
#pragma once

#include <QLocale>

#include "store/locale_port.h"

namespace corvanta {

class QtLocale : public LocalePort {
public:
    explicit QtLocale(QLocale locale = QLocale::system()) : locale_(std::move(locale)) {}

    // The locale's short date format, e.g. "22/12/2026" in English (United Kingdom).
    std::string shortDate(const CivilDateTime& t) const override;
    // The locale's long time format without the time-zone name Qt puts in it, e.g.
    // "14:05:09": capture times are local times and carry no zone.
    std::string longTime(const CivilDateTime& t) const override;
    std::string longDate(const CivilDateTime& t) const override;
    // The locale's short time format, e.g. "14:05".
    std::string shortTime(const CivilDateTime& t) const override;
    std::string shortDayName(const CivilDateTime& t) const override;
    std::string longDayName(const CivilDateTime& t) const override;
    std::string shortMonthName(const CivilDateTime& t) const override;
    std::string longMonthName(const CivilDateTime& t) const override;

private:
    QLocale locale_;
};

// A Qt date/time format with every time-zone field ("t", "tt", ...) and the blanks next to
// it taken out; quoted text stays as it is.
QString withoutTimeZone(const QString& format);

}  // namespace corvanta
