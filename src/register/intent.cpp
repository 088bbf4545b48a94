// A delivery written ahead: its lines in the journal (the data folder's, or the state
// folder's when that one cannot be written), the seal flushed to the disk before the delivery
// leaves, the outcome flushed after it, and then its records read back into one transaction
// (recording.cpp).
#include "codec.h"
#include "journal.h"
#include "noteregister.h"
#include "recording.h"
#include "texts.h"

#include "rtl/clock.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QUuid>

#include <cerrno>
#include <cstring>

// Carries a delivery's records through a journal into the database, so that a stop halfway leaves
// them on the disk. Register::intend opens an Intent, add gathers record lines, seal flushes them,
// and one of delivered, uncertain or dropped settles it once. An outcome other than dropped leads
// to Register::writeIntent, which reads the lines back, writes the rows in one transaction and
// then removes the lines. An intent's lines share its id and sit in one journal from a remembered
// offset; write moves them when that journal fails. recordAll takes the same path for a delivery
// that already left, and keeps the records in memory when no journal accepts them.
Q_LOGGING_CATEGORY(lcIntent, "notapromissoria.register.intent", QtWarningMsg)

namespace registry {

namespace {

// Lines gathered before they are written: a window's carnê goes in one write at the seal,
// a batch of thousands of notes a chunk at a time.
constexpr qsizetype kBufferBytes = 512 * 1024;

} // namespace

using detail::journalCause;

Intent::Intent(Register &owner, const report::Delivery &planned, std::optional<qint64> carneId)
    : m_owner(owner)
    , m_id(QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0'))
    , m_planned(detail::withAbsoluteOutput(planned))
    , m_carneId(carneId)
    , m_userName(detail::loginName())
{
    QRandomGenerator::system()->fillRange(m_uidBase);
    m_uidBase[1] = (m_uidBase[1] & 0xffff0fffu) | 0x4000u; // a version 4 UUID
    m_uidBase[2] = (m_uidBase[2] & 0x3fffffffu) | 0x80000000u;
    detail::setIntentAlive(m_id, true);
    QByteArray begin = "{\"owner\":";
    detail::appendJson(begin, QString::fromLatin1(detail::processOwner()));
    begin += ",\"user\":";
    detail::appendJson(begin, m_userName);
    if (m_carneId)
        begin += ",\"carne\":" + QByteArray::number(*m_carneId);
    begin += ",\"planned\":" + detail::deliveryJson(m_planned) + '}';
    m_buffer = detail::journalLine('I', m_id, begin);
}

Intent::~Intent()
{
    // Left without an outcome, it waits in the journal for the next start, as after a kill.
    detail::setIntentAlive(m_id, false);
}

// Computes the uid from the random base instead of storing one per record. The index is added to
// the last 32 bits alone: a base ending in 000000ff gives 00000100 at index 1. The sum is unsigned
// and wraps, so it still fits its eight digits and the version and variant bits stay untouched.
QString Intent::uidAt(int index) const
{
    const auto hex = [](quint32 value, int width) {
        return QString::number(value, 16).rightJustified(width, u'0');
    };
    return hex(m_uidBase[0], 8) + u'-' + hex(m_uidBase[1] >> 16, 4) + u'-' + hex(m_uidBase[1] & 0xffff, 4) +
           u'-' + hex(m_uidBase[2] >> 16, 4) + u'-' + hex(m_uidBase[2] & 0xffff, 4) +
           hex(m_uidBase[3] + quint32(index), 8);
}

int Intent::count() const
{
    return m_count;
}

QStringList Intent::uids() const
{
    QStringList list;
    list.reserve(m_count);
    for (int i = 0; i < m_count; ++i)
        list << uidAt(i);
    return list;
}

bool Intent::add(const QList<note::Note> &notes, QString *error, const QStringList &reprintOf)
{
    if (m_sealed || m_settled)
        return false;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        note::Note note = notes[i];
        if (!note.issueDate.isValid()) {
            // Once for all: the local date costs a look at the time zone file each time.
            if (!m_today.isValid())
                m_today = rtl::today();
            note.issueDate = m_today;
        }
        const QString uid = uidAt(m_count++);
        QString first = reprintOf.value(i);
        if (first.isEmpty() && m_planned.sequence > 1)
            first = m_owner.m_firstUid;
        else if (first.isEmpty())
            m_owner.m_firstUid = uid;
        m_buffer += detail::journalLine('R', m_id, detail::recordJson(uid, first, note));
        if (m_buffer.size() >= kBufferBytes) {
            if (!write(m_buffer, false, error))
                return false;
            m_buffer.clear();
        }
    }
    return true;
}

bool Intent::seal(QString *error)
{
    return seal(m_planned.pending, error);
}

bool Intent::seal(const report::PendingFile &file, QString *error)
{
    if (m_sealed || m_settled)
        return m_sealed;
    m_planned.pending = file;
    m_planned = detail::withAbsoluteOutput(m_planned);
    QByteArray seal = "{\"count\":" + QByteArray::number(m_count) +
                      ",\"planned\":" + detail::deliveryJson(m_planned, QDateTime::currentDateTimeUtc()) +
                      '}';
    m_buffer += detail::journalLine('S', m_id, seal);
    if (!write(m_buffer, true, error)) {
        m_buffer.chop(detail::journalLine('S', m_id, seal).size());
        return false;
    }
    m_buffer.clear();
    m_sealed = true;
    if (m_owner.m_stageHook)
        m_owner.m_stageHook(Register::Stage::Sealed);
    return true;
}

QByteArray Intent::jobKey(const QString &printer, QString *error)
{
    if (m_sealed || m_settled)
        return {};
    QByteArray body = "{\"printer\":";
    detail::appendJson(body, printer);
    body += ",\"key\":";
    detail::appendJson(body, QString::fromLatin1(m_id));
    body += '}';
    m_buffer += detail::journalLine('J', m_id, body);
    if (!write(m_buffer, true, error))
        return {};
    m_buffer.clear();
    return m_id;
}

bool Intent::jobCreated(const report::Delivery &job, QString *error)
{
    if (m_sealed || m_settled || !job.jobId)
        return false;
    QByteArray body = "{\"printer\":";
    detail::appendJson(body, job.printer);
    body += ",\"job\":" + QByteArray::number(job.jobId) + '}';
    m_buffer += detail::journalLine('J', m_id, body);
    if (!write(m_buffer, true, error))
        return false;
    m_buffer.clear();
    return true;
}

bool Intent::seal(const report::Delivery &planned, QString *error)
{
    if (m_sealed || m_settled)
        return m_sealed;
    m_planned = detail::withAbsoluteOutput(planned);
    return seal(m_planned.pending, error);
}

// Appends to the journal this intent writes to; when that fails, moves the intent to the
// fallback journal with the lines it wrote so far.
bool Intent::write(const QByteArray &lines, bool sync, QString *error)
{
    int failure = 0;
    QStringList causes;
    const std::shared_ptr<detail::Journal> fallback = m_owner.journal(true);
    if (!m_journal) {
        const std::shared_ptr<detail::Journal> primary = m_owner.journal(false);
        if (primary->append(lines, sync, &failure, &m_firstOffset, &m_inode)) {
            m_journal = primary;
            return true;
        }
        causes << journalCause(*primary, failure);
    } else {
        if (m_journal->append(lines, sync, &failure))
            return true;
        causes << journalCause(*m_journal, failure);
    }
    if (m_journal != fallback) {
        qint64 firstOffset = -1;
        quint64 inode = 0;
        QByteArray moved;
        bool ok = true;
        const auto put = [&](const QByteArray &data, bool last) {
            qint64 offset = -1;
            ok = ok && fallback->append(data, last && sync, &failure, &offset, &inode);
            if (ok && firstOffset < 0)
                firstOffset = offset;
            return ok;
        };
        if (m_journal)
            m_journal->read(
                [&](const detail::JournalLine &line) {
                    if (line.intent != m_id)
                        return true;
                    moved += detail::journalLine(line.tag, line.intent, line.body);
                    if (moved.size() < kBufferBytes)
                        return true;
                    put(moved, false);
                    moved.clear();
                    return ok;
                },
                m_firstOffset, m_inode);
        if (put(moved + lines, true)) {
            qCDebug(lcIntent) << "intent" << m_id << "moved to" << fallback->path();
            m_journal = fallback;
            m_firstOffset = firstOffset;
            m_inode = inode;
            return true;
        }
        causes << journalCause(*fallback, failure);
    }
    if (error)
        *error = causes.join(QStringLiteral(" e "));
    return false;
}

Outcome Intent::delivered(const report::Delivery &delivery)
{
    return settle('D', delivery);
}

Outcome Intent::uncertain(const report::Delivery &planned)
{
    return settle('U', planned);
}

// No rows are written for a dropped delivery: its lines are taken out of the journal.
void Intent::dropped()
{
    settle('X', m_planned);
}

Outcome Intent::settle(char tag, const report::Delivery &delivery)
{
    Outcome outcome;
    if (m_settled)
        return outcome;
    outcome.uid = m_count ? uidAt(m_count - 1) : QString();
    if (tag != 'X' && !m_sealed) {
        // It left although it was never sealed: sealed now, with its outcome.
        QString cause;
        if (!seal(&cause)) {
            m_settled = true;
            outcome.error = cause;
            emit m_owner.failed(cause);
            return outcome;
        }
    }
    m_settled = true;
    if (!m_journal)
        return outcome; // nothing was written anywhere
    report::Delivery final = detail::withAbsoluteOutput(delivery);
    final.pending = {};
    const QByteArray body =
        tag == 'X' ? QByteArrayLiteral("{}") : detail::deliveryJson(final, QDateTime::currentDateTimeUtc());
    QString cause;
    // The outcome is on the disk before the transaction: after a power cut the next start
    // decides from it, not from what it finds.
    if (!write(detail::journalLine(tag, m_id, body), tag != 'X', &cause))
        qCDebug(lcIntent) << "outcome of" << m_id << "not journaled:" << cause;
    if (tag == 'X') {
        int failure = 0;
        m_journal->remove([this](const detail::JournalLine &line) { return line.intent == m_id; }, &failure);
        return outcome;
    }
    if (m_owner.m_stageHook)
        m_owner.m_stageHook(Register::Stage::Delivered);
    m_planned = final;
    outcome.stored = m_owner.writeIntent(*this, tag == 'U', &outcome.error);
    return outcome;
}

} // namespace registry
