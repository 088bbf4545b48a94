// The schema: one list of migrations run forward, each version in the transaction that
// records it. On PostgreSQL the schema belongs to the database's owner: a desk whose login is
// a member of that role (the README's set-up: the database owned by the office's group, a
// login per desk in it) creates and migrates the tables as that role (SET LOCAL ROLE), and
// hands over tables that an earlier version created as the desk's own, so that every desk of
// the group may write them.
#include "codec.h"
#include "noteregister.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace registry {

namespace {

// A migration's statements; then, for one that needs what SQL cannot compute, `fill` and
// the statements `after` it.
struct Migration
{
    int version;
    QStringList statements;
    bool (*fill)(const QSqlDatabase &db, bool sqlite, QSqlError *error) = nullptr;
    QStringList after = {};
};

// What a row adds to the total: an amount (no negative figure) of a first delivery.
const QString kCounted = QStringLiteral("CASE WHEN %1cents >= 0 AND %1reprint = 0 THEN %1cents ELSE 0 END");

// Every row's search parts (detail::searchParts), read a page at a time: a register of a
// million records is never held in memory.
bool fillSearchParts(const QSqlDatabase &db, bool sqlite, QSqlError *error)
{
    constexpr int kPage = 5000;
    constexpr int kPostgresRows = 100;
    QSqlQuery rows(db);
    QSqlQuery query(db);
    const auto fail = [&](const QSqlQuery &failed) {
        *error = failed.lastError();
        return false;
    };
    rows.setForwardOnly(true);
    if (!rows.prepare(QStringLiteral("SELECT n.id, n.numero, n.emissor, s.search FROM notes n JOIN note_search s "
                                     "ON s.id = n.id WHERE n.id > ? ORDER BY n.id LIMIT ?")))
        return fail(rows);
    // PostgreSQL: many rows in one statement, a round trip costing more than a row.
    const auto update = [&](int count) {
        if (sqlite)
            return QStringLiteral("UPDATE note_search SET payee = ?, rest = ? WHERE id = ?");
        QString values;
        for (int i = 0; i < count; ++i)
            values += i ? QStringLiteral(", (CAST(? AS BIGINT), ?, ?)") : QStringLiteral("(CAST(? AS BIGINT), ?, ?)");
        return QStringLiteral("UPDATE note_search s SET payee = p.payee, rest = p.rest FROM (VALUES ") + values +
               QStringLiteral(") AS p (id, payee, rest) WHERE s.id = p.id");
    };
    qint64 last = -1;
    int prepared = -1;
    for (;;) {
        rows.bindValue(0, last);
        rows.bindValue(1, kPage);
        if (!rows.exec())
            return fail(rows);
        QList<std::pair<qint64, detail::SearchParts>> page;
        while (rows.next())
            page.append({rows.value(0).toLongLong(),
                         detail::searchParts(rows.value(3).toString(), rows.value(1).toString(),
                                             rows.value(2).toString())});
        rows.finish();
        if (page.isEmpty())
            return true;
        last = page.constLast().first;
        const int perStatement = sqlite ? 1 : kPostgresRows;
        for (qsizetype start = 0; start < page.size(); start += perStatement) {
            const int count = int(std::min<qsizetype>(perStatement, page.size() - start));
            if (count != prepared && !query.prepare(update(count)))
                return fail(query);
            prepared = count;
            for (int i = 0; i < count; ++i) {
                const auto &[id, parts] = page[start + i];
                if (sqlite) {
                    query.bindValue(0, parts.payee);
                    query.bindValue(1, parts.rest);
                    query.bindValue(2, id);
                } else {
                    query.bindValue(3 * i, id);
                    query.bindValue(3 * i + 1, parts.payee);
                    query.bindValue(3 * i + 2, parts.rest);
                }
            }
            if (!query.exec())
                return fail(query);
        }
    }
}

// A document by its characters alone, in SQL: what documentKey() keeps of the usual masks.
QString keyOf(const QString &column)
{
    return QStringLiteral("lower(replace(replace(replace(replace(%1, '.', ''), '/', ''), '-', ''), ' ', ''))")
        .arg(column);
}

// A note's row of note_dues, from notes (`%1`: "NEW." in a trigger).
const QString kDueColumns = QStringLiteral("note_id, due_date, cents, paid, numero, emissor, cnpj, emitente, cpf");
const QString kDueValues = QStringLiteral("%1id, %1due_date, %1cents, 0, %1numero, %1emissor, %1cnpj, %1emitente, %1cpf");

// `%ID%` (a generated key) and `%KEY%` (a given one) are the only words that differ between
// the two databases.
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
        // Jobs that may not have printed; reprints apart in the total; documents found by
        // their characters alone, and a number's earlier issues by the number.
        {3,
         {QStringLiteral("ALTER TABLE notes ADD COLUMN uncertain INTEGER NOT NULL DEFAULT 0"),
          QStringLiteral("ALTER TABLE note_search ADD COLUMN reprint INTEGER NOT NULL DEFAULT 0"),
          QStringLiteral("UPDATE note_search SET reprint = 1 WHERE id IN "
                         "(SELECT id FROM notes WHERE first_uid IS NOT NULL)"),
          QStringLiteral("UPDATE notes SET search = search || ' ' || ") + keyOf(QStringLiteral("cnpj")) +
              QStringLiteral(" || ' ' || ") + keyOf(QStringLiteral("cpf")),
          QStringLiteral(
              "UPDATE note_search SET search = (SELECT n.search FROM notes n WHERE n.id = note_search.id)"),
          QStringLiteral("DROP INDEX notes_payee_number"),
          QStringLiteral("CREATE INDEX notes_numero ON notes (numero)")}},
        // Guarantors and their spouses with the note (a JSON array; empty for none).
        {4, {QStringLiteral("ALTER TABLE notes ADD COLUMN guarantors TEXT NOT NULL DEFAULT ''")}},
        // What happened to a note after it left: payments, reversals, returned, cancelled, as
        // events; and what is still due, for the overdue list: a first delivery with an amount
        // and a due date while its balance is above nothing and it is neither returned nor
        // cancelled, kept by the events' transaction and, for a new note, by a trigger.
        {5,
         {QStringLiteral("CREATE TABLE note_events (id %ID%, uid VARCHAR(40) NOT NULL UNIQUE, "
                         "note_id BIGINT NOT NULL, kind VARCHAR(12) NOT NULL, event_date VARCHAR(10) NOT NULL, "
                         "cents BIGINT NOT NULL, form VARCHAR(16) NOT NULL, remark TEXT NOT NULL, "
                         "reverses VARCHAR(40), user_name TEXT NOT NULL, recorded_at VARCHAR(30) NOT NULL)"),
          QStringLiteral("CREATE INDEX note_events_note ON note_events (note_id)"),
          QStringLiteral("CREATE TABLE note_dues (note_id %KEY%, due_date VARCHAR(10) NOT NULL, "
                         "cents BIGINT NOT NULL, paid BIGINT NOT NULL, numero TEXT NOT NULL, emissor TEXT NOT NULL, "
                         "cnpj TEXT NOT NULL, emitente TEXT NOT NULL, cpf TEXT NOT NULL)"),
          // Covering: the list reads the index alone, in its order.
          QStringLiteral("CREATE INDEX note_dues_due_date ON note_dues (due_date, emitente, note_id, numero, emissor, "
                         "cnpj, cpf, cents, paid)"),
          QStringLiteral("INSERT INTO note_dues (") + kDueColumns + QStringLiteral(") SELECT ") + kDueValues.arg(QString()) +
              QStringLiteral(" FROM notes WHERE first_uid IS NULL AND cents > 0 AND due_date >= '0'"),
          QStringLiteral("sqlite:CREATE TRIGGER notes_due AFTER INSERT ON notes "
                         "WHEN NEW.first_uid IS NULL AND NEW.cents > 0 AND NEW.due_date >= '0' BEGIN "
                         "INSERT INTO note_dues (") + kDueColumns + QStringLiteral(") VALUES (") +
              kDueValues.arg(QStringLiteral("NEW.")) + QStringLiteral("); END"),
          QStringLiteral("postgres:CREATE FUNCTION note_due() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                         "IF NEW.first_uid IS NULL AND NEW.cents > 0 AND NEW.due_date >= '0' THEN "
                         "INSERT INTO note_dues (") + kDueColumns + QStringLiteral(") VALUES (") +
              kDueValues.arg(QStringLiteral("NEW.")) + QStringLiteral("); END IF; RETURN NULL; END $$"),
          QStringLiteral("postgres:CREATE TRIGGER notes_due AFTER INSERT ON notes FOR EACH ROW "
                         "EXECUTE FUNCTION note_due()")}},
        // SQLite: a trigram index of the search text, so that a search reads the rows that hold
        // its words instead of every row; kept in step with note_search by triggers.
        // (PostgreSQL's counterpart is the pg_trgm index made after the migrations.)
        {detail::kTrigramVersion,
         {QStringLiteral("sqlite:CREATE VIRTUAL TABLE note_search_fts USING fts5(search, content='note_search', "
                         "content_rowid='id', tokenize='trigram case_sensitive 1')"),
          QStringLiteral("sqlite:INSERT INTO note_search_fts (note_search_fts) VALUES ('rebuild')"),
          QStringLiteral("sqlite:CREATE TRIGGER note_search_fts_insert AFTER INSERT ON note_search BEGIN "
                         "INSERT INTO note_search_fts (rowid, search) VALUES (new.id, new.search); END"),
          QStringLiteral("sqlite:CREATE TRIGGER note_search_fts_delete AFTER DELETE ON note_search BEGIN "
                         "INSERT INTO note_search_fts (note_search_fts, rowid, search) "
                         "VALUES ('delete', old.id, old.search); END"),
          QStringLiteral("sqlite:CREATE TRIGGER note_search_fts_update AFTER UPDATE ON note_search BEGIN "
                         "INSERT INTO note_search_fts (note_search_fts, rowid, search) "
                         "VALUES ('delete', old.id, old.search); "
                         "INSERT INTO note_search_fts (rowid, search) VALUES (new.id, new.search); END")}},
        // The notes at sight, which note_dues does not hold, for what is open in the list's
        // totals: a partial index, so that adding them up visits only them.
        {7,
         {QStringLiteral("CREATE INDEX notes_at_sight ON notes (id) WHERE due_date IS NULL AND first_uid IS NULL "
                         "AND cents > 0")}},
        // Each search text in two, its payee and the rest (detail::searchParts), and per payee
        // the number of rows and what they add to the total, kept by triggers in the
        // transaction that writes the rows: a search for one word counts the rows of the payees
        // it is in at once, and reads only the rows where it is in the rest (through a
        // trigram index of the rest) whose payee does not hold it.
        {detail::kPayeeVersion,
         {QStringLiteral("ALTER TABLE note_search ADD COLUMN payee TEXT NOT NULL DEFAULT ''"),
          QStringLiteral("ALTER TABLE note_search ADD COLUMN rest TEXT NOT NULL DEFAULT ''"),
          // Filling the parts leaves the search text and its index as they are.
          QStringLiteral("sqlite:DROP TRIGGER note_search_fts_update"),
          QStringLiteral("sqlite:CREATE TRIGGER note_search_fts_update AFTER UPDATE OF search ON note_search BEGIN "
                         "INSERT INTO note_search_fts (note_search_fts, rowid, search) "
                         "VALUES ('delete', old.id, old.search); "
                         "INSERT INTO note_search_fts (rowid, search) VALUES (new.id, new.search); END"),
          // Made again over the filled rows, after the migrations.
          QStringLiteral("postgres:DROP INDEX IF EXISTS note_search_trgm")},
         fillSearchParts,
         {QStringLiteral("CREATE TABLE note_payees (payee TEXT PRIMARY KEY, records BIGINT NOT NULL, "
                         "cents BIGINT NOT NULL)"),
          QStringLiteral("INSERT INTO note_payees (payee, records, cents) SELECT payee, COUNT(*), SUM(") +
              kCounted.arg(QString()) + QStringLiteral(") FROM note_search GROUP BY payee"),
          QStringLiteral("sqlite:CREATE TRIGGER note_payees_insert AFTER INSERT ON note_search BEGIN "
                         "INSERT INTO note_payees (payee, records, cents) VALUES (new.payee, 1, ") +
              kCounted.arg(QStringLiteral("new.")) +
              QStringLiteral(") ON CONFLICT (payee) DO UPDATE SET records = records + 1, "
                             "cents = cents + excluded.cents; END"),
          QStringLiteral("sqlite:CREATE TRIGGER note_payees_delete AFTER DELETE ON note_search BEGIN "
                         "UPDATE note_payees SET records = records - 1, cents = cents - ") +
              kCounted.arg(QStringLiteral("old.")) + QStringLiteral(" WHERE payee = old.payee; END"),
          QStringLiteral("sqlite:CREATE TRIGGER note_payees_update AFTER UPDATE OF payee, cents, reprint ON note_search "
                         "BEGIN UPDATE note_payees SET records = records - 1, cents = cents - ") +
              kCounted.arg(QStringLiteral("old.")) +
              QStringLiteral(" WHERE payee = old.payee; "
                             "INSERT INTO note_payees (payee, records, cents) VALUES (new.payee, 1, ") +
              kCounted.arg(QStringLiteral("new.")) +
              QStringLiteral(") ON CONFLICT (payee) DO UPDATE SET records = records + 1, "
                             "cents = cents + excluded.cents; END"),
          // PostgreSQL: once per statement, each payee once and in the order of the key, so
          // that desks writing the same payees at once wait for each other in one order.
          QStringLiteral("postgres:CREATE FUNCTION note_payees_count() RETURNS trigger LANGUAGE plpgsql AS $$ "
                         "BEGIN IF TG_OP <> 'INSERT' THEN "
                         "UPDATE note_payees p SET records = p.records - o.records, cents = p.cents - o.cents "
                         "FROM (SELECT payee, COUNT(*) AS records, SUM(") +
              kCounted.arg(QString()) +
              QStringLiteral(") AS cents FROM old_rows GROUP BY payee) o WHERE p.payee = o.payee; END IF; "
                             "IF TG_OP <> 'DELETE' THEN "
                             "INSERT INTO note_payees (payee, records, cents) SELECT payee, COUNT(*), SUM(") +
              kCounted.arg(QString()) +
              QStringLiteral(") FROM new_rows GROUP BY payee ORDER BY payee ON CONFLICT (payee) DO UPDATE SET "
                             "records = note_payees.records + EXCLUDED.records, "
                             "cents = note_payees.cents + EXCLUDED.cents; END IF; RETURN NULL; END $$"),
          QStringLiteral("postgres:CREATE TRIGGER note_payees_insert AFTER INSERT ON note_search "
                         "REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION note_payees_count()"),
          QStringLiteral("postgres:CREATE TRIGGER note_payees_delete AFTER DELETE ON note_search "
                         "REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION note_payees_count()"),
          QStringLiteral("postgres:CREATE TRIGGER note_payees_update AFTER UPDATE ON note_search "
                         "REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT "
                         "EXECUTE FUNCTION note_payees_count()"),
          QStringLiteral("sqlite:CREATE VIRTUAL TABLE note_rest_fts USING fts5(rest, content='note_search', "
                         "content_rowid='id', tokenize='trigram case_sensitive 1')"),
          QStringLiteral("sqlite:INSERT INTO note_rest_fts (note_rest_fts) VALUES ('rebuild')"),
          QStringLiteral("sqlite:CREATE TRIGGER note_rest_fts_insert AFTER INSERT ON note_search "
                         "WHEN new.rest <> '' BEGIN "
                         "INSERT INTO note_rest_fts (rowid, rest) VALUES (new.id, new.rest); END"),
          QStringLiteral("sqlite:CREATE TRIGGER note_rest_fts_delete AFTER DELETE ON note_search BEGIN "
                         "INSERT INTO note_rest_fts (note_rest_fts, rowid, rest) "
                         "SELECT 'delete', old.id, old.rest WHERE old.rest <> ''; END"),
          QStringLiteral("sqlite:CREATE TRIGGER note_rest_fts_update AFTER UPDATE OF rest ON note_search BEGIN "
                         "INSERT INTO note_rest_fts (note_rest_fts, rowid, rest) "
                         "SELECT 'delete', old.id, old.rest WHERE old.rest <> ''; "
                         "INSERT INTO note_rest_fts (rowid, rest) SELECT new.id, new.rest WHERE new.rest <> ''; END"),
          // A row written by a version before this one (a desk not yet updated) has no parts:
          // its whole text is the rest, its payee empty.
          QStringLiteral("sqlite:CREATE TRIGGER note_search_unsplit AFTER INSERT ON note_search WHEN new.rest = '' "
                         "BEGIN UPDATE note_search SET rest = new.search WHERE id = new.id; END"),
          QStringLiteral("postgres:CREATE FUNCTION note_search_unsplit() RETURNS trigger LANGUAGE plpgsql AS $$ "
                         "BEGIN IF NEW.rest = '' THEN NEW.rest := NEW.search; NEW.payee := ''; END IF; "
                         "RETURN NEW; END $$"),
          QStringLiteral("postgres:CREATE TRIGGER note_search_unsplit BEFORE INSERT ON note_search FOR EACH ROW "
                         "EXECUTE FUNCTION note_search_unsplit()")}},
        // PostgreSQL refuses a B-tree key over about 2,700 bytes, and a note's texts may be longer:
        // what is due is keyed by its date alone (the list sorts a day's notes itself), and a
        // number is found through its hash. SQLite has no such limit and keeps its indexes.
        {9,
         {QStringLiteral("postgres:DROP INDEX note_dues_due_date"),
          QStringLiteral("postgres:CREATE INDEX note_dues_due_date ON note_dues (due_date, note_id)"),
          QStringLiteral("postgres:DROP INDEX notes_numero"),
          QStringLiteral("postgres:CREATE INDEX notes_numero ON notes USING hash (numero)")}},
    };
    return list;
}

