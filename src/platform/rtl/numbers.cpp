#include "numbers.h"

#include "errors.h"

namespace rtl {

Extended strToFloat(const QString &text, const RegionalSettings &)
{
    raiseInvalidFloat(text);
}

int strToInt(const QString &text)
{
    raiseInvalidInteger(text);
}

double toDouble(Extended value)
{
    return double(value);
}

QString formatFixed(Extended, int, const RegionalSettings &)
{
    return {};
}

QString formatNumber(Extended, const RegionalSettings &)
{
    return {};
}

} // namespace rtl
