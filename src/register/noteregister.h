#pragma once
// The register of issued notes. Every print job or saved PDF of notes becomes one record per
// note, never changed or deleted: the note's fourteen texts as printed, its amount and dates,
// where it went and who issued it when.
//
// A delivery is written ahead (Intent): its records go to a journal file and are flushed to
// the disk before the job goes to the spooler or the PDF is renamed into place; its outcome
// follows; then the records are written to the database in one transaction and leave the
// journal. What a run could not finish (killed, the database unreachable) is settled from the
// journal at the next open() or record: delivered intents are written, a job that may have
// reached the spooler without an answer is written marked uncertain, a PDF that never appeared
// is dropped. Every output is journaled by its absolute path. The database is SQLite by default, or one PostgreSQL database shared by several
// desks; both run the same queries, and the schema is one list of migrations run forward.
#include "delivery.h"
#include "notedata.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QSqlError;
class QSqlQuery;

namespace registry {

namespace detail {
class Journal;
struct Settlement;
} // namespace detail

// Where the register lives; read from and written to the program's settings file.
struct Config
{
    enum class Backend { Sqlite, Postgres };
    Backend backend = Backend::Sqlite;
    QString sqlitePath; // empty: defaultSqlitePath()
    QString host;       // empty or a folder: the local Unix socket (peer authentication)
    int port = 5432;
    QString database;
    QString user;        // empty: the desk's login name
    QString journalPath; // empty: next to the SQLite file, or in the data folder for PostgreSQL

    static Config load(QSettings &settings);
    void save(QSettings &settings) const;

    QString databaseFile() const; // the SQLite file (for SQLite)
    QString journalFile() const;
    // Where the journal goes when journalFile() cannot be written (a read-only or full data
    // folder): the user's state folder, $XDG_STATE_HOME/notapromissoria (~/.local/state/...).
    QString fallbackJournalFile() const;
};

// The data folder's register file: QStandardPaths::AppDataLocation/registro.sqlite.
QString defaultSqlitePath();
// For people: "SQLite: /home/ana/.local/share/.../registro.sqlite" or
// "PostgreSQL: banco notas em servidor:5432, usuário ana".
QString describeLocation(const Config &config);
// The same for the register the program's settings file chooses.
QString describeLocation();
// libpq's messages in English whatever the desktop's languages (LANGUAGE may name one libpq is
// translated to): the register reads them to tell why a connection failed. Call at start,
// before any thread.
void keepDriverMessagesUntranslated();
// The next number of the same series: the trailing digits plus one, width kept
// ("0042" -> "0043", "H-4711" -> "H-4712", "99" -> "100"); empty without trailing digits.
QString nextNumber(const QString &number);
// The number a carnê's instalments were numbered from ("NP77-01/12" -> "NP77"; "01/12" ->
// empty); a number that is no instalment as it is.
QString carneBaseNumber(const QString &instalment);
// Lower case without accents, for searching and completing ("Goiás" -> "goias").
QString fold(const QString &text);
// A CPF or CNPJ by its characters alone: letters and digits, folded, without the mask's
// separators and blanks ("11.222.333/0001-81" and "11222333000181 " -> "11222333000181").
QString documentKey(const QString &document);

struct Record
{
    qint64 id = 0;        // 0 while only journaled
    QString uid;          // unique per record, also across desks
    note::Note note;      // issueDate always valid here
    QDateTime recordedAt; // UTC
    QString userName;
    report::Delivery delivery;
    QString firstUid; // for a reprint: the record of the first delivery
    std::optional<qint64> carneId;
    // The job may not have been printed: the spooler's answer never came.
    bool uncertain = false;
};

struct Outcome
{
    QString uid;         // of the last record
    bool stored = false; // written to the database; else queued
    QString error;       // why not, for people
};

// What the list of issued notes shows: a text over number, payee, maker and documents, and a
// period of dates of issue (either end open when invalid).
struct Filter
{
    QString text;
    QDate from;
    QDate to;
    // Only the notes with something left to pay (Open: a balance, or no amount to tell, and
    // neither returned nor cancelled), or with a balance due before `today` (Overdue); their
    // first deliveries.
    enum class Show { All, Open, Overdue };
    Show show = Show::All;
    QDate today = QDate();
};

struct Payee
{
    QString name;
    QString cnpj;
};

struct Maker
{
    QString name;
    QString document;
    QString address;
};

class Register;

// One delivery written ahead (one note, a carnê, a batch), made by Register::intend(): its
// records are journaled before the delivery leaves the program, its outcome after, and then
// the records are written to the database in one transaction, read back from the journal a
// chunk at a time: memory does not grow with the number of notes. Notes may be added a chunk
// at a time. Destroyed without an outcome, the intent stays in the journal as after a kill,
// and is settled at the next start.
class Intent
{
public:
    ~Intent();
    Intent(const Intent &) = delete;
    Intent &operator=(const Intent &) = delete;

