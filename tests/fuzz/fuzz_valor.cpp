// The figure and the words that leaving the value field writes state one amount: the words
// written equal the words of the figure's own cents, and an accepted figure read back writes
// the same figure and words. Input: one byte choosing the regional settings, then the typed text
// (UTF-8). The C library runs under the locale of the environment (LANG), as the program.
#include "extens.h"
#include "settings.h"
#include "rtl/dialogs.h"
#include "rtl/errors.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// pt_BR, en_US, an Arabic-style setting and a blank as thousands separator.
const rtl::RegionalSettings kSettings[] = {
    separators(u',', u'.'),
    separators(u'.', u','),
    separators(QChar(0x066B), QChar(0x066C)),
    separators(u',', u' '),
};

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

// The hundredths the figure shows, from its digits alone.
qint64 centsShown(const QString &figure)
{
    qint64 cents = 0;
    for (const QChar c : figure) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            cents = cents * 10 + (c.unicode() - u'0');
            if (cents > 1'000'000'000'000)
                return -1;
        }
    }
    return figure.startsWith(u'-') && cents != 0 ? -cents : cents;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::setlocale(LC_ALL, "");
    // Run under pt_BR (the test's setting), the C library must really write a decimal comma.
    const char *lang = std::getenv("LANG");
    if (lang && std::strncmp(lang, "pt_BR", 5) == 0 && std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::fprintf(stderr, "the C library is not under %s\n", lang);
        std::abort();
    }
    // The range notice is answered at once.
    rtl::setMessageBoxHandler([](const rtl::MessageBoxRequest &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const rtl::RegionalSettings &settings = kSettings[data[0] % std::size(kSettings)];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    ValorEscrito written;
    try {
        written = EscreveValor(text, settings);
    } catch (const rtl::Exception &) {
        return 0;
    }
    const qint64 cents = centsShown(written.figura);
    if (written.accepted) {
        if (cents < 0 || cents > 99'999'999)
            fail("an accepted amount shows a figure out of range", written.figura);
        if (written.extenso != ExtensoCentavos(cents))
            fail("the words do not state the figure", written.figura + QStringLiteral(" / ") + written.extenso);
    } else {
        // Its figure may round into the range (999999,994 shows 999.999,99): no read-back.
        if (!written.extenso.isEmpty())
            fail("a refused amount has words", written.figura);
        return 0;
    }

    // Leaving the field again, the figure as written, writes the same.
    try {
        const ValorEscrito again = EscreveValor(written.figura, settings);
        if (again.figura != written.figura || again.extenso != written.extenso)
            fail("the figure read back writes another", written.figura + QStringLiteral(" / ") + again.figura);
    } catch (const rtl::Exception &) {
        fail("the written figure does not read back", written.figura);
    }
    return 0;
}
