#pragma once
// Date reading and formatting under the regional settings. A null QDate stands for day 0,
// the absence of a date.
#include "regional.h"

#include <QDate>
#include <QString>

namespace rtl {

// The regional long date format, with its day and month names.
QString formatLongDate(QDate date, const RegionalSettings &settings);
// The regional short date format.
QString formatShortDate(QDate date, const RegionalSettings &settings);

} // namespace rtl
