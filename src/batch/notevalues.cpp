/*
 * Fills a note's derived texts and figures, so that an amount, its wording and its cents are set
 * together. The setters overwrite the note they are given. Parsing and range checks stand apart:
 * callers run readAmount and amountInWordsRange before setAmount, whose assertion is compiled out
 * of release builds.
 */
#include "notevalues.h"

#include "extens.h"
#include "rtl/dates.h"
#include "rtl/errors.h"

namespace batch {

// A NaN fails both comparisons, so it is out of range too.
bool amountInWordsRange(rtl::Extended amount)
{
    // The bound ExtensoValor compares against.
    return amount >= 0 && amount <= 999999.99L;
}

std::optional<rtl::Extended> readAmount(const QString &text, const rtl::RegionalSettings &settings)
{
    try {
        return rtl::strToFloat(text, settings);
    } catch (const rtl::Exception &) {
        return std::nullopt;
    }
}

void setDueDate(note::Note &note, QDate date, const rtl::RegionalSettings &settings)
{
    note.dueDate = date;
    note.vencimento = date.isValid() ? rtl::formatLongDate(date, settings) + u' ' : QString();
    note.vencimento2 = note.vencimento;
}

void setAmount(note::Note &note, rtl::Extended amount, const rtl::RegionalSettings &settings)
{
    Q_ASSERT(amountInWordsRange(amount));
    note.extenso = ExtensoValor(rtl::toDouble(amount));
    note.valor = rtl::formatNumber(amount, settings);
    note.cents = qint64(*rtl::roundedCents(amount));
}

void setAmountCents(note::Note &note, qint64 cents, const rtl::RegionalSettings &settings)
{
    // 99999999 cents are 999999.99, the same upper bound as amountInWordsRange.
    Q_ASSERT(cents >= 0 && cents <= 99999999);
    note.extenso = ExtensoCentavos(cents);
    note.valor = rtl::formatCents(cents, settings);
    note.cents = cents;
}

void copyPlaces(note::Note &note)
{
    note.cidade2 = note.cidade;
    note.estado2 = note.estado;
}

} // namespace batch
