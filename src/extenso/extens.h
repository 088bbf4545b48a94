#pragma once
// Amounts of money in Brazilian Portuguese words, as written on a promissory note:
// ExtensoValor formats the amount as "000000.00" and writes its thousands, reais and
// centavos groups through ExtensoCentena.
#include "rtl/regional.h"

#include <QString>

QString IfThenStr(bool condition, const QString &first, const QString &second);

// "000" to "999" in words; "" for "000". A non-digit where a table is read raises
// rtl::EConvertError "'<that character>' is not a valid integer value"; so does a group
// that is not three characters long, naming the whole group.
QString ExtensoCentena(const QString &group);

// 0 to 999999.99 in words ending in "."; "" for 0. Out of range: the range notice and "".
QString ExtensoValor(double amount);

// Whether ExtensoValor takes `amount` (0 to 999999.99, the bound in extended precision).
bool ValorNoIntervalo(double amount);

// The words of exactly `cents` hundredths of a real, as ExtensoValor writes them; "" for 0.
// For the words of a figure: ExtensoCentavos of the cents that figure shows. Out of 0 to
// 99999999: the range notice and "".
QString ExtensoCentavos(qint64 cents);

// What leaving the value field writes for its text: the figure by "%n" and the words of
// exactly the cents that figure shows. The text is read once; a conversion error or an
// overflow is raised before anything is written. Out of range: the range notice, no words,
// and `accepted` false; the figure is written all the same.
struct ValorEscrito
{
    QString figura;
    QString extenso;
    bool accepted = true;
};
ValorEscrito EscreveValor(const QString &text, const rtl::RegionalSettings &settings);
