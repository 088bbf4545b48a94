// strToFloat, formatNumber and formatFixed under several regional settings.
// Input: one byte choosing the settings and the mode, then either the text to convert
// (UTF-8) or the ten bytes of an extended value to format.
#include "settings.h"
#include "rtl/errors.h"
#include "rtl/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// pt_BR, en_US, an Arabic-style setting, a blank as thousands separator, and one character
// for both (where the written figure cannot read back).
const rtl::RegionalSettings kSettings[] = {
    separators(u',', u'.'), separators(u'.', u','), separators(QChar(0x066B), QChar(0x066C)),
    separators(u',', u' '), separators(u'.', u'.'),
};
constexpr int kReadableSettings = 4;

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

std::uint64_t centsOf(QByteArray figure)
{
    figure.remove(figure.indexOf('.'), 1);
    return figure.toULongLong();
}

void checkFormats(rtl::Extended value, int settingsIndex)
{
    const rtl::RegionalSettings &settings = kSettings[settingsIndex];
    const QString number = rtl::formatNumber(value, settings);
    const QString fixed = rtl::formatFixed(value, 6, settings);
    if (!std::isfinite(value))
        return;

    const QByteArray figure = rtl::roundedFigure(value);
    if (const auto cents = rtl::roundedCents(value); cents && *cents != centsOf(figure))
        fail("fast rounding differs from the exact figure", QString::fromLatin1(figure));

    QString digits = number;
    digits.remove(settings.thousandSeparator);
    if (settings.thousandSeparator == settings.decimalSeparator)
        return;
    QString unpadded = fixed;
    const qsizetype sign = unpadded.startsWith(u'-') ? 1 : 0;
    while (unpadded.size() > sign + 4 && unpadded[sign] == u'0')
        unpadded.remove(sign, 1);
    if (digits != unpadded)
        fail("formatNumber and formatFixed disagree", number + QStringLiteral(" / ") + fixed);

    // Just below the largest extended value the 18-digit figure exceeds it: too large to read.
    if (settingsIndex >= kReadableSettings || std::fabs(value) > 1e4900L)
        return;
    try {
        const rtl::Extended back = rtl::strToFloat(number, settings);
        if (rtl::formatNumber(back, settings) != number)
            fail("the written figure reads back as another", number);
        // Half a hundredth, plus what the reduction to 18 digits and reading back may add.
        if (std::fabs(back - value) > 0.005L + std::fabs(value) * 1e-17L)
            fail("the figure is further than half a hundredth from the value", number);
    } catch (const rtl::EConvertError &) {
        fail("the written figure does not read back", number);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int settingsIndex = (data[0] & 0x7F) % int(std::size(kSettings));
    const rtl::RegionalSettings &settings = kSettings[settingsIndex];
    ++data;
    --size;

    if (data[-1] & 0x80) {
        if (size < 10)
            return 0;
        // The integer bit follows the exponent, as in every value that arithmetic produces
        // (the other bit patterns are invalid operands).
        std::uint64_t mantissa = 0;
        std::uint16_t signAndExponent = 0;
        std::memcpy(&mantissa, data, 8);
        std::memcpy(&signAndExponent, data + 8, 2);
        if (signAndExponent & 0x7FFF)
            mantissa |= std::uint64_t(1) << 63;
        else
            mantissa &= ~(std::uint64_t(1) << 63);
        rtl::Extended value = 0;
        std::memcpy(&value, &mantissa, 8);
        std::memcpy(reinterpret_cast<char *>(&value) + 8, &signAndExponent, 2);
        checkFormats(value, settingsIndex);
        return 0;
    }

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    rtl::Extended value = 0;
    try {
        value = rtl::strToFloat(text, settings);
    } catch (const rtl::EConvertError &error) {
        if (error.message() != QStringLiteral("'%1' is not a valid floating point value").arg(text))
            fail("wrong conversion message", error.message());
        return 0;
    }
    if (!std::isfinite(value))
        fail("conversion gave a value that is not finite", text);
    try {
        const double rounded = rtl::toDouble(value);
        if (std::isinf(rounded))
            fail("toDouble gave infinity without raising", text);
    } catch (const rtl::EOverflow &) {
        if (std::fabs(value) <= rtl::Extended(1.7976931348623157e308))
            fail("toDouble raised for a value within the double's range", text);
    }
    checkFormats(value, settingsIndex);
    return 0;
}
