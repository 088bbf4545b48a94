#pragma once
// Date reading and formatting under the regional settings. A null QDate stands for day 0,
// the absence of a date. DateEditFormat is the date editor's view of the short date format:
// the order and year width it implies, the masked text shown for a date and the date read
// back from such a text.
#include "regional.h"

#include <QDate>
#include <QString>

namespace rtl {

// The regional long date format, with its day and month names; a null date gives "".
QString formatLongDate(QDate date, const RegionalSettings &settings);
// The regional short date format; a null date gives "".
QString formatShortDate(QDate date, const RegionalSettings &settings);

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

struct DateEditFormat
{
    DateOrder order = DateOrder::DayMonthYear;
    bool fourDigitYear = true;
    QChar separator = u'/';

    // Order from the first of d, y (or e), m in the short format, in any case (none:
    // day-month-year); four year digits when it contains "yyyy" in any case.
    static DateEditFormat fromShortDateFormat(const QString &shortDateFormat, QChar separator);
    static DateEditFormat fromSettings(const RegionalSettings &settings);

    // "DD/MM/YYYY", "MM/DD/YY", "YYYY/MM/DD", … with the separator in place of "/".
    QString displayFormat() const;
    // Qt input mask: an optional digit per position, fixed separators, blank when unfilled.
    QString inputMask() const;
    // Blanks and separators only: "  /  /    ".
    QString emptyTemplate() const;

    // The date in the display format; a null date, or one whose year is outside 1..9999,
    // gives the empty template.
    QString format(QDate date) const;
    // The date a text holds, or a null date. `today` fixes the hundred-year window of
    // two-digit years.
    QDate read(const QString &text, QDate today) const;

    friend bool operator==(const DateEditFormat &, const DateEditFormat &) = default;
};

// A year below 100 placed in the hundred-year window beginning 60 years before
// `currentYear`; other years unchanged.
int expandYear(int year, int currentYear);

} // namespace rtl
