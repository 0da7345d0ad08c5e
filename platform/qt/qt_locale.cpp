/*
 * Turns the fields of a CivilDateTime into localised text through one QLocale, handed back as
 * UTF-8. Times take the locale's own pattern with the zone field cut out first, while dates and
 * names go straight to QLocale. A date or month that does not exist gives an empty string, not an
 * error.
 */
#include "platform/qt/qt_locale.h"

#include <QDate>
#include <QTime>

namespace corvanta {

QString withoutTimeZone(const QString& format) {
    QString out;
    bool quoted = false;
    bool dropBlanks = false;  // a zone field was just dropped: drop the blanks after it
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;  // '' inside or outside quotes toggles twice: a literal quote
            dropBlanks = false;
            out += c;
            continue;
        }
        // A run of t counts as one field. In "h:mm t AP" the blank before it is cut and the one
        // after it stays, giving "h:mm AP"; in "t HH:mm" nothing precedes the field, so the blank
        // after it goes instead.
        if (!quoted && c == u't') {
            while (i + 1 < format.size() && format[i + 1] == u't')
                ++i;
            // The blanks before the field go with it; at the start, those after it.
            const qsizetype kept = out.size();
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            dropBlanks = out.isEmpty() || kept == out.size();
            continue;
        }
        if (dropBlanks && c.isSpace())
            continue;
        dropBlanks = false;
        out += c;
    }
    return out.trimmed();
}

std::string QtLocale::shortDate(const CivilDateTime& t) const {
    return locale_.toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat).toStdString();
}

std::string QtLocale::longTime(const CivilDateTime& t) const {
    const QTime time(t.hour, t.minute, t.second, t.millisecond);
    // The pattern is passed explicitly because LongFormat itself would print the zone.
    return locale_.toString(time, withoutTimeZone(locale_.timeFormat(QLocale::LongFormat)))
        .toStdString();
}

std::string QtLocale::longDate(const CivilDateTime& t) const {
    return locale_.toString(QDate(t.year, t.month, t.day), QLocale::LongFormat).toStdString();
}

std::string QtLocale::shortTime(const CivilDateTime& t) const {
    const QTime time(t.hour, t.minute, t.second, t.millisecond);
    return locale_.toString(time, withoutTimeZone(locale_.timeFormat(QLocale::ShortFormat)))
        .toStdString();
}

std::string QtLocale::shortDayName(const CivilDateTime& t) const {
    // QDate counts days from Monday as 1 to Sunday as 7, the numbering dayName expects, so no
    // shift is needed.
    return locale_.dayName(QDate(t.year, t.month, t.day).dayOfWeek(), QLocale::ShortFormat)
        .toStdString();
}

std::string QtLocale::longDayName(const CivilDateTime& t) const {
    return locale_.dayName(QDate(t.year, t.month, t.day).dayOfWeek(), QLocale::LongFormat)
        .toStdString();
}

std::string QtLocale::shortMonthName(const CivilDateTime& t) const {
    return locale_.monthName(t.month, QLocale::ShortFormat).toStdString();
}

std::string QtLocale::longMonthName(const CivilDateTime& t) const {
    return locale_.monthName(t.month, QLocale::LongFormat).toStdString();
}

}  // namespace corvanta
