#include "extens.h"

QString IfThenStr(bool condition, const QString &first, const QString &second)
{
    return condition ? first : second;
}

QString ExtensoCentena(const QString &)
{
    return {};
}

QString ExtensoValor(double)
{
    return {};
}
