#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace rtl {

// Base of the platform's errors; the application's default error box shows message().
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

class EOverflow : public Exception
{
public:
    using Exception::Exception;
};

[[noreturn]] void raiseInvalidInteger(const QString &text); // "'%s' is not a valid integer value"
[[noreturn]] void raiseInvalidFloat(const QString &text);   // "'%s' is not a valid floating point value"
[[noreturn]] void raiseOverflow();                          // "Floating point overflow"

// The error box's text: a full stop is appended when the last character sorts after ".".
QString errorBoxText(const QString &message);

} // namespace rtl
