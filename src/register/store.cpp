// The database: the connection (SQLite in WAL mode with full synchronous writes, or
// PostgreSQL over libpq) and the one transaction that
// writes records into notes and note_search. The two dialects differ only here and in the
// schema's generated keys: SQLite writes row by row with statements prepared once,
// PostgreSQL many rows per statement.
#include "codec.h"
#include "privatefiles.h"
#include "noteregister.h"
#include "texts.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcStore, "notapromissoria.register.store", QtWarningMsg)

namespace registry {

namespace {

// "?, ?, ?" for `count` values.
QString marks(int count)
{
    QString text;
    text.reserve(count * 3);
    for (int i = 0; i < count; ++i)
        text += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return text;
}

// The path the kernel gives an open descriptor's file (its folders' links resolved).
QByteArray descriptorPath(int fd)
{
    char path[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t size = ::readlink(link.constData(), path, sizeof path);
    return size > 0 && size < ssize_t(sizeof path) ? QByteArray(path, size) : QByteArray();
}

// True when the file SQLite opened for `db` is the file checked as `checked` (held open, so
// that its inode stays its own). SQLite resolves a link in the name before it opens the file
// (then with O_NOFOLLOW): a link planted after the check shows in the name it opened, and
// another file moved in place shows in the inode of the descriptors held on that name.
bool opensChecked(const QSqlDatabase &db, int checked)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    const char *opened = connection ? sqlite3_db_filename(connection, "main") : nullptr;
    const QByteArray expected = descriptorPath(checked);
    struct stat want
    {
    };
    if (!opened || expected.isEmpty() || expected != opened || ::fstat(checked, &want) != 0)
        return false;
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return false;
    int held = 0;
    bool same = true;
    while (const dirent *entry = ::readdir(fds)) {
        bool number = false;
        const int fd = QByteArray(entry->d_name).toInt(&number);
        if (!number || fd == checked || fd == ::dirfd(fds))
            continue;
        const QByteArray path = descriptorPath(fd);
        if (path != expected && path != expected + " (deleted)")
            continue;
        struct stat info
        {
        };
        ++held;
        same = same && ::fstat(fd, &info) == 0 && info.st_dev == want.st_dev && info.st_ino == want.st_ino;
    }
    ::closedir(fds);
    return held > 0 && same;
}

// Rows per statement on PostgreSQL, well below its limit of bound values.
constexpr int kPostgresRows = 100;

const QString &sqliteInsertNote()
{
    static const QString sql = QStringLiteral("INSERT INTO notes (") + detail::allColumns() +
                               QStringLiteral(") VALUES (") + marks(detail::columnCount()) +
                               QStringLiteral(") ON CONFLICT (uid) DO NOTHING");
    return sql;
}

const QString &sqliteInsertSearch()
{
    static const QString sql =
        QStringLiteral("INSERT INTO note_search (id, search, issue_date, cents, reprint, payee, rest) "
                       "SELECT id, search, issue_date, cents, CASE WHEN first_uid IS NULL THEN 0 ELSE 1 END, ?, ? "
                       "FROM notes WHERE id = ?");
    return sql;
}

// `rows` rows of notes and the same rows' values in note_search, in one statement: a round
// trip to the server costs more than a row; the rows' search parts (uid, payee, rest) follow
// their values. A record an earlier run wrote is skipped.
QString postgresInsert(int rows)
{
    const QString row = u'(' + marks(detail::columnCount()) + u')';
    QString values;
    values.reserve(rows * (row.size() + 2));
    for (int i = 0; i < rows; ++i) {
        if (i)
            values += QStringLiteral(", ");
        values += row;
    }
    QString parts;
    for (int i = 0; i < rows; ++i)
        parts += i ? QStringLiteral(", (?, ?, ?)") : QStringLiteral("(?, ?, ?)");
    return QStringLiteral("WITH n AS (INSERT INTO notes (") + detail::allColumns() +
           QStringLiteral(") VALUES ") + values +
           QStringLiteral(
               " ON CONFLICT (uid) DO NOTHING RETURNING id, uid, search, issue_date, cents, first_uid) "
               "INSERT INTO note_search (id, search, issue_date, cents, reprint, payee, rest) "
               "SELECT n.id, n.search, n.issue_date, n.cents, CASE WHEN n.first_uid IS NULL THEN 0 ELSE 1 END, "
               "p.payee, p.rest FROM n JOIN (VALUES ") +
           parts + QStringLiteral(") AS p (uid, payee, rest) ON p.uid = n.uid");
}

detail::SearchParts searchParts(const Record &record)
{
    return detail::searchParts(detail::searchText(record.note), record.note.numero, record.note.emissor);
}

} // namespace

QSqlDatabase Register::database() const
{
    return QSqlDatabase::database(m_connection, false);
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

bool Register::connectDatabase(QString *error)
{
    dropConnection();
    const bool sqlite = m_config.backend == Config::Backend::Sqlite;
    int checked = -1; // the SQLite file as checked, held until SQLite has it open
    const auto release = [&checked] {
        if (checked >= 0)
            ::close(checked);
        checked = -1;
    };
    const auto releaseAtEnd = qScopeGuard(release);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_connection);
        if (sqlite) {
            const QString file = m_config.databaseFile();
            // Only the owner reads the register: its folder 0700 when it is the program's own,
            // the file 0600 before SQLite opens it, whose companions take the file's mode. The
            // file and its companions must be this user's own regular files: SQLite follows a
            // link, and would write through it.
            int failure = 0;
            const bool own = file == defaultSqlitePath();
            QString refused;
            if (privatefiles::makeFolder(QFileInfo(file).absolutePath(), own, &failure)) {
                checked = privatefiles::open(file, O_RDWR | O_CREAT | O_NONBLOCK, &failure);
                if (checked < 0 && failure != privatefiles::kForeignFile) // a file it may only read
                    checked = privatefiles::open(file, O_RDONLY | O_NONBLOCK, &failure);
                if (checked < 0 && failure == privatefiles::kForeignFile)
                    refused = file;
            }
            for (const QString &suffix :
                 {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
                if (refused.isEmpty() && !privatefiles::checkOwn(file + suffix, &failure) &&
                    failure == privatefiles::kForeignFile)
                    refused = file + suffix;
            if (!refused.isEmpty()) {
                if (error)
                    *error = texts::registerCauseForeign.arg(QDir::toNativeSeparators(refused));
                db = QSqlDatabase();
                dropConnection();
                return false;
            }
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            db.setHostName(m_config.host);
            db.setPort(m_config.port);
            db.setDatabaseName(m_config.database);
            db.setUserName(m_config.user.isEmpty() ? detail::loginName() : m_config.user);
            // No password here: libpq reads ~/.pgpass, or the server trusts the login (peer).
            // The server's notices ("already exists, skipping") stay off the user's terminal.
            db.setConnectOptions(QStringLiteral("connect_timeout=3;application_name=notapromissoria;"
                                                "options='-c client_min_messages=error'"));
        }
        if (sqlite && m_stageHook)
            m_stageHook(Stage::Checked);
        const bool opened = db.open();
        int failure = 0;
        // A link put in its place since the check: SQLite either refused it (O_NOFOLLOW) or
        // followed it to another file; either way it is told as a planted link.
        const bool swapped = sqlite && (opened ? checked >= 0 && !opensChecked(db, checked)
                                               : !privatefiles::checkOwn(m_config.databaseFile(), &failure) &&
                                                     failure == privatefiles::kForeignFile);
        // Closed before any statement: closing a descriptor of the file drops every POSIX lock
        // this process holds on it, SQLite's too.
        release();
        if (swapped) {
            if (error)
                *error = texts::registerCauseForeign.arg(QDir::toNativeSeparators(m_config.databaseFile()));
            db.close();
            db = QSqlDatabase();
            dropConnection();
            return false;
        }
        if (!opened) {
            if (error)
                *error = describe(db.lastError());
            qCDebug(lcStore) << "cannot connect:" << db.lastError().text();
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

bool Register::reachable(QString *error)
{
    // A server that did not answer a moment ago would keep the delivery waiting for its
    // connection timeout at every note: the timer tries again.
    if (m_recording && m_failing && m_lastAttempt.isValid() && m_lastAttempt.elapsed() < 2000) {
        if (error)
            *error = m_lastCause;
        return false;
    }
    return m_open || connectDatabase(error);
}

bool Register::transaction(const std::function<bool(QString *)> &work, QString *error)
{
    // Twice: a server restarted since the last write leaves a dead connection behind.
    bool lost = false; // the connection broke during the first attempt
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!reachable(error)) {
            // A server that answered a moment ago and has no socket now has been stopped.
            if (lost && error && *error == noServerCause())
                *error = texts::registerCauseStopped;
            return false;
        }
        {
            QSqlDatabase db = database();
            // A write keeps few pages in memory before they go to the WAL, so that a batch of
            // 10,000 notes needs no more than one of 1,000; searches have the large cache.
            const bool sqlite = m_config.backend == Config::Backend::Sqlite;
            QSqlQuery cache(db);
            if (sqlite)
                cache.exec(QStringLiteral("PRAGMA cache_size=-2000"));
            const auto searchCache = qScopeGuard([&] {
                if (sqlite && db.isOpen())
                    cache.exec(QStringLiteral("PRAGMA cache_size=-32000"));
            });
            bool ok = db.transaction();
            if (!ok && error)
                *error = describe(db.lastError());
            ok = ok && work(error);
            if (ok && m_stageHook)
                m_stageHook(Stage::Inserted);
            if (ok && db.commit())
                return true;
            if (ok && error)
                *error = describe(db.lastError());
            if (db.isOpen())
                db.rollback();
        }
        dropConnection();
        if (m_config.backend == Config::Backend::Sqlite)
            break;
        lost = true;
    }
    return false;
}

bool Register::writeRows(const QList<Record> &records, QString *error)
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
            const int parts = count * detail::columnCount();
            for (int r = 0; r < count; ++r) {
                const Record &record = records[start + r];
                detail::bindRecord(query, r * detail::columnCount(), record);
                const detail::SearchParts split = searchParts(record);
                query.bindValue(parts + 3 * r, record.uid);
                query.bindValue(parts + 3 * r + 1, split.payee);
                query.bindValue(parts + 3 * r + 2, split.rest);
            }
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
    for (const Record &record : records) {
        detail::bindRecord(note, 0, record);
        if (!note.exec())
            return fail(note);
        if (note.numRowsAffected() < 1)
            continue; // written by an earlier run
        const detail::SearchParts split = searchParts(record);
        search.bindValue(0, split.payee);
        search.bindValue(1, split.rest);
        search.bindValue(2, note.lastInsertId());
        if (!search.exec())
            return fail(search);
    }
    return true;
}

} // namespace registry
