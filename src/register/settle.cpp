// What the journals still hold, settled: at open(), at the next record after a failure and
// on the retry timer. Each intent is judged by its lines:
//   outcome D (delivered)            its records are written
//   outcome U, or sealed without an outcome for a job whose writer is gone
//                                    written, marked uncertain: the job may have printed
//   sealed PDF without an outcome    written when its file is in place (the same inode as
//                                    the sealed temporary file), else dropped: it never
//                                    appeared (without the file's identity: uncertain when a
//                                    file of that name is there)
//   a job of an intent without an outcome whose writer is gone: cancelled when it waits at
//                                    the spooler without its document, found by its number or
//                                    else by the key journaled before it was asked for
//   outcome X, not sealed and its writer gone, or sealed with records missing (the seal's
//   flush never completed: it never left)
//                                    dropped
// An intent whose writer still runs is left to it. Records are written in one transaction,
// read back a chunk at a time; then the lines of written and dropped intents leave the
// journal.
#include "codec.h"
#include "journal.h"
#include "noteregister.h"
#include "recording.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSettle, "notapromissoria.register.settle", QtWarningMsg)

namespace registry {

namespace detail {

struct IntentLines
{
    QByteArray owner;
    QString user;
    std::optional<qint64> carne;
    bool sealed = false;
    int count = 0;
    report::Delivery planned;
    QDateTime sealedAt;
    char outcome = 0;
    report::Delivery delivered;
    QDateTime settledAt;
    int records = 0;
    int damaged = 0;    // its lines that could not be read
    QString jobPrinter; // the job the spooler created for it, before its document
    int job = 0;
    QByteArray jobKey; // what that job carries, journaled before it was asked for
};

enum class Verdict { Wait, Write, WriteUncertain, Drop };

struct Judged
{
    Verdict verdict = Verdict::Wait;
    report::Delivery delivery;
    QDateTime at;
    const IntentLines *lines = nullptr;
};

struct Settlement
{
    std::shared_ptr<Journal> journal;
    QHash<QByteArray, IntentLines> intents;
    QHash<QByteArray, Judged> judged;
    QSet<QString> legacyDone;
    bool legacy = false;
    bool readable = true;
    int pending = 0;
    int damagedElsewhere = 0; // damaged lines that name no intent
};

} // namespace detail

namespace {

using detail::Judged;
using detail::Verdict;

bool sameFile(const QString &path, const report::PendingFile &file)
{
    struct stat info
    {
    };
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
           quint64(info.st_dev) == file.device && quint64(info.st_ino) == file.inode;
}

Judged judge(const QByteArray &id, const detail::IntentLines &lines)
{
    Judged judged;
    judged.lines = &lines;
    judged.delivery = lines.planned;
    judged.at = lines.sealedAt;
    if (lines.outcome == 'X')
        return judged.verdict = Verdict::Drop, judged;
    if (lines.outcome == 'D' || lines.outcome == 'U') {
        judged.delivery = lines.delivered;
        judged.at = lines.settledAt;
        judged.verdict = lines.outcome == 'D' ? Verdict::Write : Verdict::WriteUncertain;
        return judged;
    }
    if (detail::ownerAlive(lines.owner, id))
        return judged; // its writer settles it
    // A record line that is there but damaged was flushed with the seal: it left.
    if (!lines.sealed || lines.records + lines.damaged < lines.count)
        return judged.verdict = Verdict::Drop, judged; // it never left
    if (lines.planned.kind == report::Delivery::Kind::Printed)
        return judged.verdict = Verdict::WriteUncertain, judged;
    const report::PendingFile &file = lines.planned.pending;
    if (file.isValid()) {
        // The PDF is in place when its name holds the sealed file; else it never appeared
        // (killed before the rename), and a named temporary file left behind goes too.
        if (sameFile(lines.planned.fileName, file)) {
            judged.verdict = Verdict::Write;
        } else {
            if (sameFile(file.path, file))
                ::unlink(QFile::encodeName(file.path).constData());
            judged.verdict = Verdict::Drop;
        }
    } else {
        // Nothing tells this PDF from a file of that name that was there before.
        judged.verdict = QFileInfo::exists(lines.planned.fileName) ? Verdict::WriteUncertain : Verdict::Drop;
    }
    judged.delivery.pending = {};
    return judged;
}

// Reads one journal's lines into what each intent holds, and judges them.
void survey(detail::Settlement &settlement)
{
    const auto damaged = [&](qint64, const QByteArray &text) {
        char tag = 0;
        const QByteArray intent = detail::damagedLineIntent(text, &tag);
        if (intent.isEmpty())
            ++settlement.damagedElsewhere;
        else
            ++settlement.intents[intent].damaged;
    };
    settlement.readable = settlement.journal->read(
        [&](const detail::JournalLine &line) {
            if (line.tag == 'L') {
                settlement.legacy = true;
                const QJsonObject object = QJsonDocument::fromJson(line.body).object();
                if (object.contains(QLatin1String("done")))
                    settlement.legacyDone.insert(object.value(QLatin1String("done")).toString());
                return true;
            }
            detail::IntentLines &intent = settlement.intents[line.intent];
            if (line.tag == 'R') {
                ++intent.records;
                return true;
            }
            const QJsonObject object = QJsonDocument::fromJson(line.body).object();
            const auto at = [&](const QJsonObject &from) {
                return QDateTime::fromString(from.value(QLatin1String("at")).toString(), Qt::ISODateWithMs);
            };
            switch (line.tag) {
            case 'I':
                intent.owner = object.value(QLatin1String("owner")).toString().toLatin1();
                intent.user = object.value(QLatin1String("user")).toString();
                if (object.contains(QLatin1String("carne")))
                    intent.carne = object.value(QLatin1String("carne")).toInteger();
                if (!intent.sealed)
                    intent.planned =
                        detail::readDeliveryJson(object.value(QLatin1String("planned")).toObject());
                break;
            case 'J':
                intent.jobPrinter = object.value(QLatin1String("printer")).toString();
                if (object.contains(QLatin1String("job")))
                    intent.job = object.value(QLatin1String("job")).toInt();
                if (object.contains(QLatin1String("key")))
                    intent.jobKey = object.value(QLatin1String("key")).toString().toLatin1();
                break;
            case 'S': {
                const QJsonObject planned = object.value(QLatin1String("planned")).toObject();
                intent.sealed = true;
                intent.count = object.value(QLatin1String("count")).toInt();
                intent.planned = detail::readDeliveryJson(planned);
                intent.sealedAt = at(planned);
                break;
            }
            case 'D':
            case 'U':
            case 'X':
                intent.outcome = line.tag;
                intent.delivered = detail::readDeliveryJson(object);
                intent.settledAt = at(object);
                break;
            default:
                break;
            }
            return true;
        },
        0, 0, damaged);
    if (!settlement.readable) {
        // A journal this run cannot read (a state folder of another account) holds nothing it
        // could settle, and stops nothing else.
        qCDebug(lcSettle) << "cannot read" << settlement.journal->path();
        settlement.intents.clear();
        return;
    }
    for (auto it = settlement.intents.cbegin(); it != settlement.intents.cend(); ++it) {
        const Judged judged = judge(it.key(), it.value());
        settlement.judged.insert(it.key(), judged);
        if (judged.verdict == Verdict::Write || judged.verdict == Verdict::WriteUncertain)
            settlement.pending += it.value().records;
    }
}

} // namespace

// Tells what a settlement could not read: how many records of which delivery, and where
// the damaged lines are kept.
void Register::tellDamaged(const detail::Settlement &settlement)
{
    const QString kept = QDir::toNativeSeparators(settlement.journal->damagedFile());
    int elsewhere = settlement.damagedElsewhere;
    for (auto it = settlement.judged.cbegin(); it != settlement.judged.cend(); ++it) {
        const detail::IntentLines &lines = *it->lines;
        if (it->verdict != Verdict::Write && it->verdict != Verdict::WriteUncertain) {
            elsewhere += lines.damaged;
            continue;
        }
        const int missing = lines.sealed ? lines.count - std::min(lines.records, lines.count) : 0;
        elsewhere += std::max(0, lines.damaged - missing);
        if (missing > 0)
            m_notices << (missing == 1 ? texts::registerDamagedOne : texts::registerDamagedMany.arg(missing))
                             .arg(detail::describeDelivery(lines.planned), kept);
    }
    if (elsewhere > 0)
        m_notices << texts::registerDamagedUnknown.arg(elsewhere).arg(kept);
}

std::shared_ptr<detail::Journal> Register::journal(bool fallback)
{
    std::shared_ptr<detail::Journal> &slot = fallback ? m_fallback : m_primary;
    if (!slot) {
        const QString path = fallback ? m_config.fallbackJournalFile() : m_config.journalFile();
        const bool own =
            fallback || QFileInfo(path).absolutePath() == QFileInfo(defaultSqlitePath()).absolutePath();
        slot = std::make_shared<detail::Journal>(path, own);
    }
    return slot;
}

// Writes the records of the intents to be written, and the legacy lines not yet done, in
// the transaction begun.
bool Register::writeSettlement(detail::Settlement &settlement, QString *error)
{
    QList<Record> chunk;
    bool ok = true;
    const auto put = [&](Record record) {
        chunk << std::move(record);
        if (chunk.size() >= 500) {
            ok = writeRows(chunk, error);
            chunk.clear();
        }
        return ok;
    };
    QHash<QByteArray, int> taken; // records per intent so far: never more than its seal says
    const bool read = settlement.journal->read([&](const detail::JournalLine &line) {
        if (line.tag == 'L') {
            const auto record = detail::readLegacyRecord(QJsonDocument::fromJson(line.body).object());
            return !record || settlement.legacyDone.contains(record->uid) || put(*record);
        }
        if (line.tag != 'R')
            return true;
        const auto judged = settlement.judged.constFind(line.intent);
        if (judged == settlement.judged.cend() ||
            (judged->verdict != Verdict::Write && judged->verdict != Verdict::WriteUncertain))
            return true;
        if (judged->lines->sealed && taken[line.intent]++ >= judged->lines->count)
            return true;
        Record record;
        if (!detail::readRecordJson(QJsonDocument::fromJson(line.body).object(), record))
            return true;
        record.recordedAt = judged->at.isValid() ? judged->at : QDateTime::currentDateTimeUtc();
        record.userName = judged->lines->user;
        record.delivery = judged->delivery;
        record.carneId = judged->lines->carne;
        record.uncertain = judged->verdict == Verdict::WriteUncertain;
        return put(record);
    });
    if (!read && error)
        *error = detail::journalCause(*settlement.journal, errno);
    return ok && read && writeRows(chunk, error);
}

bool Register::settleJournals(QString *error)
{
    QList<detail::Settlement> settlements;
    int pending = 0;
    for (const bool fallback : {false, true}) {
        detail::Settlement settlement;
        settlement.journal = journal(fallback);
        survey(settlement);
        if (!settlement.readable)
            continue;
        pending += settlement.pending;
        settlements << settlement;
    }
    const bool anything = pending > 0 || std::any_of(settlements.cbegin(), settlements.cend(),
                                                     [](const detail::Settlement &s) { return s.legacy; });
    bool written = !anything;
    if (anything)
        written = transaction(
            [&](QString *error) {
                for (detail::Settlement &settlement : settlements)
                    if (!writeSettlement(settlement, error))
                        return false;
                return true;
            },
            error);
    // A job a run that ended left without an outcome may wait at the spooler for a document
    // that never comes: the canceller asks and cancels such a one (records stay uncertain).
    for (const detail::Settlement &settlement : std::as_const(settlements))
        for (auto it = settlement.judged.cbegin(); it != settlement.judged.cend(); ++it) {
            const detail::IntentLines &lines = *it->lines;
            if (!m_cancelJob || lines.outcome || it->verdict == Verdict::Wait)
                continue;
            if (!lines.sealed && (lines.job || !lines.jobKey.isEmpty()))
                m_cancelJob(lines.jobPrinter, lines.job, lines.jobKey);
            else if (lines.sealed && lines.planned.kind == report::Delivery::Kind::Printed &&
                     (lines.planned.jobId || !lines.jobKey.isEmpty()))
                m_cancelJob(lines.planned.printer, lines.planned.jobId, lines.jobKey);
        }
    // What was written or never left goes; intents still waiting stay.
    for (detail::Settlement &settlement : settlements) {
        int failure = 0;
        settlement.journal->remove(
            [&](const detail::JournalLine &line) {
                if (line.tag == 'L')
                    return written;
                const auto judged = settlement.judged.constFind(line.intent);
                if (judged == settlement.judged.cend())
                    return false; // began after the survey
                switch (judged->verdict) {
                case Verdict::Drop:
                    return true;
                case Verdict::Write:
                case Verdict::WriteUncertain:
                    return written;
                case Verdict::Wait:
                    return false;
                }
                return false;
            },
            &failure, written);
    }
    if (written)
        for (const detail::Settlement &settlement : std::as_const(settlements))
            tellDamaged(settlement);
    m_pendingJournaled = written ? 0 : pending;
    qCDebug(lcSettle) << "settled" << pending << "records," << (written ? "written" : "waiting");
    return written;
}

} // namespace registry
