#pragma once
// Amounts in a CSV file mean one thing whatever the locale the command runs under: they are
// read in Brazilian notation, "." between groups of three digits and "," before the
// centavos ("1.500" is mil e quinhentos reais, "1.234,56", "1234,56"), optionally after
// "R$" as a currency cell exports it. A figure written in the other notation ("1,500.00",
// "12.50") or one that the two notations read differently ("1,500") is refused with what
// to write instead.
#include "rtl/regional.h"

#include <QString>

namespace batch {

// Read straight into integer cents, as the figure's digits say (a third decimal rounds half
// up), never through a binary fraction.
struct CsvAmount
{
    enum class Kind {
        Empty,         // blanks only: no amount
        Amount,        // `cents`
        OtherNotation, // "." before the decimals: `cents` as that notation reads it
        Ambiguous,     // "1,500": `cents` in Brazilian notation, `otherCents` as thousands
        ExtraDecimals, // "1.500,567": a digit other than 0 past the centavos; `cents` rounded half up
        NotANumber,
    };
    Kind kind = Kind::Empty;
    qint64 cents = 0;
    qint64 otherCents = 0;
    // 0 to 999.999,99 exactly, the amounts that have words.
    bool inWordsRange = false;
};

CsvAmount readCsvAmount(const QString &text);

// The notation amounts are read in: decimal comma, thousands full stop.
const rtl::RegionalSettings &brazilianNotation();

} // namespace batch
