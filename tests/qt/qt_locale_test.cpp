// Dates and times in a locale's formats, without the time-zone name.
#include "platform/qt/qt_locale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvanta {
namespace {

// Day 22 and hour 14 are above 12, so a swapped day and month or a 12-hour clock shows in the
// text; minute 5 and second 9 show the zero padding.
const CivilDateTime kTime{2026, 12, 22, 14, 5, 9, 250};

TEST(QtLocale, FormatsInTheLocaleWithoutTimeZone) {
    struct Case {
        QLocale locale;
        std::string date;
        std::string time;
    };
    // The expected strings follow the locale data that Qt carries, so another Qt release may word
    // them differently.
    const std::vector<Case> cases = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "22/12/2026", "14:05:09"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/22/26", "2:05:09 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "22.12.26", "14:05:09"},
        // The zone name comes first here.
        {QLocale(QLocale::Chinese, QLocale::China), "2026/12/22", "14:05:09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const QtLocale locale(c.locale);
        EXPECT_EQ(locale.shortDate(kTime), c.date);
        EXPECT_EQ(locale.longTime(kTime), c.time);
    }
}

TEST(QtLocale, TimeZoneFieldsAreTakenOut) {
    // A run of t of any length goes together with one space beside it, whether the field stands
    // first, last or in the middle. Text in single quotes is literal and stays: in 'o''clock t'
    // the doubled quote does not end the literal, so only the t after mm is a field.
    const std::vector<std::pair<QString, QString>> cases = {
        {"HH:mm:ss t", "HH:mm:ss"},
        {"t HH:mm:ss", "HH:mm:ss"},
        {"h:mm:ss AP tttt", "h:mm:ss AP"},
        {"HH:mm t:ss", "HH:mm:ss"},
        {"H:mm:ss 'ч'. t", "H:mm:ss 'ч'."},
        {"HH:mm 'at' t", "HH:mm 'at'"},
        {"HH 'o''clock t' mm t", "HH 'o''clock t' mm"},
        {"HH:mm:ss", "HH:mm:ss"},
    };
    for (const auto& [format, expected] : cases) {
        EXPECT_EQ(withoutTimeZone(format), expected) << format.toStdString();
    }
}

}  // namespace
}  // namespace corvanta