    // Journals these notes' records (written once enough have gathered, or at seal()).
    // `reprintOf` (empty, or one record uid per note) links each to the record it reprints.
    bool add(const QList<note::Note> &notes, QString *error = nullptr, const QStringList &reprintOf = {});
    // Writes what is left and flushes everything to the disk: call it just before the
    // delivery leaves. False, with the cause, when nothing could be journaled anywhere.
    bool seal(QString *error = nullptr);
    // For a PDF: the complete temporary file that is about to become it, so that a later
    // start can tell whether the file was put in place.
    bool seal(const report::PendingFile &file, QString *error = nullptr);
    // For a print job, just before the spooler is asked for it on `printer`: journals (flushed)
    // the key the job is to carry there, and returns it, so that a start after a kill before
    // the job's number is journaled finds the job by its key and cancels it. Empty, with the
    // cause, when it could not be journaled.
    QByteArray jobKey(const QString &printer, QString *error = nullptr);
    // For a print job: the spooler created `job` (its printer and id) before its document is
    // sent. Journaled, so that a start after a kill before the seal cancels the job, which
    // would otherwise wait at the spooler for good.
    bool jobCreated(const report::Delivery &job, QString *error = nullptr);
    // For a print job: the delivery as it is about to leave (the spooler's job id and the
    // printer), so that a job whose answer never comes is recorded with them.
    bool seal(const report::Delivery &planned, QString *error = nullptr);
    // The delivery left (the job was accepted, the PDF is in place): journals the outcome
    // and writes the records. Not stored (queued in the journal, with the cause) when the
    // database cannot be written now.
    Outcome delivered(const report::Delivery &delivery);
    // It never left (the spooler refused the job, the PDF was not put in place): its records
    // leave the journal and nothing is recorded.
    void dropped();
    // It may have reached the spooler without an answer: recorded, marked as uncertain.
    Outcome uncertain(const report::Delivery &planned);

    int count() const;
    // The records' uids, in the order added.
    QStringList uids() const;

private:
    friend class Register;
    Intent(Register &owner, const report::Delivery &planned, std::optional<qint64> carneId);
    bool write(const QByteArray &lines, bool sync, QString *error);
    Outcome settle(char tag, const report::Delivery &delivery);
    QString uidAt(int index) const;

    Register &m_owner;
    QByteArray m_id;
    report::Delivery m_planned;
    std::optional<qint64> m_carneId;
    QString m_userName;
    QDate m_today;
    QByteArray m_buffer; // lines not yet written
    int m_count = 0;
    quint32 m_uidBase[4] = {};
    std::shared_ptr<detail::Journal> m_journal; // where its lines went
    qint64 m_firstOffset = -1;                  // of its first line there
    quint64 m_inode = 0;                        // of that journal file then
    bool m_sealed = false;
    bool m_settled = false;
};

class Register : public QObject
{
    Q_OBJECT
public:
    explicit Register(Config config, QObject *parent = nullptr);
    ~Register() override;

    const Config &config() const { return m_config; }

    // Connects, migrates the schema forward and settles what the journals still hold. False
    // when the database cannot be reached now; recording still works (journaled).
    bool open(QString *error = nullptr);
    bool isOpen() const;
    int schemaVersion() const;

    // One record for one delivery of `note` that already left. A delivery with sequence > 1
    // is linked to the record of the preview's first delivery; `reprintOf` (a record's uid)
    // links it instead.
    Outcome record(const note::Note &note, const report::Delivery &delivery,
                   std::optional<qint64> carneId = std::nullopt, const QString &reprintOf = QString());
    // One record per note of one delivery of many that already left (a batch, a carnê): one
    // journal write and one transaction for all. When nothing can be journaled the records
    // wait in memory (unjournaled()) until the database takes them.
    QList<Outcome> recordAll(const QList<note::Note> &notes, const report::Delivery &delivery,
                             std::optional<qint64> carneId = std::nullopt, const QStringList &reprintOf = {});

    // Starts a delivery written ahead (see Intent); null, with the cause, when no journal can
    // be written: nothing should then leave unrecorded without the user's consent.
    std::unique_ptr<Intent> intend(const report::Delivery &planned,
                                   std::optional<qint64> carneId = std::nullopt, QString *error = nullptr);

    // Records of deliveries that left but are not in the database yet.
    int pending() const { return m_pendingJournaled + int(m_unjournaled.size()); }
    // Those of them kept only in memory: lost when the program ends.
    int unjournaled() const { return int(m_unjournaled.size()); }
    // Writes what is waiting; false (with the cause) while the database is unreachable.
    bool flush(QString *error = nullptr);
    // What people must hear about the journals since the last call, one sentence each: lines
    // that could not be read (how many records of which delivery, and the side file keeping
    // them), a journal that is not the user's own file. The window shows them, the command
    // line prints them on standard error.
    QStringList takeNotices();

