#include "csvamount.h"

#include "rtl/errors.h"

#include <QRegularExpression>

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
    if (figure.isEmpty() && text.trimmed().isEmpty())
        return amount;
    try {
        if (const QRegularExpressionMatch match = brazilian.match(figure); match.hasMatch()) {
            amount.value = rtl::strToFloat(figure, brazilianNotation());
            amount.kind = CsvAmount::Kind::Amount;
            if (thousandsComma.match(figure).hasMatch()) {
                amount.kind = CsvAmount::Kind::Ambiguous;
                amount.other = rtl::strToFloat(figure, otherNotation);
            } else if (match.captured(3).mid(3).contains(QRegularExpression(QStringLiteral("[1-9]")))) {
                amount.kind = CsvAmount::Kind::ExtraDecimals;
            }
        } else if (other.match(figure).hasMatch()) {
            amount.value = rtl::strToFloat(figure, otherNotation);
            amount.kind = CsvAmount::Kind::OtherNotation;
        } else {
            amount.kind = CsvAmount::Kind::NotANumber;
        }
    } catch (const rtl::Exception &) {
        amount.kind = CsvAmount::Kind::NotANumber;
    }
    return amount;
}

} // namespace batch
