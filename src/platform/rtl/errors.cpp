/*
 * Raises conversion errors with their wording filled in and prepares messages for the error box.
 */
#include "errors.h"

namespace rtl {

// The UTF-8 copy is kept because what() returns a pointer into it.
Exception::Exception(const QString &message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{
}

void raiseInvalidInteger(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

void raiseInvalidFloat(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

void raiseOverflow()
{
    throw EOverflow(QStringLiteral("Floating point overflow"));
}

QString errorBoxText(const QString &message)
{
    // "Done" becomes "Done."; "Done!" stays, since "!" sorts before ".".
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

} // namespace rtl
