#pragma once
// Amounts of money in Brazilian Portuguese words, as written on a promissory note:
// ExtensoValor formats the amount as "000000.00" and writes its thousands, reais and
// centavos groups through ExtensoCentena.
#include <QString>

QString IfThenStr(bool condition, const QString &first, const QString &second);

// "000" to "999" in words; "" for "000". A non-digit where a table is read raises
// rtl::EConvertError "'<that character>' is not a valid integer value"; so does a group
// that is not three characters long, naming the whole group.
QString ExtensoCentena(const QString &group);

// 0 to 999999.99 in words ending in "."; "" for 0. Out of range: the range notice and "".
QString ExtensoValor(double amount);
