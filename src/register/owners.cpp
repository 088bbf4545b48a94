// Who writes an intent, and whether that writer still runs: the journal's settlement leaves
// the intents of a running writer to it.
#include "journal.h"

#include <QFile>
#include <QList>
#include <QSet>
#include <QString>

#include <unistd.h>

namespace registry::detail {

namespace {

QSet<QByteArray> &aliveIntents()
{
    static QSet<QByteArray> set;
    return set;
}

QByteArray bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The start time of process `pid` in clock ticks since boot (field 22 of its stat), or empty.
QByteArray startTime(const QByteArray &pid)
{
    QFile file(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray stat = file.readAll();
    // The command name may hold blanks and parentheses: the fields follow its last ")".
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return QByteArray();
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray(); // field 22 is the 20th after ")"
}

} // namespace

QByteArray processOwner()
{
    static const QByteArray owner = [] {
        const QByteArray pid = QByteArray::number(qint64(::getpid()));
        return bootId() + '/' + pid + '/' + startTime(pid);
    }();
    return owner;
}

bool ownerAlive(const QByteArray &owner, const QByteArray &intent)
{
    if (owner == processOwner())
        return aliveIntents().contains(intent);
    const QList<QByteArray> parts = owner.split('/');
    if (parts.size() != 3 || parts[0] != bootId() || parts[2].isEmpty())
        return false;
    return startTime(parts[1]) == parts[2];
}

void setIntentAlive(const QByteArray &intent, bool alive)
{
    if (alive)
        aliveIntents().insert(intent);
    else
        aliveIntents().remove(intent);
}

} // namespace registry::detail