// PostgreSQL only, and no part of the schema's version: a trigram index that lets a search's
// LIKE '%word%' read the matching rows instead of every row of note_search. Tried at every
// connection while it is missing, in a savepoint of its own, so that a server that refuses the
// extension or the index (a user without the CREATE right on the database or who does not own
// the table, a server without pg_trgm) keeps a working register that scans the table, and one
// where the right was granted later gets the index at its next connection.
// The rest's index (note_rest_trgm) serves the count of a one-word search.
const QStringList kTrigramIndexes = {QStringLiteral("note_search_trgm"), QStringLiteral("note_rest_trgm")};

const QStringList &trigramStatements()
{
    static const QStringList list = {
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS note_search_trgm ON note_search USING gin (search gin_trgm_ops)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS note_rest_trgm ON note_search USING gin (rest gin_trgm_ops)"),
        // The planner weighs the index against reading the newest rows in order by the
        // statistics: a register upgraded with many records has them at once.
        QStringLiteral("ANALYZE note_search")};
    return list;
}

QString quotedIdentifier(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

// The role the schema belongs to, when the desk may act as it; tables this login created
// earlier are handed over to it. Empty: the desk creates what it needs as itself.
bool Register::ensureOwnership(QSqlQuery &query, QString *owner, QString *error)
{
    const auto fail = [&] {
        if (error)
            *error = describe(query.lastError());
        return false;
    };
    if (!query.exec(
            QStringLiteral("SELECT r.rolname, r.rolname <> current_user AND pg_has_role(current_user, r.oid, "
                           "'MEMBER') FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba "
                           "WHERE d.datname = current_database()")) ||
        !query.next())
        return fail();
    if (!query.value(1).toBool())
        return true;
    *owner = query.value(0).toString();
    if (!query.exec(
            QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND "
                           "c.relname IN ('notes', 'note_search', 'schema_version', 'note_events', 'note_dues', "
                           "'note_payees') AND "
                           "pg_get_userbyid(c.relowner) = current_user")))
        return fail();
    QStringList mine;
    while (query.next())
        mine << query.value(0).toString();
    for (const QString &table : std::as_const(mine))
        if (!query.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" OWNER TO ") +
                        quotedIdentifier(*owner)))
            return fail();
    return query.exec(QStringLiteral("SET LOCAL ROLE ") + quotedIdentifier(*owner)) || fail();
}

