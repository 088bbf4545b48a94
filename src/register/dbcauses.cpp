// SPDX-License-Identifier: GPL-3.0-or-later
// Why the database failed, in the user's words: SQLite by its result code, PostgreSQL by its
// SQLSTATE, and a connection to PostgreSQL that fails (which carries no code) by libpq's
// message. libpq's are kept English (keepDriverMessagesUntranslated); the server's are English
// on Debian, which has no Portuguese for it: one in another language reads as the plain
// "cannot connect".
#include "codec.h"
#include "noteregister.h"
#include "texts.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcCauses, "notapromissoria.register.causes", QtWarningMsg)

namespace registry {

namespace {

enum class Refusal {
    None,
    WrongPassword,
    NoPassword,
    NoDatabase,
    NoRole,
    NotAllowed,
    Stopped,
    Starting,
    Lost,
    TooMany,
    HostUnknown,
    NoServer,
    TimedOut,
};

// libpq's and the server's words for the failures users meet, the most telling first: a
// name with several addresses joins the message of each.
Refusal refusal(const QString &message)
{
    static const struct
    {
        const char *pattern;
        Refusal refusal;
    } table[] = {
        {"password authentication failed", Refusal::WrongPassword},
        {"no password supplied", Refusal::NoPassword},
        {"database \".*\" does not exist", Refusal::NoDatabase},
        {"role \".*\" does not exist", Refusal::NoRole},
        {"no pg_hba\\.conf entry|authentication failed", Refusal::NotAllowed},
        {"permission denied for database|not permitted to log in", Refusal::NotAllowed},
        {"terminating connection due to administrator command|the database system is shutting down|"
         "terminating connection due to unexpected postmaster exit",
         Refusal::Stopped},
        {"the database system is (starting up|in recovery mode|not yet accepting connections)",
         Refusal::Starting},
        {"server closed the connection unexpectedly|no connection to the server|"
         "could not (receive data from|send data to) server",
         Refusal::Lost},
        {"too many clients|remaining connection slots are reserved", Refusal::TooMany},
        {"could not translate host name", Refusal::HostUnknown},
        {"is the server running", Refusal::NoServer},
        {"timeout expired", Refusal::TimedOut},
    };
    static const auto expressions = [] {
        QList<QPair<QRegularExpression, Refusal>> list;
        for (const auto &row : table)
            list.append({QRegularExpression(QString::fromLatin1(row.pattern),
                                            QRegularExpression::CaseInsensitiveOption),
                         row.refusal});
        return list;
    }();
    for (const auto &[expression, kind] : expressions)
        if (expression.match(message).hasMatch())
            return kind;
    return Refusal::None;
}

} // namespace

void keepDriverMessagesUntranslated()
{
    // libpq looks for its translations in PGLOCALEDIR: a folder that does not exist has none.
    if (qEnvironmentVariableIsEmpty("PGLOCALEDIR"))
        qputenv("PGLOCALEDIR", "/nonexistent/notapromissoria");
}

QString Register::noServerCause() const
{
    return texts::registerCauseNoServer.arg(m_config.host.isEmpty() ? QStringLiteral("/var/run/postgresql")
                                                                    : m_config.host,
                                            QString::number(m_config.port > 0 ? m_config.port : 5432));
}

QString Register::describe(const QSqlError &error) const
{
    const QString code = error.nativeErrorCode();
    const QString text = error.text().trimmed();
    // The library's own words are English: kept for the trace (QT_LOGGING_RULES), never said.
    qCDebug(lcCauses) << "database error" << code << text;
    QString cause;
    if (m_config.backend == Config::Backend::Sqlite) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(m_config.databaseFile()).absolutePath());
        bool number = false;
        const int primary = code.toInt(&number) & 0xff; // an extended code's primary one
        if (!number)
            cause.clear();
        else if (primary == 13) // SQLITE_FULL
            cause = texts::registerCauseDiskFull;
        else if (primary == 8 || primary == 14 || primary == 23) // READONLY, CANTOPEN, AUTH
            cause = texts::registerCauseReadOnly.arg(folder);
        else if (primary == 10) // IOERR: a file-size limit, a failing disk
            cause = texts::registerCauseDisk;
        else if (primary == 11 || primary == 26) // CORRUPT, NOTADB
            cause = texts::registerCauseDamaged.arg(QDir::toNativeSeparators(m_config.databaseFile()));
        if (!cause.isEmpty())
            return cause;
        return code.isEmpty() ? texts::registerCauseDisk : texts::registerCauseCode.arg(code);
    }
    const QString user = m_config.user.isEmpty() ? detail::loginName() : m_config.user;
    switch (code.isEmpty() ? refusal(text) : Refusal::None) {
    case Refusal::WrongPassword:
        return texts::registerCauseWrongPassword.arg(user);
    case Refusal::NoPassword:
        return texts::registerCauseNoPassword.arg(user);
    case Refusal::NoDatabase:
        return texts::registerCauseNoDatabase.arg(m_config.database);
    case Refusal::NoRole:
        return texts::registerCauseNoRole.arg(user);
    case Refusal::NotAllowed:
        return texts::registerCauseNotAllowed.arg(user);
    case Refusal::Stopped:
        return texts::registerCauseStopped;
    case Refusal::Starting:
        return texts::registerCauseStarting;
    case Refusal::Lost:
        return texts::registerCauseLost;
    case Refusal::TooMany:
        return texts::registerCauseTooMany;
    case Refusal::HostUnknown:
        return texts::registerCauseHostUnknown.arg(m_config.host);
    case Refusal::NoServer:
        return noServerCause();
    case Refusal::TimedOut:
        return texts::registerCauseTimedOut;
    case Refusal::None:
        break;
    }
    if (code == u"28P01")
        cause = texts::registerCauseWrongPassword.arg(user);
    else if (code.startsWith(u"28"))
        cause = texts::registerCausePassword;
    else if (code.isEmpty() && error.type() == QSqlError::ConnectionError)
        cause = texts::registerCauseConnect;
    else if (code == u"57P01" || code == u"57P02")
        cause = texts::registerCauseStopped; // shut down or crashed
    else if (code == u"57P03")
        cause = texts::registerCauseStarting;
    else if (code.startsWith(u"08") || code.startsWith(u"57P"))
        cause = texts::registerCauseServer;
    else if (code == u"42501")
        cause = texts::registerCauseRefused;
    else if (code == u"53100")
        cause = texts::registerCauseDiskFull;
    else if (code == u"53300")
        cause = texts::registerCauseTooMany;
    if (!cause.isEmpty())
        return cause;
    return code.isEmpty() ? texts::registerCauseServer : texts::registerCauseCode.arg(code);
}

} // namespace registry
