#pragma once
// The texts of a note as the entry window writes them, for code that makes notes itself.
#include "notedata.h"
#include "rtl/numbers.h"
#include "rtl/regional.h"

#include <QDate>
#include <QString>

#include <optional>

namespace batch {

// Whether ExtensoValor writes `amount` in words: from 0 to 999999.99.
bool amountInWordsRange(rtl::Extended amount);

// The figure as the entry window reads it (rtl::strToFloat: "1.234,56" under pt_BR);
// nullopt when it is no number.
std::optional<rtl::Extended> readAmount(const QString &text, const rtl::RegionalSettings &settings);

// vencimento and vencimento2: the long date and one blank (empty for a null date); dueDate.
void setDueDate(note::Note &note, QDate date, const rtl::RegionalSettings &settings);
// valor by "%n", extenso by ExtensoValor, cents. The amount must be in the words' range.
void setAmount(note::Note &note, rtl::Extended amount, const rtl::RegionalSettings &settings);
// The same from exactly `cents` (0 to 99999999), in integer arithmetic only.
void setAmountCents(note::Note &note, qint64 cents, const rtl::RegionalSettings &settings);
// cidade2 and estado2 as the print action copies them: the place of payment again.
void copyPlaces(note::Note &note);

} // namespace batch
