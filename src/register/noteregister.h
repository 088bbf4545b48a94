#pragma once
// The register of issued notes. Every accepted print job or saved PDF of a note becomes one
// record, never changed or deleted: the note's fourteen texts as printed, its amount and
// dates, where it went and who issued it when. record() first appends the record to a small
// journal file (fsync'd) and then writes it to the database in one transaction; when the
// database cannot be written the record stays queued in memory and in the journal, and is
// written by flush() (on a timer, at the next record and at the next open()). The database
// is SQLite by default, or one PostgreSQL database shared by several desks; both run the same
// queries (PostgreSQL writes many rows per statement), and the schema is one list of
// migrations run forward.
#include "notedata.h"
#include "delivery.h"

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
class QSqlQuery;

namespace registry {

// Where the register lives; read from and written to the program's settings file.
struct Config
{
    enum class Backend { Sqlite, Postgres };
    Backend backend = Backend::Sqlite;
    QString sqlitePath; // empty: defaultSqlitePath()
    QString host;       // empty or a folder: the local Unix socket (peer authentication)
    int port = 5432;
    QString database;
    QString user;       // empty: the desk's login name
    QString journalPath; // empty: next to the SQLite file, or in the data folder for PostgreSQL

    static Config load(QSettings &settings);
    void save(QSettings &settings) const;

    QString databaseFile() const; // the SQLite file (for SQLite)
    QString journalFile() const;
};

// The data folder's register file: QStandardPaths::AppDataLocation/registro.sqlite.
QString defaultSqlitePath();
// For people: "SQLite: /home/ana/.local/share/.../registro.sqlite" or
// "PostgreSQL: banco notas em servidor:5432, usuário ana".
QString describeLocation(const Config &config);
// The same for the register the program's settings file chooses.
QString describeLocation();
// The next number of the same series: the trailing digits plus one, width kept
// ("0042" -> "0043", "H-4711" -> "H-4712", "99" -> "100"); empty without trailing digits.
QString nextNumber(const QString &number);
// Lower case without accents, for searching and completing ("Goiás" -> "goias").
QString fold(const QString &text);

struct Record
{
    qint64 id = 0;       // 0 while only queued
    QString uid;         // unique per record, also across desks
    note::Note note;     // issueDate always valid here
    QDateTime recordedAt; // UTC
    QString userName;
    report::Delivery delivery;
    QString firstUid;    // for a reprint: the record of the first delivery
    std::optional<qint64> carneId;
};

struct Outcome
{
    QString uid;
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
// the records are written to the database in one transaction. Notes may be added a chunk at
// a time. Destroyed without an outcome, the intent stays in the journal as after a kill, and
// is settled at the next start.
class Intent
{
public:
    ~Intent();
    Intent(const Intent &) = delete;
    Intent &operator=(const Intent &) = delete;

    // Journals these notes' records. `reprintOf` (empty, or one record uid per note) links
    // each to the record it reprints.
    bool add(const QList<note::Note> &notes, QString *error = nullptr, const QStringList &reprintOf = {});
    // Flushes everything added to the disk: call it just before the delivery leaves.
    bool seal(QString *error = nullptr);
    // The delivery left (the job was accepted, the PDF is in place): journals the outcome
    // and writes the records. Not stored (queued, with the cause) when the database cannot
    // be written now.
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
    Register &m_owner;
    report::Delivery m_planned;
    std::optional<qint64> m_carneId;
    QList<note::Note> m_notes;
    QStringList m_reprintOf;
    QStringList m_uids;
    bool m_settled = false;
};

class Register : public QObject
{
    Q_OBJECT
public:
    explicit Register(Config config, QObject *parent = nullptr);
    ~Register() override;

    const Config &config() const { return m_config; }

    // Connects, migrates the schema forward and writes what the journal still holds. False
    // when the database cannot be reached now; recording still works (queued).
    bool open(QString *error = nullptr);
    bool isOpen() const;
    int schemaVersion() const;

