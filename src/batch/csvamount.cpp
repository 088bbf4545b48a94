/*
 * Turns the text of an amount cell into integer cents, or into the kind of reason for which it is
 * refused. The text is stripped to a bare figure and matched against the Brazilian pattern first,
 * then against the other notation's. The pattern that matched settles which separator figureCents
 * takes as the start of the decimals. figureCents checks nothing itself, so it must only be given
 * a figure that one of the patterns has accepted.
 */
#include "csvamount.h"

#include <QRegularExpression>

#include <algorithm>

namespace batch {

namespace {

rtl::RegionalSettings notation(QChar decimal, QChar thousands)
{
    rtl::RegionalSettings settings;
    settings.decimalSeparator = decimal;
    settings.thousandSeparator = thousands;
    return settings;
}

// Blanks (a currency cell's no-break space too) and "R$" after an optional sign taken out.
QString bareFigure(const QString &text)
{
    QString figure;
    figure.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            figure += c;
    }
    const qsizetype sign = figure.startsWith(u'-') || figure.startsWith(u'+') ? 1 : 0;
    if (figure.mid(sign, 2).compare(u"R$", Qt::CaseInsensitive) == 0)
        figure.remove(sign, 2);
    return figure;
}

// Beyond every amount with words, and far from the end of 64 bits.
constexpr qint64 kBeyond = qint64(1) << 50; // a hundred times it still fits in 64 bits

struct Cents
{
    qint64 cents = 0;
    bool inWordsRange = false;
    bool moreThanCents = false; // a digit other than 0 after the centavos
};

// A figure the notation's pattern matched: an optional sign, digits and thousands
// separators, and decimals after `decimal`.
Cents figureCents(const QString &figure, QChar decimal)
{
    const bool negative = figure.startsWith(u'-');
    // Capped at each digit, so that a figure of any length stays within 64 bits here and in the
    // multiplication by 100 below.
    qint64 whole = 0;
    qsizetype i = figure.startsWith(u'-') || figure.startsWith(u'+') ? 1 : 0;
    for (; i < figure.size() && figure[i] != decimal; ++i)
        if (figure[i].isDigit())
            whole = std::min(kBeyond, whole * 10 + (figure[i].unicode() - u'0'));
    int decimals[3] = {0, 0, 0};
    bool moreThanCents = false; // a digit other than 0 after the centavos
    int position = 0;
    // Steps over the separator; without one, i is already at the end and the decimals stay 0.
    for (++i; i < figure.size(); ++i, ++position) {
        const int digit = figure[i].unicode() - u'0';
        if (position < 3)
            decimals[position] = digit;
        if (position >= 2 && digit != 0)
            moreThanCents = true;
    }
    // "1.500,567" gives 150000 + 50 + 6, and 1 more for the third decimal 7: 150057.
    qint64 cents =
        std::min(kBeyond, whole * 100 + decimals[0] * 10 + decimals[1] + (decimals[2] >= 5 ? 1 : 0));
    // The range is judged before rounding: "999.999,995" has 99999999 here and a further digit, so
    // it is out. A minus sign puts even zero out of range.
    const qint64 exact = whole * 100 + decimals[0] * 10 + decimals[1];
    Cents result;
    result.inWordsRange = !negative && (exact < 99999999 || (exact == 99999999 && !moreThanCents));
    result.cents = negative ? -cents : cents;
    result.moreThanCents = moreThanCents;
    return result;
}

} // namespace

const rtl::RegionalSettings &brazilianNotation()
{
    static const rtl::RegionalSettings settings = notation(u',', u'.');
    return settings;
}

CsvAmount readCsvAmount(const QString &text)
{
    static const QRegularExpression brazilian(QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    static const QRegularExpression thousandsComma(QStringLiteral("^[+-]?[1-9]\\d{0,2},\\d{3}$"));
    static const QRegularExpression other(QStringLiteral("^[+-]?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
    static const rtl::RegionalSettings otherNotation = notation(u'.', u',');

    CsvAmount amount;
    const QString figure = bareFigure(text);
    // "R$" alone also leaves an empty figure, but its text is not blank: it goes on and ends as
    // NotANumber.
    if (figure.isEmpty() && text.trimmed().isEmpty())
        return amount;
    if (brazilian.match(figure).hasMatch()) {
        const Cents read = figureCents(figure, u',');
        amount.cents = read.cents;
        amount.inWordsRange = read.inWordsRange;
        amount.kind = CsvAmount::Kind::Amount;
        // Tested before the extra decimals, so "1,567" is ambiguous, not rounded. "1,500" gives
        // 150 cents here and 150000 in otherCents; "0,500" is no thousands figure and stays a
        // plain 50.
        if (thousandsComma.match(figure).hasMatch()) {
            amount.kind = CsvAmount::Kind::Ambiguous;
            amount.otherCents = figureCents(figure, u'.').cents;
        } else if (read.moreThanCents) {
            amount.kind = CsvAmount::Kind::ExtraDecimals;
        }
    } else if (other.match(figure).hasMatch()) {
        // Reached by "12.50" (1250 cents), but not by "1.500", which the Brazilian pattern has
        // already taken. inWordsRange stays false.
        amount.cents = figureCents(figure, u'.').cents;
        amount.kind = CsvAmount::Kind::OtherNotation;
    } else {
        amount.kind = CsvAmount::Kind::NotANumber;
    }
    return amount;
}

} // namespace batch
