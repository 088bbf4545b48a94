#include "numbers.h"

#include "errors.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace rtl {

namespace {

// Powers of ten up to 10^27 are exact in extended precision (5^27 < 2^64).
constexpr Extended kPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                     1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                     1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int kMaxExactPower = 27;
constexpr qsizetype kMaxExactDigits = 19; // 10^19 - 1 < 2^64

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

using Chars = QVarLengthArray<char, 40>;

// Significant digits times ten to the exponent, rounded once to extended.
Extended decimalToExtended(Chars &digits, std::int64_t exponent)
{
    while (!digits.isEmpty() && digits.back() == '0') {
        digits.removeLast();
        ++exponent;
    }
    if (digits.isEmpty())
        return 0;
    if (digits.size() <= kMaxExactDigits && exponent >= -kMaxExactPower && exponent <= kMaxExactPower) {
        std::uint64_t mantissa = 0;
        for (const char d : digits)
            mantissa = mantissa * 10 + std::uint64_t(d - '0');
        // Both operands are exact, so the one operation rounds correctly.
        return exponent < 0 ? Extended(mantissa) / kPowersOfTen[-exponent]
                            : Extended(mantissa) * kPowersOfTen[exponent];
    }
    char suffix[24] = {'e'};
    const auto written = std::to_chars(suffix + 1, suffix + sizeof suffix - 1, exponent);
    *written.ptr = '\0';
    digits.append(suffix, written.ptr - suffix + 1);
    return strtold_l(digits.data(), nullptr, cLocale());
}

// Rounds the digit string up or down at `cut`, half away from zero; digits from `cut` on
// become zeros. A carry out of the first digit prepends "1" and returns true.
bool roundAt(std::string &digits, std::size_t cut)
{
    if (cut >= digits.size())
        return false;
    const bool up = digits[cut] >= '5';
    std::fill(digits.begin() + std::ptrdiff_t(cut), digits.end(), '0');
    if (!up)
        return false;
    std::size_t i = cut;
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0) {
        digits.insert(digits.begin(), '1');
        return true;
    }
    ++digits[i - 1];
    return false;
}

QString formatDigits(const char *digits, qsizetype count, bool negative, qsizetype integerDigits, bool grouped,
                     const RegionalSettings &settings);

QString format(Extended value, qsizetype integerDigits, bool grouped, const RegionalSettings &settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // The rounded figure's digits: the integral digits, then the two decimals.
    char small[24];
    QByteArray large;
    const char *digits;
    qsizetype count;
    bool zero;
    if (const auto cents = roundedCents(value)) {
        char *end = small + sizeof small;
        char *first = end;
        std::uint64_t rest = *cents;
        do {
            *--first = char('0' + rest % 10);
            rest /= 10;
        } while (rest != 0 || end - first < 3);
        digits = first;
        count = end - first;
        zero = *cents == 0;
    } else {
        large = roundedFigure(value);
        large.remove(large.indexOf('.'), 1);
        digits = large.constData();
        count = large.size();
        zero = std::all_of(large.cbegin(), large.cend(), [](char d) { return d == '0'; });
    }

    return formatDigits(digits, count, value < 0 && !zero, integerDigits, grouped, settings);
}

// `count` ASCII digits, the last two the decimals, as the formats write them.
QString formatDigits(const char *digits, qsizetype count, bool negative, qsizetype integerDigits, bool grouped,
                     const RegionalSettings &settings)
{
    const qsizetype integral = count - 2;
    const qsizetype padded = std::max(integral, integerDigits);
    const qsizetype separators = grouped ? (padded - 1) / 3 : 0;
    const qsizetype size = qsizetype(negative) + padded + separators + 3;

    // Written from the right, so that the groups count from the decimal separator.
    QString result(size, Qt::Uninitialized);
    QChar *out = result.data() + size;
    *--out = QLatin1Char(digits[integral + 1]);
    *--out = QLatin1Char(digits[integral]);
    *--out = settings.decimalSeparator;
    int inGroup = 0;
    for (qsizetype i = 0; i < padded; ++i) {
        if (grouped && inGroup == 3) {
            *--out = settings.thousandSeparator;
            inGroup = 0;
        }
        *--out = QLatin1Char(i < integral ? digits[integral - 1 - i] : '0');
        ++inGroup;
    }
    if (negative)
        *--out = u'-';
    return result;
}

// Leading blanks and an optional sign; returns the index of what follows.
qsizetype skipBlanksAndSign(const QString &text, bool &negative)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    return i;
}

} // namespace