bool Register::migrate(QString *error)
{
    QSqlDatabase db = database();
    const bool sqlite = m_config.backend == Config::Backend::Sqlite;
    QSqlQuery query(db);
    const auto fail = [&](const QSqlQuery &failed) {
        if (error)
            *error = describe(failed.lastError());
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // Two desks starting on an empty database: the second waits for the first's migration,
    // or tries again when both created the version table at once.
    for (int attempt = 0;; ++attempt) {
        if (!query.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
            return fail(query);
        QString owner;
        if (!sqlite && !ensureOwnership(query, &owner, error)) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        if (query.exec(
                QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) &&
            (sqlite || query.exec(QStringLiteral("LOCK TABLE schema_version IN EXCLUSIVE MODE"))))
            break;
        if (attempt == 2)
            return fail(query);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    }
    // Each migration not yet applied, whatever its number: a register made while a later one
    // already existed still gets the earlier ones.
    if (!query.exec(QStringLiteral("SELECT version FROM schema_version")))
        return fail(query);
    QSet<int> applied;
    while (query.next())
        applied.insert(query.value(0).toInt());
    const QString id = sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                              : QStringLiteral("BIGSERIAL PRIMARY KEY");
    const QString key = sqlite ? QStringLiteral("INTEGER PRIMARY KEY") : QStringLiteral("BIGINT PRIMARY KEY");
    QList<Migration> ordered = migrations();
    std::sort(ordered.begin(), ordered.end(),
              [](const Migration &a, const Migration &b) { return a.version < b.version; });
    for (const Migration &migration : std::as_const(ordered)) {
        if (applied.contains(migration.version))
            continue;
        const auto run = [&](const QStringList &statements) {
            for (QString statement : statements) {
                // A statement of one database only says which before it.
                for (const QString &dialect : {QStringLiteral("sqlite:"), QStringLiteral("postgres:")})
                    if (statement.startsWith(dialect)) {
                        if ((dialect == u"sqlite:") != sqlite)
                            statement.clear();
                        statement.remove(0, dialect.size());
                    }
                if (!statement.isEmpty() &&
                    !query.exec(statement.replace(QStringLiteral("%ID%"), id).replace(QStringLiteral("%KEY%"), key)))
                    return false;
            }
            return true;
        };
        if (!run(migration.statements))
            return fail(query);
        QSqlError filling;
        if (migration.fill && !migration.fill(db, sqlite, &filling)) {
            if (error)
                *error = describe(filling);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        if (!run(migration.after))
            return fail(query);
        query.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        query.bindValue(0, migration.version);
        if (!query.exec())
            return fail(query);
    }
    if (!sqlite) {
        query.prepare(QStringLiteral("SELECT to_regclass(?) IS NULL OR to_regclass(?) IS NULL"));
        query.bindValue(0, kTrigramIndexes[0]);
        query.bindValue(1, kTrigramIndexes[1]);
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
    // The highest version the database now holds (a newer program's may be above ours).
    m_version = ordered.isEmpty() ? 0 : ordered.back().version;
    for (const int version : std::as_const(applied))
        m_version = std::max(m_version, version);
    return true;
}

} // namespace registry
