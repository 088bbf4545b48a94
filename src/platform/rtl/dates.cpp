#include "dates.h"

namespace rtl {

QString formatLongDate(QDate date, const RegionalSettings &settings)
{
    return settings.names.toString(date, settings.longDateFormat);
}

QString formatShortDate(QDate date, const RegionalSettings &settings)
{
    return settings.names.toString(date, settings.shortDateFormat);
}

} // namespace rtl