Extended strToFloat(const QString &text, const RegionalSettings &settings)
{
    const QChar *c = text.constData();
    const qsizetype n = text.size();
    const auto digitAt = [&](qsizetype i) { return i < n && isAsciiDigit(c[i]); };
    const QChar decimal = settings.decimalSeparator;
    const QChar thousands = settings.thousandSeparator;

    bool negative = false;
    qsizetype i = skipBlanksAndSign(text, negative);

    Chars digits; // significant digits, leading zeros dropped
    std::int64_t exponent = 0;
    const auto take = [&](QChar d, bool fractional) {
        if (fractional)
            --exponent;
        if (!digits.isEmpty() || d != u'0')
            digits.append(char(d.unicode()));
    };

    const qsizetype integralStart = i;
    while (digitAt(i))
        take(c[i++], false);
    const qsizetype leadingGroup = i - integralStart;
    // Separators only as formatNumber writes them: a first group of one to three digits that
    // does not begin with 0, then groups of exactly three. A separator that is also the
    // decimal separator is read as the decimal separator.
    if (thousands != decimal && leadingGroup >= 1 && leadingGroup <= 3 && c[integralStart] != u'0') {
        while (i < n && c[i] == thousands && digitAt(i + 1) && digitAt(i + 2) && digitAt(i + 3) &&
               !digitAt(i + 4)) {
            for (qsizetype k = i + 1; k <= i + 3; ++k)
                take(c[k], false);
            i += 4;
        }
    }
    bool number = leadingGroup > 0;
    if (i < n && c[i] == decimal) {
        number = true;
        ++i;
        while (digitAt(i))
            take(c[i++], true);
    }
    if (!number)
        raiseInvalidFloat(text);

    if (i < n && (c[i] == u'e' || c[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (c[i] == u'+' || c[i] == u'-'))
            negativeExponent = c[i++] == u'-';
        if (!digitAt(i))
            raiseInvalidFloat(text);
        // Far beyond the extended range either way; saturating keeps the sum from overflowing.
        std::int64_t written = 0;
        while (digitAt(i))
            written = std::min<std::int64_t>(written * 10 + (c[i++].unicode() - u'0'), 100'000'000);
        exponent += negativeExponent ? -written : written;
    }
    while (i < n && c[i] == u' ')
        ++i;
    if (i != n)
        raiseInvalidFloat(text);

    const Extended value = decimalToExtended(digits, exponent);
    if (std::isinf(value))
        raiseInvalidFloat(text);
    return negative ? -value : value;
}

int strToInt(const QString &text)
{
    const QChar *c = text.constData();
    const qsizetype n = text.size();
    bool negative = false;
    qsizetype i = skipBlanksAndSign(text, negative);
    if (i == n || !isAsciiDigit(c[i]))
        raiseInvalidInteger(text);
    std::int64_t value = 0;
    while (i < n && isAsciiDigit(c[i])) {
        value = value * 10 + (c[i++].unicode() - u'0');
        if (value > std::int64_t(INT_MAX) + 1)
            raiseInvalidInteger(text);
    }
    if (i != n)
        raiseInvalidInteger(text);
    value = negative ? -value : value;
    if (value > INT_MAX)
        raiseInvalidInteger(text);
    return int(value);
}

double toDouble(Extended value)
{
    const double result = double(value);
    if (std::isinf(result) && !std::isinf(value))
        raiseOverflow();
    return result;
}

QByteArray roundedFigure(Extended value)
{
    const Extended magnitude = std::fabs(value);
    // Below a thousandth even the reduction to 18 digits cannot reach half a hundredth.
    if (magnitude < 0.001L)
        return QByteArrayLiteral("0.00");

    // n binary places after the point take n decimal places: printed with as many, the
    // value is exact (from a thousandth up there are at most 73), and short when it can be.
    int exponent = 0;
    const auto mantissa = std::uint64_t(std::ldexp(std::frexp(magnitude, &exponent), 64));
    const int places = std::clamp(64 - exponent - std::countr_zero(mantissa), 3, 80);
    // to_chars writes "." whatever locale the C library has been switched to.
    char buffer[std::numeric_limits<Extended>::max_exponent10 + 100];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, places);
    Q_ASSERT(written.ec == std::errc());
    std::string printed(buffer, written.ptr);
    std::size_t integral = printed.find('.');
    std::string digits = printed.erase(integral, 1);

    if (roundAt(digits, digits.find_first_not_of('0') + 18))
        ++integral;
    if (roundAt(digits, integral + 2))
        ++integral;
    digits.resize(integral + 2);

    std::size_t lead = 0;
    while (lead + 1 < integral && digits[lead] == '0')
        ++lead;
    QByteArray figure(digits.data() + lead, qsizetype(integral - lead));
    figure += '.';
    figure.append(digits.data() + integral, 2);
    return figure;
}

std::optional<std::uint64_t> roundedCents(Extended value)
{
    const Extended magnitude = std::fabs(value);
    if (magnitude < 1e9L) {
        // Here the product is within 1e-8 of the exact hundredths, and the reduction to 18
        // digits moves them by less than 1e-7: only a fraction near one half can round
        // otherwise than the exact figure. (A double times 100 is even exact.)
        const Extended hundredths = magnitude * 100;
        const long long nearest = std::llrint(hundredths);
        if (std::fabs(std::fabs(hundredths - Extended(nearest)) - 0.5L) > 1e-6L)
            return std::uint64_t(nearest);
    } else if (!(magnitude < 1e16L)) {
        return std::nullopt;
    }
    std::uint64_t cents = 0;
    for (const char c : roundedFigure(magnitude)) {
        if (c != '.')
            cents = cents * 10 + std::uint64_t(c - '0');
    }
    return cents;
}

QString formatFixed(Extended value, int integerDigits, const RegionalSettings &settings)
{
    return format(value, std::max(integerDigits, 1), false, settings);
}

QString formatNumber(Extended value, const RegionalSettings &settings)
{
    return format(value, 1, true, settings);
}

QString formatCents(qint64 cents, const RegionalSettings &settings)
{
    char buffer[24];
    char *end = buffer + sizeof buffer;
    char *first = end;
    // In unsigned arithmetic, so that the most negative value has its magnitude.
    std::uint64_t rest = cents < 0 ? 0 - std::uint64_t(cents) : std::uint64_t(cents);
    do {
        *--first = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0 || end - first < 3);
    return formatDigits(first, end - first, cents < 0, 1, true, settings);
}

} // namespace rtl
