// The register's life: connecting and settling at open(), writing what waits (flush) on a
// timer after a failure, and saying when that failed and when it recovered.
#include "noteregister.h"
#include "payments.h"
#include "texts.h"

#include <QSqlQuery>

#include <atomic>
#include <utility>

namespace registry {

Register::Register(Config config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
{
    static std::atomic<int> serial{0};
    m_connection = QStringLiteral("noteregister-%1").arg(++serial);
    m_retry.setInterval(10000);
    connect(&m_retry, &QTimer::timeout, this, [this] { flush(); });
}

Register::~Register()
{
    dropConnection();
}

bool Register::isOpen() const
{
    return m_open;
}

int Register::schemaVersion() const
{
    return m_version;
}

bool Register::open(QString *error)
{
    QString cause;
    const bool connected = connectDatabase(&cause);
    if (!connected)
        noteFailure(cause);
    // What an earlier run journaled but did not write (a crash, an unreachable database).
    QString unwritten;
    const bool written = flush(&unwritten) && (!connected || Payments(*this).settle(&unwritten));
    if (connected && written)
        return true;
    if (error)
        *error = connected ? unwritten : cause;
    return false;
}

bool Register::flush(QString *error)
{
    QString cause;
    bool ok = settleJournals(&cause);
    if (ok && !m_unjournaled.isEmpty()) {
        ok = transaction([this](QString *error) { return writeRows(m_unjournaled, error); }, &cause);
        if (ok)
            m_unjournaled.clear();
    }
    if (!ok) {
        if (cause.isEmpty())
            cause = texts::registerCauseUnknown;
        noteFailure(cause);
        if (error)
            *error = cause;
        return false;
    }
    m_retry.stop();
    if (std::exchange(m_failing, false))
        emit recovered();
    return true;
}

QStringList Register::takeNotices()
{
    return std::exchange(m_notices, {});
}

void Register::noteFailure(const QString &cause)
{
    if (!m_failing || !m_lastAttempt.isValid() || m_lastAttempt.elapsed() >= 2000) {
        m_lastAttempt.start();
        m_lastCause = cause;
    }
    m_failing = true;
    if (pending() > 0)
        m_retry.start();
}

} // namespace registry
