#pragma once
// Regional settings that differ from the defaults only in their two number separators.
#include "rtl/regional.h"

inline rtl::RegionalSettings separators(QChar decimal, QChar thousands)
{
    rtl::RegionalSettings settings;
    settings.decimalSeparator = decimal;
    settings.thousandSeparator = thousands;
    return settings;
}
