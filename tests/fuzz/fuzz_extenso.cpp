// ExtensoValor over arbitrary doubles, checked against the words composed step by step from
// the "000000.00" figure, and ExtensoCentena over arbitrary three-character groups.
// Input: eight bytes of a double, four bytes of hundredths, then UTF-8 text cut into groups.
#include "extens.h"
#include "rtl/dialogs.h"
#include "rtl/errors.h"
#include "rtl/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Raised by the handler set in LLVMFuzzerInitialize and reset by checkAmount before the call it
// watches.
int notices = 0;

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

// The words by the literal steps, on the characters of the formatted figure.
QString composedWords(double amount)
{
    if (amount == 0)
        return {};
    rtl::RegionalSettings settings;
    settings.decimalSeparator = u',';
    // For amounts in range this has nine characters: thousands at 0, units at 3, the separator at
    // 6 and cents at 7. So 2345.67 is "002345,67", cut into "002", "345" and "67".
    const QString s = rtl::formatFixed(amount, 6, settings);
    const QString M = ExtensoCentena(s.mid(0, 3));
    const QString R = ExtensoCentena(s.mid(3, 3));
    // A leading zero makes the two cents digits a group of three, which ExtensoCentena requires.
    const QString C = ExtensoCentena(u'0' + s.mid(7, 2));
    QString result = M;
    if (!M.isEmpty())
        result += s.mid(3, 3) == u"000" ? u" Mil Reais" : u" Mil, e ";
    if (!(M.isEmpty() && R.isEmpty()))
        result += R;
    // Singular only without thousands: "000001" gives " Real", "001001" gives " Reais".
    if (M.isEmpty() && s.mid(3, 3) == u"001")
        result += u" Real";
    else if (s.mid(3, 3) != u"000")
        result += u" Reais";
    if (C.isEmpty())
        return result + u'.';
    // Without reais there is nothing to join, so the cents stand alone and ", e " is left out.
    if (M.isEmpty() && R.isEmpty())
        result = C;
    else
        result += QStringLiteral(", e ") + C;
    return result + (s.mid(7, 2) == u"01" ? QStringLiteral(" Centavo.") : QStringLiteral(" Centavos."));
}

void checkAmount(double amount)
{
    notices = 0;
    const QString words = ExtensoValor(amount);
    // The negated comparison is also true for NaN, which "< 0" would miss.
    const bool refused = !(rtl::Extended(amount) >= 0) || rtl::Extended(amount) > 999999.99L;
    if (notices != (refused ? 1 : 0))
        fail("range notice shown wrongly for", QString::number(amount, 'g', 17));
    if (refused) {
        if (!words.isEmpty())
            fail("words for a refused amount", words);
        return;
    }
    if (words != composedWords(amount))
        fail("words differ from the composed words",
             QString::number(amount, 'g', 17) + QStringLiteral(": ") + words);
}

void checkGroup(const QString &group)
{
    const bool digits = group.size() == 3 && std::all_of(group.cbegin(), group.cend(),
                                                         [](QChar c) { return c >= u'0' && c <= u'9'; });
    try {
        const QString words = ExtensoCentena(group);
        if (!digits)
            fail("words for a group that is not three digits", group);
        if (words.isEmpty() != (group == u"000"))
            fail("empty words", group);
    } catch (const rtl::EConvertError &error) {
        if (digits)
            fail("conversion error for digits", group);
        const auto messageFor = [](const QString &text) {
            return QStringLiteral("'%1' is not a valid integer value").arg(text);
        };
        // A group of the wrong length must be quoted whole. For three characters any non-digit
        // among them will do, so this check does not depend on the order in which they are read.
        bool named = group.size() != 3 && error.message() == messageFor(group);
        for (const QChar c : group)
            named =
                named || (group.size() == 3 && !(c >= u'0' && c <= u'9') && error.message() == messageFor(c));
        if (!named)
            fail("the message names no non-digit of the group", error.message());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    rtl::setMessageBoxHandler([](const rtl::MessageBoxRequest &) { ++notices; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size >= 8) {
        double amount = 0;
        // Any bit pattern can arrive here, including NaN, the infinities and denormals.
        std::memcpy(&amount, data, 8);
        checkAmount(amount);
        data += 8;
        size -= 8;
    }
    if (size >= 4) {
        std::uint32_t hundredths = 0;
        std::memcpy(&hundredths, data, 4);
        // In range with two decimals, and the near-ties half a hundredth above.
        const double amount = double(hundredths % 100'000'000) / 100;
        checkAmount(amount);
        // At the ends of the range these two steps leave it: 0 - 0.005 and 999999.99 + 0.005 must
        // both be refused.
        checkAmount(amount + 0.005);
        checkAmount(amount - 0.005);
        data += 4;
        size -= 4;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // At most ten groups are taken; the last may have one or two characters, which tests the
    // wrong-length error.
    for (qsizetype i = 0; i < text.size() && i < 30; i += 3)
        checkGroup(text.mid(i, 3));
    return 0;
}
