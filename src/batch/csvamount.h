#pragma once
// Amounts in a CSV file mean one thing whatever the locale the command runs under: they are
// read in Brazilian notation, "." between groups of three digits and "," before the
// centavos ("1.500" is mil e quinhentos reais, "1.234,56", "1234,56"), optionally after
// "R$" as a currency cell exports it. A figure written in the other notation ("1,500.00",
// "12.50") or one that the two notations read differently ("1,500") is refused with what
// to write instead.
#include "rtl/numbers.h"

#include <QString>

namespace batch {

struct CsvAmount
{
    enum class Kind {
        Empty,         // blanks only: no amount
        Amount,        // `value`
        OtherNotation, // "." before the decimals: `value` as that notation reads it
        Ambiguous,     // "1,500": `value` in Brazilian notation, `other` as thousands
        ExtraDecimals, // "1.500,567": a digit past the centavos; `value` as read
        NotANumber,
    };
    Kind kind = Kind::Empty;
    rtl::Extended value = 0;
    rtl::Extended other = 0;
};

CsvAmount readCsvAmount(const QString &text);

// The notation amounts are read in: decimal comma, thousands full stop.
const rtl::RegionalSettings &brazilianNotation();

} // namespace batch
