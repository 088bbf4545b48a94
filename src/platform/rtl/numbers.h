#pragma once
// Number conversion and formatting under the regional settings, with the platform's
// rounding: a value is reduced to 18 significant digits, then rounded to two decimals,
// a third decimal of 5 or more rounding away from zero. roundedFigure is that rounding
// done exactly; roundedCents and the formats take a fast road and fall back on it.
#include "regional.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace rtl {

using Extended = long double; // 80-bit extended on x86-64

// Text to number: blanks, sign, digits, the regional decimal separator, exponent,
// and thousands separators standing exactly between groups of three integral digits.
// Anything else raises EConvertError "'<text>' is not a valid floating point value".
Extended strToFloat(const QString &text, const RegionalSettings &settings);

// Text to integer: leading blanks, optional sign, decimal digits, within int's range.
// Raises EConvertError "'<text>' is not a valid integer value".
int strToInt(const QString &text);

// Rounds to double; a value beyond the double's range raises EOverflow.
double toDouble(Extended value);

// Fixed point, at least `integerDigits` integral digits (zero-padded), two decimals, no
// thousands separator: formatFixed(1.5, 6, …) == "000001,50" under a decimal comma.
QString formatFixed(Extended value, int integerDigits, const RegionalSettings &settings);

// Thousands separators and two decimals: 1234.5 == "1.234,50" under pt_BR.
QString formatNumber(Extended value, const RegionalSettings &settings);

// formatNumber of exactly `cents` hundredths, in integer arithmetic: formatCents(123450, …)
// == "1.234,50" under pt_BR.
QString formatCents(qint64 cents, const RegionalSettings &settings);

// Both formats write "-" only before a figure that is not zero after rounding, and
// "NAN", "INF" or "-INF" for values that are not finite.

// |value| rounded as the formats round it, in ASCII: the integral digits (at least one,
// no leading zeros), "." and two decimals; roundedFigure(1.005) == "1.00". Finite values only.
QByteArray roundedFigure(Extended value);

// |value| rounded as the formats round it, in hundredths; nullopt when it is not finite or
// the hundredths do not fit 64 bits. roundedCents(0.125) == 13.
std::optional<std::uint64_t> roundedCents(Extended value);

} // namespace rtl
