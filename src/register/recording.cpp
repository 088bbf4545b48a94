// The register's side of a delivery written ahead: starting one where a journal takes it,
// writing its records read back from the journal in one transaction, and recording a
// delivery that already left (sealed and delivered in one flushed write).
#include "codec.h"
#include "journal.h"
#include "noteregister.h"
#include "recording.h"
#include "texts.h"

#include "privatefiles.h"
#include "rtl/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUuid>

#include <cerrno>
#include <cstring>

// Turns a delivery's journal lines into rows of the register and tells people why when that fails.
// A caller either gets an intent from intend() and has writeIntent() store it later, or hands
// recordAll() a delivery that already left, which seals and settles the intent itself before going
// through the same writeIntent(). The journal lines are removed only after the transaction has
// succeeded, so a failed database leaves them for another attempt. When no journal takes the
// records, recordAll() queues them in memory and tries the database at once.
Q_LOGGING_CATEGORY(lcRecording, "notapromissoria.register.recording", QtWarningMsg)

namespace registry {

namespace detail {

// The error is an errno value or kForeignFile. A foreign file is named by its own path, the other
// causes by the journal's folder. Zero carries no system message, so it gets the unknown cause.
QString journalCause(const Journal &journal, int error)
{
    const QString folder = QDir::toNativeSeparators(journal.folder());
    switch (error) {
    case privatefiles::kForeignFile:
        return texts::registerCauseForeign.arg(QDir::toNativeSeparators(journal.path()));
    case EROFS:
    case EACCES:
    case EPERM:
        return texts::registerCauseReadOnly.arg(folder);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return texts::registerCauseDiskFullIn.arg(folder);
    default:
        return texts::registerCauseJournal.arg(folder, error ? QString::fromLocal8Bit(std::strerror(error))
                                                             : texts::registerCauseUnknown);
    }
}

report::Delivery withAbsoluteOutput(report::Delivery delivery)
{
    // The stdout name stands for a stream, not a file, so it must not gain a folder. With /work as
    // the working folder, nota.pdf becomes /work/nota.pdf.
    if (delivery.kind == report::Delivery::Kind::SavedPdf && !delivery.fileName.isEmpty() &&
        delivery.fileName != texts::cliStdoutName && QDir::isRelativePath(delivery.fileName))
        delivery.fileName = QFileInfo(delivery.fileName).absoluteFilePath();
    if (!delivery.pending.path.isEmpty() && QDir::isRelativePath(delivery.pending.path))
        delivery.pending.path = QFileInfo(delivery.pending.path).absoluteFilePath();
    return delivery;
}

QString describeDelivery(const report::Delivery &delivery)
{
    if (delivery.kind == report::Delivery::Kind::SavedPdf)
        return QDir::toNativeSeparators(delivery.fileName);
    // Job 42 on printer Office reads Office-42; a job id of 0 leaves the printer's name alone.
    return delivery.jobId ? delivery.printer + u'-' + QString::number(delivery.jobId) : delivery.printer;
}

} // namespace detail

std::unique_ptr<Intent> Register::intend(const report::Delivery &planned, std::optional<qint64> carneId,
                                         QString *error)
{
    // Truthful from the start: a journal must take it now.
    QStringList causes;
    // The ordinary journal is tried first, then the fallback, and the first that opens ends the
    // loop. The error is filled in only when both refuse, with the two causes joined.
    for (const bool fallback : {false, true}) {
        int failure = 0;
        const std::shared_ptr<detail::Journal> journal = this->journal(fallback);
        if (journal->open(&failure))
            return std::unique_ptr<Intent>(new Intent(*this, planned, carneId));
        causes << detail::journalCause(*journal, failure);
    }
    if (error)
        *error = causes.join(QStringLiteral(" e "));
    return nullptr;
}

bool Register::writeIntent(Intent &intent, bool uncertain, QString *error)
{
    // Taken once, so all rows of the intent carry the same time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int seen = 0;
    const auto work = [&](QString *error) {
        QList<Record> chunk;
        bool ok = true;
        // The counter lives outside the lambda, so it restarts here with each run of the work.
        seen = 0;
        const bool read = intent.m_journal->read(
            [&](const detail::JournalLine &line) {
                // Returning true goes on to the next line: the journal can also hold other intents
                // and other kinds of line.
                if (line.tag != 'R' || line.intent != intent.m_id)
                    return true;
                if (seen >= intent.m_count)
                    return false; // never more than it journaled
                Record record;
                // An unreadable record is passed over without being counted, which is how the
                // shortfall shows up after the transaction.
                if (!detail::readRecordJson(QJsonDocument::fromJson(line.body).object(), record))
                    return true;
                // These values belong to the delivery as a whole, so they come from the intent and
                // not from the line.
                record.recordedAt = now;
                record.userName = intent.m_userName;
                record.delivery = intent.m_planned;
                record.carneId = intent.m_carneId;
                record.uncertain = uncertain;
                chunk << record;
                ++seen;
                if (chunk.size() >= detail::kChunkRecords) {
                    ok = writeRows(chunk, error);
                    chunk.clear();
                }
                return ok;
            },
            intent.m_firstOffset, intent.m_inode);
        // A cause already given by writeRows() is more precise and is kept.
        if (!read && error && error->isEmpty())
            *error = detail::journalCause(*intent.m_journal, errno);
        // Writes the remainder below a full chunk: 1200 records go as 500 and 500 inside the
        // reader, then 200 here. A failed chunk or read makes the work fail without this last
        // write.
        return ok && read && writeRows(chunk, error);
    };
    QString cause;
    m_recording = true;
    const bool written = transaction(work, &cause);
    m_recording = false;
    if (!written) {
        if (cause.isEmpty())
            cause = texts::registerCauseUnknown;
        // The outcome stays in the journal, flushed, for the next attempt.
        int failure = 0;
        intent.m_journal->sync(&failure);
        // Counted as waiting, so that the next intent written successfully triggers a flush().
        m_pendingJournaled += intent.m_count;
        noteFailure(cause);
        if (error)
            *error = cause;
        emit failed(cause);
        return false;
    }
    // With 12 records journaled and 11 readable, one is missing; the 11 are stored all the same
    // and a notice names the side file.
    if (seen < intent.m_count) {
        const int missing = intent.m_count - seen;
        m_notices << (missing == 1 ? texts::registerDamagedOne : texts::registerDamagedMany.arg(missing))
                         .arg(detail::describeDelivery(intent.m_planned),
                              QDir::toNativeSeparators(intent.m_journal->damagedFile()));
    }
    // Removal must follow the commit: a stop between the two leaves the lines in the journal,
    // whereas the other order could lose the records.
    int failure = 0;
    // Its own damaged lines were told: they go to the side file with any others.
    intent.m_journal->remove([&](const detail::JournalLine &line) { return line.intent == intent.m_id; },
                             &failure, seen < intent.m_count);
    // The next record also writes what an earlier run or failure left.
    if (m_failing || m_pendingJournaled > 0)
        flush();
    return true;
}

QList<Outcome> Register::recordAll(const QList<note::Note> &notes, const report::Delivery &delivery,
                                   std::optional<qint64> carneId, const QStringList &reprintOf)
{
    QList<Outcome> outcomes;
    // Also guarantees that front() further down has an outcome to return.
    if (notes.isEmpty())
        return outcomes;
    QString cause;
    std::unique_ptr<Intent> intent = intend(delivery, carneId, &cause);
    if (intent && intent->add(notes, &cause, reprintOf)) {
        // It left already: sealed with its outcome in one flushed write.
        report::Delivery final = delivery;
        final.pending = {};
        // The seal goes before the outcome in the buffer, and its count is what writeIntent()
        // later measures the readable records against.
        intent->m_buffer += detail::journalLine('S', intent->m_id,
                                                "{\"count\":" + QByteArray::number(intent->m_count) +
                                                    ",\"planned\":" + detail::deliveryJson(final) + '}');
        intent->m_buffer += detail::journalLine('D', intent->m_id,
                                                detail::deliveryJson(final, QDateTime::currentDateTimeUtc()));
        if (intent->write(intent->m_buffer, true, &cause)) {
            intent->m_buffer.clear();
            intent->m_sealed = intent->m_settled = true;
            // Must precede writeIntent(), which copies the planned delivery into the rows.
            intent->m_planned = final;
            if (m_stageHook) {
                m_stageHook(Stage::Sealed);
                m_stageHook(Stage::Delivered);
            }
            Outcome all;
            // One transaction covers the batch, so its notes share one result. On failure
            // writeIntent() has already emitted failed(), hence no signal here.
            all.stored = writeIntent(*intent, false, &all.error);
            for (const QString &uid : intent->uids())
                outcomes << Outcome{uid, all.stored, all.error};
            return outcomes;
        }
    }
    // No journal takes it: it waits in memory, and is lost if the program ends first.
    const QStringList uids = intent ? intent->uids() : QStringList();
    const QString journalFailure =
        texts::registerJournalFailed.arg(QDir::toNativeSeparators(m_config.journalFile()), cause);
    if (intent)
        intent->m_settled = true;
    const QDate today = rtl::today();
    for (qsizetype i = 0; i < notes.size(); ++i) {
        Record record;
        // Keeps the uid the intent gave the note, if it got that far; otherwise makes a new one.
        record.uid = uids.value(i, QUuid::createUuid().toString(QUuid::WithoutBraces));
        record.note = notes[i];
        if (!record.note.issueDate.isValid())
            record.note.issueDate = today;
        record.recordedAt = QDateTime::currentDateTimeUtc();
        record.userName = detail::loginName();
        record.delivery = delivery;
        record.delivery.pending = {};
        record.carneId = carneId;
        // An explicit reprint wins. Otherwise a first delivery with uid A leaves this empty and
        // remembers A, and a delivery with sequence 2 then points back to A.
        record.firstUid = reprintOf.value(i);
        if (record.firstUid.isEmpty() && delivery.sequence > 1)
            record.firstUid = m_firstUid;
        else if (record.firstUid.isEmpty())
            m_firstUid = record.uid;
        m_unjournaled << record;
        outcomes << Outcome{record.uid, false, QString()};
    }
    QString dbCause;
    m_recording = true;
    // Stores the queued records; the journal's failure is reported only if this fails too, since
    // the notes are then held in memory alone.
    const bool stored = flush(&dbCause);
    m_recording = false;
    for (Outcome &outcome : outcomes) {
        outcome.stored = stored;
        if (!stored)
            outcome.error = dbCause + journalFailure;
    }
    if (!stored)
        emit failed(outcomes.front().error);
    return outcomes;
}

Outcome Register::record(const note::Note &note, const report::Delivery &delivery,
                         std::optional<qint64> carneId, const QString &reprintOf)
{
    // A list of one note yields one outcome, so front() is valid.
    return recordAll({note}, delivery, carneId, reprintOf.isEmpty() ? QStringList() : QStringList{reprintOf})
        .front();
}

} // namespace registry