    // One record for one delivery of `note`. A delivery with sequence > 1 is linked to the
    // record of the preview's first delivery; `reprintOf` (a record's uid) links it instead.
    Outcome record(const note::Note &note, const report::Delivery &delivery,
                   std::optional<qint64> carneId = std::nullopt, const QString &reprintOf = QString());
    // One record per note of one delivery of many (a batch, a carnê): one journal write and
    // one transaction for all, so a thousand notes take about as long as one.
    QList<Outcome> recordAll(const QList<note::Note> &notes, const report::Delivery &delivery,
                             std::optional<qint64> carneId = std::nullopt);

    // Starts a delivery written ahead (see Intent); null, with the cause, when the journal
    // cannot be written: nothing should then leave unrecorded without the user's consent.
    std::unique_ptr<Intent> intend(const report::Delivery &planned, std::optional<qint64> carneId = std::nullopt,
                                   QString *error = nullptr);

    // Records not yet in the database.
    int pending() const { return int(m_queue.size()); }
    // Writes the queued records; false (with the cause) while the database is unreachable.
    bool flush(QString *error = nullptr);

    // Newest first.
    QList<Record> search(const Filter &filter, int limit = 1000);
    qint64 totalCents(const Filter &filter);
    std::optional<Record> byUid(const QString &uid);
    // The query behind search(), for a view: SELECT of the listed columns (id first, uid
    // last) with the filter's values bound, ordered by `orderColumn` (index into columns()),
    // at most `limit` rows.
    static const QStringList &columns();
    static constexpr int kListLimit = 1000;
    bool prepareList(QSqlQuery &query, const Filter &filter, int orderColumn, bool descending,
                     int limit = kListLimit);

    // The pre-print question's lines: an earlier record with this number for this payee
    // document ("A nota nº 4711 já foi emitida em 12/03/2027 para …; imprimir assim mesmo?").
    QStringList duplicateLines(const note::Note &note);

    // Known payees and makers, most recent first, one per folded name and document.
    QList<Payee> payees(int limit = 5000);
    QList<Maker> makers(int limit = 5000);
    // The number of the latest record, or empty.
    QString lastNumber();

    QSqlDatabase database() const;

    // Lets tests stop the process between the steps of a record.
    enum class Stage { Journaled, Inserted };
    void setStageHook(std::function<void(Stage)> hook) { m_stageHook = std::move(hook); }
    // Seconds between attempts to write queued records (default 10).
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }

signals:
    // A record could not be written to the database (the print already happened).
    void failed(const QString &cause);
    // The queue has been written after a failure.
    void recovered();

private:
    friend class Intent;
    bool connectDatabase(QString *error);
    bool migrate(QString *error);
    Record newRecord(const note::Note &note, const report::Delivery &delivery, std::optional<qint64> carneId,
                     const QString &reprintOf, const QString &userName, const QDate &today);
    QList<Outcome> enqueue(const QList<Record> &records);
    bool insert(const Record &record, QString *error);
    bool insertRows(const QList<const Record *> &records, QString *error);
    bool insertAll(QString *error);
    bool exists(const QString &uid);
    bool appendJournal(const QByteArray &line, bool sync, QString *error);
    void replayJournal();
    void compactJournal();
    void dropConnection();
    QString describe(const class QSqlError &error) const;

    Config m_config;
    QString m_connection;
    bool m_open = false;
    int m_version = 0;
    QList<Record> m_queue;
    QString m_firstUid; // of the current preview's first delivery
    QTimer m_retry;
    bool m_failing = false;
    QElapsedTimer m_lastAttempt; // of a failed write; a record right after it does not wait again
    QString m_lastCause;
    std::function<void(Stage)> m_stageHook;
    std::unique_ptr<QSqlQuery> m_duplicates; // duplicateLines()'s statement, prepared once per connection
};

} // namespace registry
