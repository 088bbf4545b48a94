// The numbers of a series: the next one after a note, and the base a carnê's instalments were
// numbered from.
#include "noteregister.h"

#include <QRegularExpression>

namespace registry {

QString nextNumber(const QString &number)
{
    qsizetype start = number.size();
    while (start > 0 && number[start - 1].isDigit() && number[start - 1].unicode() < 128)
        --start;
    if (start == number.size())
        return QString();
    QString tail = number.mid(start);
    // Add one in decimal, digit by digit, so that any length works.
    qsizetype i = tail.size() - 1;
    while (i >= 0 && tail[i] == u'9')
        tail[i--] = u'0';
    if (i < 0)
        tail.prepend(u'1');
    else
        tail[i] = QChar(tail[i].unicode() + 1);
    return number.left(start) + tail;
}

QString carneBaseNumber(const QString &instalment)
{
    // "<typed number>-NN/MM", or "NN/MM" when no number was typed (instalmentNumbers in src/batch/carne.cpp).
    static const QRegularExpression pattern(QStringLiteral("^(?:(.*)-)?([0-9]+)/([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(instalment);
    if (!match.hasMatch() || match.captured(2).size() != match.captured(3).size())
        return instalment;
    return match.captured(1);
}

} // namespace registry