    // The words of a search text that a search looks for: the first kMaxSearchWords.
    static constexpr int kMaxSearchWords = 10;
    static QStringList searchWords(const QString &text, bool *cut = nullptr);
    // Newest first.
    QList<Record> search(const Filter &filter, int limit = 1000);
    // The amounts of the matching notes, each note once: a reprint adds nothing.
    qint64 totalCents(const Filter &filter);
    // The matching records (reprints too) and their total, in one reading.
    struct Count
    {
        qint64 records = 0;
        qint64 cents = 0;
    };
    Count count(const Filter &filter);
    // The same on a connection of its own, made when the function is called and closed
    // before it returns: for another thread, while this one lists. Empty when that
    // connection or its query fails.
    std::function<std::optional<Count>()> countApart(const Filter &filter) const;
    // What is open and what of it is overdue on `today` among the matching notes, each note
    // once (by its first delivery), in cents.
    struct Dues
    {
        qint64 open = 0;
        qint64 overdue = 0;
    };
    Dues dues(const Filter &filter, const QDate &today);
    std::optional<Record> byUid(const QString &uid);
    // The query behind search(), for a view: SELECT of the listed columns (id first, uid
    // last) with the filter's values bound, ordered by `orderColumn` (index into columns()),
    // at most `limit` rows.
    static const QStringList &columns();
    static constexpr int kListLimit = 1000;
    bool prepareList(QSqlQuery &query, const Filter &filter, int orderColumn, bool descending,
                     int limit = kListLimit);

    // The pre-print question's lines: an earlier record with this number for this payee
    // document, whatever its mask ("A nota nº 4711 já foi emitida em 12/03/2027 para …;
    // imprimir assim mesmo?").
    QStringList duplicateLines(const note::Note &note);

    // Known payees and makers, most recent first, one per folded name and document.
    QList<Payee> payees(int limit = 5000);
    QList<Maker> makers(int limit = 5000);
    // Guarantors of the newest `limit` notes, most recent first, one per folded name.
    QList<note::Guarantor> guarantors(int limit = 5000);
    // The number the next note follows: the latest record's, or for a carnê the number its
    // instalments were numbered from ("NP77-12/12" -> "NP77"); empty when there is none.
    QString lastNumber();

    QSqlDatabase database() const;

    // Lets tests stop the process between the steps of a delivery (Checked: the SQLite
    // files checked, not yet opened by SQLite).
    enum class Stage { Checked, Sealed, Delivered, Inserted };
    void setStageHook(std::function<void(Stage)> hook) { m_stageHook = std::move(hook); }
    // Cancels a print job at the spooler if it waits there without its document: settlement
    // calls it for the job of every print a run that ended left without an outcome, by its
    // number when that was journaled (else 0) and by the key it carries (Intent::jobKey; else
    // empty). None set: such a job is only forgotten.
    void setJobCanceller(std::function<void(const QString &printer, int job, const QByteArray &key)> cancel)
    {
        m_cancelJob = std::move(cancel);
    }
    // Milliseconds between attempts to write what waits (default 10 s).
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }

signals:
    // Records could not be written to the database (the delivery already happened).
    void failed(const QString &cause);
    // What waited has been written after a failure.
    void recovered();

private:
    friend class Intent;
    // store.cpp, schema.cpp
    bool connectDatabase(QString *error);
    bool migrate(QString *error);
    bool ensureOwnership(QSqlQuery &query, QString *owner, QString *error);
    void dropConnection();
    QString describe(const QSqlError &error) const;
    // The cause of a connection to PostgreSQL that finds no server at its address.
    QString noServerCause() const;
    bool reachable(QString *error);
    // Runs `work` in one write transaction (again on a fresh connection once, for a server
    // restarted since).
    bool transaction(const std::function<bool(QString *)> &work, QString *error);
    bool writeRows(const QList<Record> &records, QString *error);
    // settle.cpp, intent.cpp
    std::shared_ptr<detail::Journal> journal(bool fallback);
    bool settleJournals(QString *error);
    bool writeSettlement(detail::Settlement &settlement, QString *error);
    void tellDamaged(const detail::Settlement &settlement);
    bool writeIntent(Intent &intent, bool uncertain, QString *error);
    void noteFailure(const QString &cause);
    // search.cpp: whether searches may read SQLite's trigram index
    bool hasTrigramIndex() const;

    Config m_config;
    QString m_connection;
    bool m_open = false;
    int m_version = 0;
    std::shared_ptr<detail::Journal> m_primary;
    std::shared_ptr<detail::Journal> m_fallback;
    int m_pendingJournaled = 0;
    QList<Record> m_unjournaled;
    QString m_firstUid; // of the current preview's first delivery
    QTimer m_retry;
    bool m_failing = false;
    bool m_recording = false;    // writing a delivery's records: no waiting on a server that just failed
    QElapsedTimer m_lastAttempt; // of a failed write; a record right after it does not wait again
    QString m_lastCause;
    QStringList m_notices;
    std::function<void(Stage)> m_stageHook;
    std::function<void(const QString &, int, const QByteArray &)> m_cancelJob;
    std::unique_ptr<QSqlQuery> m_duplicates; // duplicateLines()'s statement, prepared once per connection
};

} // namespace registry
