#include "noteregister.h"

#include "appsettings.h"
#include "rtl/clock.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace registry {

namespace {

const QString kGroup = QStringLiteral("register");

// The schema, one step per version, run forward in one transaction each. `%ID%` (a generated
// key) and `%KEY%` (a given one) are the only words that differ between the two databases.
struct Migration
{
    int version;
    QStringList statements;
};

const QList<Migration> &migrations()
{
    static const QList<Migration> list = {
        {1,
         {QStringLiteral("CREATE TABLE notes ("
                         "id %ID%, uid VARCHAR(40) NOT NULL UNIQUE, recorded_at VARCHAR(30) NOT NULL, "
                         "user_name TEXT NOT NULL, numero TEXT NOT NULL, vencimento TEXT NOT NULL, "
                         "vencimento2 TEXT NOT NULL, cidade TEXT NOT NULL, cidade2 TEXT NOT NULL, "
                         "estado TEXT NOT NULL, estado2 TEXT NOT NULL, emissor TEXT NOT NULL, "
                         "cnpj TEXT NOT NULL, emitente TEXT NOT NULL, cpf TEXT NOT NULL, "
                         "extenso TEXT NOT NULL, endereco TEXT NOT NULL, valor TEXT NOT NULL, "
                         "cents BIGINT NOT NULL, due_date VARCHAR(10), issue_date VARCHAR(10) NOT NULL, "
                         "kind VARCHAR(10) NOT NULL, printer TEXT, copies INTEGER NOT NULL, "
                         "job_id INTEGER NOT NULL, file_name TEXT, sequence INTEGER NOT NULL, "
                         "first_uid VARCHAR(40), carne_id BIGINT, search TEXT NOT NULL)"),
          QStringLiteral("CREATE INDEX notes_issue_date ON notes (issue_date)"),
          QStringLiteral("CREATE INDEX notes_payee_number ON notes (cnpj, numero)")}},
        // What a search reads, apart from the wide rows: the list and its total scan this
        // and fetch only the rows shown.
        {2,
         {QStringLiteral("CREATE TABLE note_search (id %KEY%, search TEXT NOT NULL, "
                         "issue_date VARCHAR(10) NOT NULL, cents BIGINT NOT NULL)"),
          QStringLiteral("INSERT INTO note_search (id, search, issue_date, cents) "
                         "SELECT id, search, issue_date, cents FROM notes"),
          QStringLiteral("CREATE INDEX note_search_issue_date ON note_search (issue_date)")}},
    };
    return list;
}

// PostgreSQL only, and no part of the schema's version: a trigram index that lets a search's
// LIKE '%word%' read the matching rows instead of every row of note_search. Tried at every
// connection while it is missing, in a savepoint of its own, so that a server that refuses the
// extension or the index (a user without the CREATE right on the database or who does not own
// the table, a server without pg_trgm) keeps a working register that scans the table, and one
// where the right was granted later gets the index at its next connection.
const QString kTrigramIndex = QStringLiteral("note_search_trgm");

const QStringList &trigramStatements()
{
    static const QStringList list = {
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
        QStringLiteral("CREATE INDEX ") + kTrigramIndex +
            QStringLiteral(" ON note_search USING gin (search gin_trgm_ops)"),
        // The planner weighs the index against reading the newest rows in order by the
        // statistics: a register upgraded with many records has them at once.
        QStringLiteral("ANALYZE note_search")};
    return list;
}

const QStringList kNoteColumns = {
    QStringLiteral("numero"),  QStringLiteral("vencimento"), QStringLiteral("vencimento2"),
    QStringLiteral("cidade"),  QStringLiteral("cidade2"),    QStringLiteral("estado"),
    QStringLiteral("estado2"), QStringLiteral("emissor"),    QStringLiteral("cnpj"),
    QStringLiteral("emitente"), QStringLiteral("cpf"),       QStringLiteral("extenso"),
    QStringLiteral("endereco"), QStringLiteral("valor")};

// The text of kNoteColumns[index], of a note or of a const note.
template <typename Note> auto &noteText(Note &note, int index)
{
    decltype(&note.numero) fields[] = {&note.numero,   &note.vencimento, &note.vencimento2, &note.cidade,
                                       &note.cidade2,  &note.estado,     &note.estado2,     &note.emissor,
                                       &note.cnpj,     &note.emitente,   &note.cpf,         &note.extenso,
                                       &note.endereco, &note.valor};
    return *fields[index];
}

const QStringList kOtherColumns = {
    QStringLiteral("uid"),       QStringLiteral("recorded_at"), QStringLiteral("user_name"),
    QStringLiteral("cents"),     QStringLiteral("due_date"),    QStringLiteral("issue_date"),
    QStringLiteral("kind"),      QStringLiteral("printer"),     QStringLiteral("copies"),
    QStringLiteral("job_id"),    QStringLiteral("file_name"),   QStringLiteral("sequence"),
    QStringLiteral("first_uid"), QStringLiteral("carne_id"),    QStringLiteral("search")};

const QString &allColumns()
{
    static const QString list = QStringList(kNoteColumns + kOtherColumns).join(u", ");
    return list;
}

const int kColumnCount = int(kNoteColumns.size() + kOtherColumns.size());

void putDigits(char16_t *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char16_t(u'0' + value % 10);
}

// Qt's ISO texts of dates and times, digit by digit: its formatter costs more than a row.
QString isoDate(const QDate &date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 0 || year > 9999)
        return date.toString(Qt::ISODate);
    char16_t text[10] = {0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0};
    putDigits(text, year, 4);
    putDigits(text + 5, month, 2);
    putDigits(text + 8, day, 2);
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString isoTime(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QTime clock = utc.time();
    QString text = isoDate(utc.date());
    if (text.size() != 10 || !clock.isValid())
        return utc.toString(Qt::ISODateWithMs);
    char16_t rest[14] = {u'T', 0, 0, u':', 0, 0, u':', 0, 0, u'.', 0, 0, 0, u'Z'};
    putDigits(rest + 1, clock.hour(), 2);
    putDigits(rest + 4, clock.minute(), 2);
    putDigits(rest + 7, clock.second(), 2);
    putDigits(rest + 10, clock.msec(), 3);
    return text.append(reinterpret_cast<const QChar *>(rest), 14);
}

QString loginName()
{
    for (const char *name : {"USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    if (const passwd *entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(geteuid());
}

QString digits(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

QString searchText(const note::Note &note)
{
    return fold(QStringList{note.numero, note.emissor, note.emitente, note.cnpj, note.cpf, digits(note.cnpj),
                            digits(note.cpf)}
                    .join(u' '));
}

// Qt binds a null QString as NULL: a text column gets an empty text instead.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant nullable(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// A JSON string, as QJsonDocument reads it back.
void appendJson(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    const auto plain = [](char c) { return uchar(c) >= 0x20 && c != '"' && c != '\\'; };
    if (std::all_of(utf8.cbegin(), utf8.cend(), plain)) {
        out += utf8;
    } else {
        for (const char c : utf8) {
            if (plain(c)) {
                out += c;
                continue;
            }
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hex[uchar(c) >> 4];
                out += hex[uchar(c) & 15];
            }
        }
    }
    out += '"';
}

void appendField(QByteArray &out, const char *key, const QString &text)
{
    out += key;
    appendJson(out, text);
}

void appendField(QByteArray &out, const char *key, qint64 number)
{
    out += key;
    out += QByteArray::number(number);
}

// A record's journal line (without the line end), written by hand: QJsonObject costs more
// than the record's database rows. The uid comes first, so that reading the journal finds
// it without parsing the rest.
QByteArray journalLine(const Record &record)
{
    static const QByteArrayList noteKeys = [] {
        QByteArrayList keys;
        for (const QString &column : kNoteColumns)
            keys << ",\"" + column.toLatin1() + "\":";
        keys.front().remove(0, 1);
        return keys;
    }();
    QByteArray out;
    out.reserve(1024);
    appendField(out, "{\"uid\":", record.uid);
    appendField(out, ",\"at\":", isoTime(record.recordedAt));
    appendField(out, ",\"user\":", record.userName);
    out += ",\"note\":{";
    for (int i = 0; i < kNoteColumns.size(); ++i)
        appendField(out, noteKeys[i].constData(), noteText(record.note, i));
    appendField(out, ",\"cents\":", record.note.cents);
    appendField(out, ",\"due\":", isoDate(record.note.dueDate));
    appendField(out, ",\"issue\":", isoDate(record.note.issueDate));
    out += record.delivery.kind == report::Delivery::Kind::SavedPdf ? "},\"pdf\":true" : "},\"pdf\":false";
    appendField(out, ",\"printer\":", record.delivery.printer);
    appendField(out, ",\"copies\":", record.delivery.copies);
    appendField(out, ",\"job\":", record.delivery.jobId);
    appendField(out, ",\"file\":", record.delivery.fileName);
    appendField(out, ",\"seq\":", record.delivery.sequence);
    appendField(out, ",\"first\":", record.firstUid);
    if (record.carneId)
        appendField(out, ",\"carne\":", *record.carneId);
    out += '}';
    return out;
}

// {"done":uid}: the record is in the database.
QByteArray doneLine(const QString &uid)
{
    QByteArray out;
    appendField(out, "{\"done\":", uid);
    out += '}';
    return out;
}

std::optional<Record> fromJson(const QJsonObject &line)
{
    Record record;
    record.uid = line.value(QStringLiteral("uid")).toString();
    if (record.uid.isEmpty())
        return std::nullopt;
    record.recordedAt = QDateTime::fromString(line.value(QStringLiteral("at")).toString(), Qt::ISODateWithMs);
    record.userName = line.value(QStringLiteral("user")).toString();
    const QJsonObject note = line.value(QStringLiteral("note")).toObject();
    for (int i = 0; i < kNoteColumns.size(); ++i)
        noteText(record.note, i) = note.value(kNoteColumns[i]).toString();
    record.note.cents = qint64(note.value(QStringLiteral("cents")).toDouble(-1));
    record.note.dueDate = QDate::fromString(note.value(QStringLiteral("due")).toString(), Qt::ISODate);
    record.note.issueDate = QDate::fromString(note.value(QStringLiteral("issue")).toString(), Qt::ISODate);
    record.delivery.kind = line.value(QStringLiteral("pdf")).toBool() ? report::Delivery::Kind::SavedPdf
                                                                      : report::Delivery::Kind::Printed;
    record.delivery.printer = line.value(QStringLiteral("printer")).toString();
    record.delivery.copies = line.value(QStringLiteral("copies")).toInt(1);
    record.delivery.jobId = line.value(QStringLiteral("job")).toInt();
    record.delivery.fileName = line.value(QStringLiteral("file")).toString();
    record.delivery.sequence = line.value(QStringLiteral("seq")).toInt(1);
    record.firstUid = line.value(QStringLiteral("first")).toString();
    if (line.contains(QStringLiteral("carne")))
        record.carneId = qint64(line.value(QStringLiteral("carne")).toDouble());
    return record;
}

Record fromQuery(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    Record record;
    record.id = row.value(QStringLiteral("id")).toLongLong();
    for (int i = 0; i < kNoteColumns.size(); ++i)
        noteText(record.note, i) = row.value(kNoteColumns[i]).toString();
    record.uid = row.value(QStringLiteral("uid")).toString();
    record.recordedAt = QDateTime::fromString(row.value(QStringLiteral("recorded_at")).toString(), Qt::ISODateWithMs);
    record.userName = row.value(QStringLiteral("user_name")).toString();
    record.note.cents = row.value(QStringLiteral("cents")).toLongLong();
    record.note.dueDate = QDate::fromString(row.value(QStringLiteral("due_date")).toString(), Qt::ISODate);
    record.note.issueDate = QDate::fromString(row.value(QStringLiteral("issue_date")).toString(), Qt::ISODate);
    record.delivery.kind = row.value(QStringLiteral("kind")).toString() == u"pdf"
                               ? report::Delivery::Kind::SavedPdf
                               : report::Delivery::Kind::Printed;
    record.delivery.printer = row.value(QStringLiteral("printer")).toString();
    record.delivery.copies = row.value(QStringLiteral("copies")).toInt();
    record.delivery.jobId = row.value(QStringLiteral("job_id")).toInt();
    record.delivery.fileName = row.value(QStringLiteral("file_name")).toString();
    record.delivery.sequence = row.value(QStringLiteral("sequence")).toInt();
    record.firstUid = row.value(QStringLiteral("first_uid")).toString();
    const QVariant carne = row.value(QStringLiteral("carne_id"));
    if (!carne.isNull())
        record.carneId = carne.toLongLong();
    return record;
}

// WHERE clause of a filter and its values, in binding order.
QString whereClause(const Filter &filter, QVariantList &values)
{
    QStringList terms;
    for (const QString &word : fold(filter.text).split(u' ', Qt::SkipEmptyParts)) {
        QString pattern = word;
        pattern.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        terms << QStringLiteral("search LIKE ? ESCAPE '\\'");
        values << QVariant(u'%' + pattern + u'%');
    }
    if (filter.from.isValid()) {
        terms << QStringLiteral("issue_date >= ?");
        values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        terms << QStringLiteral("issue_date <= ?");
        values << filter.to.toString(Qt::ISODate);
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

void bindAll(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
}

// "?, ?, ?" for `count` values.
QString marks(int count)
{
    QString text;
    text.reserve(count * 3);
    for (int i = 0; i < count; ++i)
        text += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return text;
}

// One row of notes, prepared once per transaction on SQLite; note_search takes that row's
// values by its id.
const QString &sqliteInsertNote()
{
    static const QString sql = QStringLiteral("INSERT INTO notes (") + allColumns() +
                               QStringLiteral(") VALUES (") + marks(kColumnCount) + u')';
    return sql;
}

const QString &sqliteInsertSearch()
{
    static const QString sql = QStringLiteral("INSERT INTO note_search (id, search, issue_date, cents) "
                                              "SELECT id, search, issue_date, cents FROM notes WHERE id = ?");
    return sql;
}

// `rows` rows of notes and the same rows' values in note_search, in one statement: a round
// trip to the server costs more than a row.
QString postgresInsert(int rows)
{
    const QString row = u'(' + marks(kColumnCount) + u')';
    QString values;
    values.reserve(rows * (row.size() + 2));
    for (int i = 0; i < rows; ++i) {
        if (i)
            values += QStringLiteral(", ");
        values += row;
    }
    return QStringLiteral("WITH n AS (INSERT INTO notes (") + allColumns() + QStringLiteral(") VALUES ") +
           values +
           QStringLiteral(" RETURNING id, search, issue_date, cents) "
                          "INSERT INTO note_search (id, search, issue_date, cents) "
                          "SELECT id, search, issue_date, cents FROM n");
}

// Rows per statement on PostgreSQL, well below its limit of bound values.
constexpr int kPostgresRows = 100;
// Uids per look-up of those already written.
constexpr int kLookupUids = 500;

// The record's values in the order of allColumns(), from position `first`.
void bindRecord(QSqlQuery &query, int first, const Record &record)
{
    int i = first;
    for (int n = 0; n < kNoteColumns.size(); ++n)
        query.bindValue(i++, notNull(noteText(record.note, n)));
    const bool pdf = record.delivery.kind == report::Delivery::Kind::SavedPdf;
    query.bindValue(i++, record.uid);
    query.bindValue(i++, isoTime(record.recordedAt));
    query.bindValue(i++, notNull(record.userName));
    query.bindValue(i++, record.note.cents);
    query.bindValue(i++, nullable(isoDate(record.note.dueDate)));
    query.bindValue(i++, isoDate(record.note.issueDate));
    query.bindValue(i++, pdf ? QStringLiteral("pdf") : QStringLiteral("printed"));
    query.bindValue(i++, nullable(record.delivery.printer));
    query.bindValue(i++, record.delivery.copies);
    query.bindValue(i++, record.delivery.jobId);
    query.bindValue(i++, nullable(record.delivery.fileName));
    query.bindValue(i++, record.delivery.sequence);
    query.bindValue(i++, nullable(record.firstUid));
    query.bindValue(i++,
                    record.carneId ? QVariant(*record.carneId) : QVariant(QMetaType::fromType<qint64>()));
    query.bindValue(i++, searchText(record.note));
}

// Holds an exclusive lock on the journal's lock file while alive.
class JournalLock
{
public:
    explicit JournalLock(const QString &journal)
    {
        m_fd = ::open(QFile::encodeName(journal + QStringLiteral(".lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~JournalLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    JournalLock(const JournalLock &) = delete;
    JournalLock &operator=(const JournalLock &) = delete;

private:
    int m_fd = -1;
};

bool syncFolder(const QString &file)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Journal lines: {"uid":…,…} for a record, {"done":uid} once it is in the database.
struct JournalContents
{
    QList<Record> undone;
};

// The text between `prefix` and the next quote of `line` when it holds no escape, and, with
// `whole`, that quote ends the line's object.
std::optional<QString> quotedAfter(const QByteArray &line, const char *prefix, bool whole = false)
{
    if (!line.startsWith(prefix))
        return std::nullopt;
    const qsizetype from = qsizetype(std::strlen(prefix));
    const qsizetype to = line.indexOf('"', from);
    if (to < 0 || (whole && to != line.size() - 2) || (whole && !line.endsWith('}')))
        return std::nullopt;
    const QByteArrayView text = QByteArrayView(line).sliced(from, to - from);
    if (text.contains('\\'))
        return std::nullopt;
    return QString::fromUtf8(text);
}

JournalContents readJournal(const QString &path)
{
    JournalContents contents;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return contents;
    // A record line is parsed only when no "done" line follows it: most lines of a long
    // journal are records written since.
    struct Line
    {
        QString uid;
        QByteArray text;
    };
    QList<Line> records;
    QSet<QString> done;
    while (!file.atEnd()) {
        QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        if (const auto uid = quotedAfter(line, "{\"done\":\"", true)) {
            done.insert(*uid);
            continue;
        }
        if (const auto uid = quotedAfter(line, "{\"uid\":\"")) {
            records << Line{*uid, std::move(line)};
            continue;
        }
        // A line cut short by a crash is not a record that was acknowledged: skip it.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.contains(QStringLiteral("done")))
            done.insert(object.value(QStringLiteral("done")).toString());
        else if (const auto record = fromJson(object))
            records << Line{record->uid, std::move(line)};
    }
    for (const Line &line : std::as_const(records)) {
        if (done.contains(line.uid))
            continue;
        const auto record = fromJson(QJsonDocument::fromJson(line.text).object());
        if (record && record->uid == line.uid)
            contents.undone << *record;
    }
    return contents;
}

constexpr qint64 kCompactSize = 256 * 1024;
constexpr qint64 kQuietMs = 2000;

} // namespace

Config Config::load(QSettings &settings)
{
    Config config;
    settings.beginGroup(kGroup);
    config.backend = settings.value(QStringLiteral("backend")).toString() == u"postgresql" ? Backend::Postgres
                                                                                           : Backend::Sqlite;
    config.sqlitePath = settings.value(QStringLiteral("sqlitePath")).toString();
    config.host = settings.value(QStringLiteral("host")).toString();
    config.port = settings.value(QStringLiteral("port"), 5432).toInt();
    config.database = settings.value(QStringLiteral("database")).toString();
    config.user = settings.value(QStringLiteral("user")).toString();
    config.journalPath = settings.value(QStringLiteral("journalPath")).toString();
    settings.endGroup();
    return config;
}

void Config::save(QSettings &settings) const
{
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("backend"),
                      backend == Backend::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    settings.setValue(QStringLiteral("sqlitePath"), sqlitePath);
    settings.setValue(QStringLiteral("host"), host);
    settings.setValue(QStringLiteral("port"), port);
    settings.setValue(QStringLiteral("database"), database);
    settings.setValue(QStringLiteral("user"), user);
    if (!journalPath.isEmpty())
        settings.setValue(QStringLiteral("journalPath"), journalPath);
    settings.endGroup();
}

QString Config::databaseFile() const
{
    return sqlitePath.isEmpty() ? defaultSqlitePath() : sqlitePath;
}

QString Config::journalFile() const
{
    if (!journalPath.isEmpty())
        return journalPath;
    if (backend == Backend::Sqlite)
        return databaseFile() + QStringLiteral(".journal");
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/registro-postgresql.journal");
}

QString defaultSqlitePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/registro.sqlite");
}

QString describeLocation(const Config &config)
{
    if (config.backend == Config::Backend::Sqlite)
        return QStringLiteral("SQLite: ") + QDir::toNativeSeparators(config.databaseFile());
    const QString host = config.host.isEmpty() ? QStringLiteral("localhost (soquete local)") : config.host;
    return QStringLiteral("PostgreSQL: banco %1 em %2:%3, usuário %4")
        .arg(config.database, host, QString::number(config.port),
             config.user.isEmpty() ? loginName() : config.user);
}

QString describeLocation()
{
    return describeLocation(Config::load(*appsettings::open()));
}

QString nextNumber(const QString &number)
{
    qsizetype start = number.size();
    while (start > 0 && number[start - 1].isDigit() && number[start - 1].unicode() < 128)
        --start;
    if (start == number.size())
        return QString();
    QString tail = number.mid(start);
    // Add one in decimal, digit by digit, so that any length works.
    qsizetype i = tail.size() - 1;
    while (i >= 0 && tail[i] == u'9')
        tail[i--] = u'0';
    if (i < 0)
        tail.prepend(u'1');
    else
        tail[i] = QChar(tail[i].unicode() + 1);
    return number.left(start) + tail;
}

QString fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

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

QSqlDatabase Register::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

bool Register::isOpen() const
{
    return m_open;
}

int Register::schemaVersion() const
{
    return m_version;
}

const QStringList &Register::columns()
{
    static const QStringList list = {
        QStringLiteral("id"),        QStringLiteral("recorded_at"), QStringLiteral("issue_date"),
        QStringLiteral("numero"),    QStringLiteral("emissor"),     QStringLiteral("cnpj"),
        QStringLiteral("emitente"),  QStringLiteral("cpf"),         QStringLiteral("valor"),
        QStringLiteral("cents"),     QStringLiteral("printer"),     QStringLiteral("file_name"),
        QStringLiteral("copies"),    QStringLiteral("user_name"),   QStringLiteral("uid")};
    return list;
}

void Register::dropConnection()
{
    m_duplicates.reset();
    m_open = false;
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

QString Register::describe(const QSqlError &error) const
{
    QString text = error.text().trimmed();
    const QString lower = text.toLower();
    QString cause;
    if (lower.contains(u"disk is full") || lower.contains(u"no space"))
        cause = texts::registerCauseDiskFull;
    else if (lower.contains(u"readonly") || lower.contains(u"read-only") || lower.contains(u"unable to open"))
        cause = texts::registerCauseReadOnly.arg(QFileInfo(m_config.databaseFile()).absolutePath());
    else if (lower.contains(u"password") || lower.contains(u"authentication"))
        cause = texts::registerCausePassword;
    else if (lower.contains(u"connect") || lower.contains(u"server") || lower.contains(u"terminat"))
        cause = texts::registerCauseServer;
    if (m_config.backend == Config::Backend::Sqlite && cause.isEmpty() && lower.contains(u"i/o"))
        cause = texts::registerCauseDisk;
    return cause.isEmpty() ? text : cause + QStringLiteral(" (") + text + u')';
}

bool Register::connectDatabase(QString *error)
{
    dropConnection();
    const bool sqlite = m_config.backend == Config::Backend::Sqlite;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                                                    m_connection);
        if (sqlite) {
            const QString file = m_config.databaseFile();
            QDir().mkpath(QFileInfo(file).absolutePath());
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            db.setHostName(m_config.host);
            db.setPort(m_config.port);
            db.setDatabaseName(m_config.database);
            db.setUserName(m_config.user.isEmpty() ? loginName() : m_config.user);
            // No password here: libpq reads ~/.pgpass, or the server trusts the login (peer).
            db.setConnectOptions(QStringLiteral("connect_timeout=3;application_name=notapromissoria"));
        }
        if (!db.open()) {
            if (error)
                *error = describe(db.lastError());
            db = QSqlDatabase();
            dropConnection();
            return false;
        }
        if (sqlite) {
            QSqlQuery pragma(db);
            // WAL keeps readers apart from the writer; FULL syncs the log at every commit.
            if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !pragma.next() ||
                pragma.value(0).toString().toLower() != u"wal" ||
                !pragma.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
                // Searches read the file through the page cache rather than copying it.
                !pragma.exec(QStringLiteral("PRAGMA mmap_size=268435456")) ||
                !pragma.exec(QStringLiteral("PRAGMA cache_size=-32000"))) {
                if (error)
                    *error = describe(pragma.lastError().isValid() ? pragma.lastError()
                                                                   : QSqlError(QStringLiteral("WAL")));
                pragma = QSqlQuery();
                db = QSqlDatabase();
                dropConnection();
                return false;
            }
        }
    }
    if (!migrate(error)) {
        dropConnection();
        return false;
    }
    m_open = true;
    return true;
}

bool Register::migrate(QString *error)
{
    QSqlDatabase db = database();
    const bool sqlite = m_config.backend == Config::Backend::Sqlite;
    QSqlQuery query(db);
    auto fail = [&](const QSqlQuery &failed) {
        if (error)
            *error = describe(failed.lastError());
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // Two desks starting together: the second waits for the first's migration.
    for (int attempt = 0;; ++attempt) {
        if (query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")))
            break;
        if (attempt == 2)
            return fail(query);
    }
    if (!query.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        return fail(query);
    if (!sqlite && !query.exec(QStringLiteral("LOCK TABLE schema_version IN EXCLUSIVE MODE")))
        return fail(query);
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !query.next())
        return fail(query);
    int version = query.value(0).isNull() ? 0 : query.value(0).toInt();
    const QString id = sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                              : QStringLiteral("BIGSERIAL PRIMARY KEY");
    const QString key = sqlite ? QStringLiteral("INTEGER PRIMARY KEY") : QStringLiteral("BIGINT PRIMARY KEY");
    for (const Migration &migration : migrations()) {
        if (migration.version <= version)
            continue;
        for (QString statement : migration.statements)
            if (!query.exec(statement.replace(QStringLiteral("%ID%"), id).replace(QStringLiteral("%KEY%"), key)))
                return fail(query);
        query.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        query.bindValue(0, migration.version);
        if (!query.exec())
            return fail(query);
        version = migration.version;
    }
    if (!sqlite) {
        query.prepare(QStringLiteral("SELECT to_regclass(?) IS NULL"));
        query.bindValue(0, kTrigramIndex);
        if (!query.exec() || !query.next())
            return fail(query);
        if (query.value(0).toBool()) {
            if (!query.exec(QStringLiteral("SAVEPOINT trigram")))
                return fail(query);
            const bool indexed = std::all_of(trigramStatements().cbegin(), trigramStatements().cend(),
                                             [&](const QString &statement) { return query.exec(statement); });
            if (!query.exec(indexed ? QStringLiteral("RELEASE SAVEPOINT trigram")
                                    : QStringLiteral("ROLLBACK TO SAVEPOINT trigram")))
                return fail(query);
        }
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return fail(query);
    m_version = version;
    return true;
}

bool Register::open(QString *error)
{
    QString cause;
    const bool connected = connectDatabase(&cause);
    // What an earlier run journaled but did not write (a crash, an unreachable database).
    replayJournal();
    if (!connected) {
        if (error)
            *error = cause;
        if (!m_queue.isEmpty())
            m_retry.start();
        return false;
    }
    const bool written = flush(error);
    if (written)
        compactJournal();
    return written;
}

void Register::replayJournal()
{
    QSet<QString> queued;
    for (const Record &record : std::as_const(m_queue))
        queued.insert(record.uid);
    JournalContents contents;
    {
        JournalLock lock(m_config.journalFile());
        contents = readJournal(m_config.journalFile());
    }
    for (const Record &record : std::as_const(contents.undone))
        if (!queued.contains(record.uid))
            m_queue << record;
}

void Register::compactJournal()
{
    const QString path = m_config.journalFile();
    JournalLock lock(path);
    if (!QFileInfo::exists(path))
        return;
    QSet<QString> keep;
    for (const Record &record : std::as_const(m_queue))
        keep.insert(record.uid);
    QList<Record> kept;
    // Another process on this journal may hold records not yet written: keep those.
    for (const Record &record : readJournal(path).undone)
        if (keep.contains(record.uid) || !(m_open && exists(record.uid)))
            kept << record;
    if (kept.isEmpty()) {
        QFile::remove(path);
        syncFolder(path);
        return;
    }
    const QString temporary = path + QStringLiteral(".new");
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    QByteArray data;
    for (const Record &record : kept)
        data += journalLine(record) + '\n';
    bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0)
        syncFolder(path);
    else
        QFile::remove(temporary);
}

bool Register::appendJournal(const QByteArray &line, bool sync, QString *error)
{
    const QString path = m_config.journalFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    JournalLock lock(path);
    const bool existed = QFileInfo::exists(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = errnoText(errno);
        return false;
    }
    QByteArray data = line + '\n';
    qsizetype written = 0;
    int failure = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
    }
    if (!failure && sync && ::fsync(fd) != 0)
        failure = errno;
    ::close(fd);
    if (!failure && sync && !existed)
        syncFolder(path);
    if (failure && error)
        *error = errnoText(failure);
    return !failure;
}

bool Register::exists(const QString &uid)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT 1 FROM notes WHERE uid = ?"));
    query.bindValue(0, uid);
    return query.exec() && query.next();
}

bool Register::insert(const Record &record, QString *error)
{
    QSqlDatabase db = database();
    if (!db.transaction()) {
        if (error)
            *error = describe(db.lastError());
        return false;
    }
    bool ok = insertRows({&record}, error);
    if (ok && m_stageHook)
        m_stageHook(Stage::Inserted);
    if (ok && !db.commit()) {
        ok = false;
        if (error)
            *error = describe(db.lastError());
    }
    if (!ok) {
        db.rollback();
        // Written already, by an earlier run that died before its journal said so.
        if (exists(record.uid))
            return true;
    }
    return ok;
}

// Every queued record in one transaction, those an earlier run wrote skipped. False (and
// nothing written) on any failure: the caller then goes record by record.
bool Register::insertAll(QString *error)
{
    QSqlDatabase db = database();
    if (!db.transaction()) {
        if (error)
            *error = describe(db.lastError());
        return false;
    }
    bool ok = true;
    QSet<QString> written;
    {
        // Journaled records of an earlier run may be in already: it died before its journal
        // said so.
        QSqlQuery query(db);
        query.setForwardOnly(true);
        int prepared = 0;
        for (qsizetype start = 0; ok && start < m_queue.size(); start += kLookupUids) {
            const int count = int(std::min<qsizetype>(kLookupUids, m_queue.size() - start));
            if (count != prepared) {
                ok = query.prepare(QStringLiteral("SELECT uid FROM notes WHERE uid IN (") + marks(count) +
                                   u')');
                prepared = count;
            }
            for (int i = 0; ok && i < count; ++i)
                query.bindValue(i, m_queue[start + i].uid);
            ok = ok && query.exec();
            while (ok && query.next())
                written.insert(query.value(0).toString());
        }
        if (!ok && error)
            *error = describe(query.lastError());
    }
    if (ok) {
        QList<const Record *> rows;
        rows.reserve(m_queue.size());
        for (const Record &record : std::as_const(m_queue))
            if (!written.contains(record.uid))
                rows << &record;
        ok = insertRows(rows, error);
    }
    if (ok && m_stageHook)
        m_stageHook(Stage::Inserted);
    if (ok && !db.commit()) {
        ok = false;
        if (error)
            *error = describe(db.lastError());
    }
    if (!ok)
        db.rollback();
    return ok;
}

// Writes `records` in the transaction begun: on SQLite the two statements are prepared once
// and run per row, on PostgreSQL one statement writes many rows into both tables.
bool Register::insertRows(const QList<const Record *> &records, QString *error)
{
    if (records.isEmpty())
        return true;
    QSqlDatabase db = database();
    const auto fail = [&](const QSqlQuery &query) {
        if (error)
            *error = describe(query.lastError());
        return false;
    };
    if (m_config.backend == Config::Backend::Postgres) {
        QSqlQuery query(db);
        int prepared = 0;
        for (qsizetype start = 0; start < records.size(); start += kPostgresRows) {
            const int count = int(std::min<qsizetype>(kPostgresRows, records.size() - start));
            if (count != prepared) {
                if (!query.prepare(postgresInsert(count)))
                    return fail(query);
                prepared = count;
            }
            for (int r = 0; r < count; ++r)
                bindRecord(query, r * kColumnCount, *records[start + r]);
            if (!query.exec())
                return fail(query);
        }
        return true;
    }
    QSqlQuery note(db);
    QSqlQuery search(db);
    if (!note.prepare(sqliteInsertNote()))
        return fail(note);
    if (!search.prepare(sqliteInsertSearch()))
        return fail(search);
    for (const Record *record : records) {
        bindRecord(note, 0, *record);
        if (!note.exec())
            return fail(note);
        search.bindValue(0, note.lastInsertId());
        if (!search.exec())
            return fail(search);
    }
    return true;
}

Record Register::newRecord(const note::Note &note, const report::Delivery &delivery,
                           std::optional<qint64> carneId, const QString &reprintOf, const QString &userName,
                           const QDate &today)
{
    Record record;
    record.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.note = note;
    if (!record.note.issueDate.isValid())
        record.note.issueDate = today;
    record.recordedAt = QDateTime::currentDateTimeUtc();
    record.userName = userName;
    record.delivery = delivery;
    record.carneId = carneId;
    if (!reprintOf.isEmpty())
        record.firstUid = reprintOf;
    else if (delivery.sequence > 1)
        record.firstUid = m_firstUid;
    else
        m_firstUid = record.uid;
    return record;
}

Outcome Register::record(const note::Note &note, const report::Delivery &delivery, std::optional<qint64> carneId,
                         const QString &reprintOf)
{
    const QDate today = note.issueDate.isValid() ? QDate() : rtl::today();
    return enqueue({newRecord(note, delivery, carneId, reprintOf, loginName(), today)}).front();
}

QList<Outcome> Register::recordAll(const QList<note::Note> &notes, const report::Delivery &delivery,
                                   std::optional<qint64> carneId)
{
    // Once for all: the local date costs a look at the time zone file each time.
    const QString userName = loginName();
    const bool undated =
        std::any_of(notes.cbegin(), notes.cend(), [](const note::Note &n) { return !n.issueDate.isValid(); });
    const QDate today = undated ? rtl::today() : QDate();
    QList<Record> records;
    records.reserve(notes.size());
    for (const note::Note &note : notes)
        records << newRecord(note, delivery, carneId, QString(), userName, today);
    return enqueue(records);
}

// Journals the records (one write, one sync), queues them and writes the queue.
QList<Outcome> Register::enqueue(const QList<Record> &records)
{
    QList<Outcome> outcomes;
    if (records.isEmpty())
        return outcomes;
    QByteArrayList lines;
    for (const Record &record : records)
        lines << journalLine(record);
    QString journalError;
    const bool journaled = appendJournal(lines.join('\n'), true, &journalError);
    if (journaled && m_stageHook)
        m_stageHook(Stage::Journaled);
    m_queue << records;
    QString cause;
    // A server that did not answer a moment ago would keep the after-print step waiting for
    // its connection timeout on every note: queue at once, the timer tries again.
    if (m_failing && m_lastAttempt.isValid() && m_lastAttempt.elapsed() < kQuietMs)
        cause = m_lastCause;
    else
        flush(&cause);
    QSet<QString> queued;
    for (const Record &record : std::as_const(m_queue))
        queued.insert(record.uid);
    QString error;
    for (const Record &record : records) {
        Outcome outcome;
        outcome.uid = record.uid;
        outcome.stored = !queued.contains(record.uid);
        if (!outcome.stored) {
            outcome.error = cause;
            if (!journaled)
                outcome.error += texts::registerJournalFailed
                                     .arg(QDir::toNativeSeparators(m_config.journalFile()), journalError);
            error = outcome.error;
        }
        outcomes << outcome;
    }
    if (!error.isEmpty())
        emit failed(error);
    return outcomes;
}

bool Register::flush(QString *error)
{
    if (m_queue.isEmpty())
        return true;
    QString cause;
    // Unreachable now: the timer tries again, and records right after this are queued at once.
    const auto unreachable = [&] {
        m_failing = true;
        m_lastAttempt.start();
        m_lastCause = cause;
        m_retry.start();
        if (error)
            *error = cause;
        return false;
    };
    if (!m_open && !connectDatabase(&cause))
        return unreachable();
    // Many records at once (a batch, a carnê, a journal replayed): one transaction.
    if (m_queue.size() > 1 && insertAll(&cause)) {
        QByteArrayList done;
        for (const Record &record : std::as_const(m_queue))
            done << doneLine(record.uid);
        appendJournal(done.join('\n'), false, nullptr);
        m_queue.clear();
    }
    while (!m_queue.isEmpty()) {
        const Record &record = m_queue.front();
        bool ok = insert(record, &cause);
        if (!ok && connectDatabase(&cause)) // a server restarted since: the old connection is dead
            ok = insert(record, &cause);
        if (!ok) {
            dropConnection();
            return unreachable();
        }
        appendJournal(doneLine(record.uid), false, nullptr);
        m_queue.removeFirst();
    }
    m_retry.stop();
    const bool wasFailing = m_failing;
    m_failing = false;
    if (wasFailing || QFileInfo(m_config.journalFile()).size() > kCompactSize)
        compactJournal();
    if (wasFailing)
        emit recovered();
    return true;
}

bool Register::prepareList(QSqlQuery &query, const Filter &filter, int orderColumn, bool descending, int limit)
{
    if (!m_open) {
        QString ignored;
        if (!connectDatabase(&ignored))
            return false;
    }
    const QStringList &names = columns();
    const QString order = names.value(orderColumn, QStringLiteral("id"));
    QVariantList values;
    const QString where = whereClause(filter, values);
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    query = QSqlQuery(database());
    query.setForwardOnly(false);
    // In the order of recording the narrow table finds the rows; in another order every
    // matching row is sorted anyway.
    const QString select = QStringLiteral("SELECT ") + names.join(u", ") + QStringLiteral(" FROM notes");
    const QString sql = order == u"id"
                            ? select + QStringLiteral(" WHERE id IN (SELECT id FROM note_search") + where +
                                  QStringLiteral(" ORDER BY id") + direction + QStringLiteral(" LIMIT ?) ORDER BY id") +
                                  direction
                            : select + where + QStringLiteral(" ORDER BY ") + order + direction +
                                  QStringLiteral(", id") + direction + QStringLiteral(" LIMIT ?");
    if (!query.prepare(sql))
        return false;
    values << limit;
    bindAll(query, values);
    return query.exec();
}

QList<Record> Register::search(const Filter &filter, int limit)
{
    QList<Record> records;
    if (!m_open) {
        QString ignored;
        if (!connectDatabase(&ignored))
            return records;
    }
    QVariantList values;
    const QString where = whereClause(filter, values);
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, ") + allColumns() +
                  QStringLiteral(" FROM notes WHERE id IN (SELECT id FROM note_search") + where +
                  QStringLiteral(" ORDER BY id DESC LIMIT ?) ORDER BY id DESC"));
    values << limit;
    bindAll(query, values);
    if (!query.exec())
        return records;
    while (query.next())
        records << fromQuery(query);
    return records;
}

qint64 Register::totalCents(const Filter &filter)
{
    if (!m_open) {
        QString ignored;
        if (!connectDatabase(&ignored))
            return 0;
    }
    QVariantList values;
    QString where = whereClause(filter, values);
    where += where.isEmpty() ? QStringLiteral(" WHERE cents >= 0") : QStringLiteral(" AND cents >= 0");
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT SUM(cents) FROM note_search") + where);
    bindAll(query, values);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

std::optional<Record> Register::byUid(const QString &uid)
{
    for (const Record &record : std::as_const(m_queue))
        if (record.uid == uid)
            return record;
    if (!m_open) {
        QString ignored;
        if (!connectDatabase(&ignored))
            return std::nullopt;
    }
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT id, ") + allColumns() + QStringLiteral(" FROM notes WHERE uid = ?"));
    query.bindValue(0, uid);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return fromQuery(query);
}

QStringList Register::duplicateLines(const note::Note &note)
{
    if (note.numero.trimmed().isEmpty())
        return {};
    std::optional<Record> earlier;
    if (m_open) {
        // Prepared once per connection: a batch asks for every one of its notes.
        if (!m_duplicates) {
            m_duplicates = std::make_unique<QSqlQuery>(database());
            m_duplicates->setForwardOnly(true);
            if (!m_duplicates->prepare(QStringLiteral("SELECT id, ") + allColumns() +
                                       QStringLiteral(" FROM notes WHERE numero = ? AND cnpj = ? ORDER BY id LIMIT 1")))
                m_duplicates.reset();
        }
        if (m_duplicates) {
            m_duplicates->bindValue(0, note.numero);
            m_duplicates->bindValue(1, note.cnpj);
            if (m_duplicates->exec() && m_duplicates->next())
                earlier = fromQuery(*m_duplicates);
            m_duplicates->finish();
        }
    }
    if (!earlier)
        for (const Record &record : std::as_const(m_queue))
            if (record.note.numero == note.numero && record.note.cnpj == note.cnpj) {
                earlier = record;
                break;
            }
    if (!earlier)
        return {};
    const QString payee = !earlier->note.emissor.isEmpty() ? earlier->note.emissor : earlier->note.cnpj;
    return {texts::registerDuplicate
                .arg(note.numero, earlier->note.issueDate.toString(QStringLiteral("dd/MM/yyyy")), payee)};
}

namespace {

// The newest `limit` rows of `select`, one per folded name (its first column), as `make`
// reads them.
template <typename Item, typename Make>
QList<Item> newestPerName(const QSqlDatabase &db, const QString &select, int limit, Make make)
{
    QList<Item> list;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(select + QStringLiteral(" FROM notes ORDER BY id DESC LIMIT ?"));
    query.bindValue(0, limit);
    if (!query.exec())
        return list;
    QSet<QString> seen;
    while (query.next()) {
        const QString key = fold(query.value(0).toString().trimmed());
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        list << make(query);
    }
    return list;
}

} // namespace

QList<Payee> Register::payees(int limit)
{
    if (!m_open)
        return {};
    return newestPerName<Payee>(database(), QStringLiteral("SELECT emissor, cnpj"), limit, [](const QSqlQuery &row) {
        return Payee{row.value(0).toString(), row.value(1).toString()};
    });
}

QList<Maker> Register::makers(int limit)
{
    if (!m_open)
        return {};
    return newestPerName<Maker>(database(), QStringLiteral("SELECT emitente, cpf, endereco"), limit,
                                [](const QSqlQuery &row) {
                                    return Maker{row.value(0).toString(), row.value(1).toString(),
                                                 row.value(2).toString()};
                                });
}

QString Register::lastNumber()
{
    if (!m_open)
        return QString();
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT numero FROM notes ORDER BY id DESC LIMIT 1"));
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

} // namespace registry
