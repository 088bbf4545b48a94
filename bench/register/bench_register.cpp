// The register's costs: one note's delivery written ahead as the window writes it (its intent
// journaled and flushed before the job leaves, its outcome after, then one transaction and the
// journal emptied; SQLite with synchronous=FULL, PostgreSQL over the Unix socket of a private
// server started here), 1,000 notes of one delivery recorded at once, and the list's search
// over 100,000 and 1,000,000 records: the text search with the rows the list's view fetches
// first, a document's characters, a period, a payee within a year, and the count and total of
// all matches when there are more (checked against the scan's).
#include "noteregister.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

const QString kDir = QStringLiteral(BENCH_DIR);

note::Note sample(int i)
{
    static const QStringList payees = {
        QStringLiteral("Banco de Goiás S.A."), QStringLiteral("Cooperativa Sul"),
        QStringLiteral("Distribuidora Araújo Ltda."), QStringLiteral("João Peixoto ME")};
    static const QStringList makers = {QStringLiteral("José da Silva"), QStringLiteral("Maria Conceição"),
                                       QStringLiteral("Ana Lúcia Souza"), QStringLiteral("Pedro Álvares")};
    note::Note note;
    note.numero = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    note.vencimento = note.vencimento2 = QStringLiteral("quarta-feira, 15 de maio de 2024 ");
    note.cidade = note.cidade2 = QStringLiteral("Inhumas");
    note.estado = note.estado2 = QStringLiteral("Goiás");
    note.emissor = payees[i % payees.size()];
    note.cnpj = QStringLiteral("%1.%2.%3/0001-%4")
                    .arg(10 + i % 89)
                    .arg(100 + i % 899)
                    .arg(100 + i % 877)
                    .arg(i % 89, 2, 10, QLatin1Char('0'));
    note.emitente = makers[(i / 4) % makers.size()] + QStringLiteral(" %1").arg(i % 5000);
    note.cpf = QStringLiteral("%1.%2.%3-%4")
                   .arg(100 + i % 899)
                   .arg(100 + i % 887)
                   .arg(100 + i % 853)
                   .arg(i % 97, 2, 10, QLatin1Char('0'));
    note.extenso =
        QStringLiteral("Dois Mil, e Trezentos e Quarenta e Cinco Reais, e Sessenta e Sete Centavos.");
    note.endereco = QStringLiteral("Rua %1, 23\r\nCentro").arg(i % 300);
    note.valor = QStringLiteral("2.345,67");
    note.cents = 234567 + i;
    note.dueDate = QDate(2024, 5, 15);
    note.issueDate = QDate(2020, 1, 1).addDays(i % 2500);
    return note;
}

report::Delivery delivery()
{
    report::Delivery d;
    d.printer = QStringLiteral("pdf");
    d.jobId = 1;
    return d;
}

registry::Config sqliteConfig(const QString &name)
{
    registry::Config config;
    config.sqlitePath = kDir + u'/' + name + QStringLiteral(".sqlite");
    return config;
}

QString pgDir()
{
    return kDir + QStringLiteral("/pg");
}

bool pgStarted()
{
    static const bool started = [] {
        QProcess process;
        process.start(QStringLiteral(PG_SCRIPT), {QStringLiteral("init"), pgDir()});
        return process.waitForFinished(60000) && process.exitCode() == 0;
    }();
    return started;
}

registry::Config pgConfig()
{
    registry::Config config;
    config.backend = registry::Config::Backend::Postgres;
    config.host = pgDir();
    config.database = QStringLiteral("notas");
    config.user = QStringLiteral("np");
    config.journalPath = kDir + QStringLiteral("/pg.journal");
    return config;
}

void removeSqlite(const registry::Config &config)
{
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral(".journal")})
        QFile::remove(config.databaseFile() + suffix);
}

// One note through an intent, as a print from the window: intend, add, seal (flushed),
// delivered (its transaction, the journal emptied).
void writtenAhead(benchmark::State &state, registry::Register &reg)
{
    int i = 0;
    for (auto _ : state) {
        const std::unique_ptr<registry::Intent> intent = reg.intend(delivery());
        if (!intent || !intent->add({sample(++i)}) || !intent->seal() ||
            !intent->delivered(delivery()).stored)
            state.SkipWithError("not stored");
    }
}

void BM_RecordSqlite(benchmark::State &state)
{
    const registry::Config config = sqliteConfig(QStringLiteral("record"));
    removeSqlite(config);
    registry::Register reg(config);
    reg.open();
    writtenAhead(state, reg);
}
BENCHMARK(BM_RecordSqlite)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_RecordPostgres(benchmark::State &state)
{
    if (!pgStarted()) {
        state.SkipWithError("no private PostgreSQL server");
        return;
    }
    registry::Register reg(pgConfig());
    reg.open();
    writtenAhead(state, reg);
}
BENCHMARK(BM_RecordPostgres)->Unit(benchmark::kMillisecond)->MinTime(2);

// One delivery of 1,000 notes (a batch, a carnê): one journal write, one transaction; into a
// register that grows by each, or on SQLite also into an empty one, as the command line does.
void recordAll(benchmark::State &state, bool postgres, bool empty)
{
    if (postgres && !pgStarted()) {
        state.SkipWithError("no private PostgreSQL server");
        return;
    }
    const registry::Config config = postgres ? pgConfig() : sqliteConfig(QStringLiteral("recordall"));
    if (!postgres)
        removeSqlite(config);
    auto reg = std::make_unique<registry::Register>(config);
    reg->open();
    QList<note::Note> notes;
    for (int i = 0; i < 1000; ++i)
        notes << sample(i);
    for (auto _ : state) {
        if (empty) {
            state.PauseTiming();
            reg.reset();
            removeSqlite(config);
            reg = std::make_unique<registry::Register>(config);
            reg->open();
            state.ResumeTiming();
        }
        const QList<registry::Outcome> outcomes = reg->recordAll(notes, delivery(), 7);
        if (!std::all_of(outcomes.cbegin(), outcomes.cend(),
                         [](const registry::Outcome &o) { return o.stored; }))
            state.SkipWithError("not stored");
    }
    state.SetItemsProcessed(state.iterations() * notes.size());
}
BENCHMARK_CAPTURE(recordAll, sqlite_1000_empty, false, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(recordAll, sqlite_1000_growing, false, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(recordAll, postgres_1000_growing, true, false)->Unit(benchmark::kMillisecond)->MinTime(2);

// The values of note i's row of notes, in the order of kInsertColumns.
const QString kInsertColumns = QStringLiteral(
    "uid, recorded_at, user_name, numero, vencimento, vencimento2, cidade, cidade2, estado, estado2, "
    "emissor, cnpj, emitente, cpf, extenso, endereco, valor, cents, due_date, issue_date, kind, printer, "
    "copies, job_id, sequence, search");
constexpr int kInsertValues = 26;

QVariantList rowValues(int i)
{
    const note::Note n = sample(i);
    return {QStringLiteral("bench-%1").arg(i),
            QStringLiteral("2027-03-12T10:00:00.000Z"),
            QStringLiteral("ana"),
            n.numero,
            n.vencimento,
            n.vencimento2,
            n.cidade,
            n.cidade2,
            n.estado,
            n.estado2,
            n.emissor,
            n.cnpj,
            n.emitente,
            n.cpf,
            n.extenso,
            n.endereco,
            n.valor,
            n.cents,
            n.dueDate.toString(Qt::ISODate),
            n.issueDate.toString(Qt::ISODate),
            QStringLiteral("printed"),
            QStringLiteral("pdf"),
            1,
            i,
            1,
            registry::fold(QStringList{n.numero, n.emissor, n.emitente, registry::documentKey(n.cnpj),
                                       registry::documentKey(n.cpf)}
                               .join(u' '))};
}

// Note i's row of note_search beyond what notes holds: uid, payee, and the rest of its search
// text, as the register writes them.
QVariantList partValues(int i)
{
    const note::Note n = sample(i);
    return {QStringLiteral("bench-%1").arg(i), registry::fold(n.emissor),
            registry::fold(QStringList{n.numero, n.emitente, registry::documentKey(n.cnpj),
                                       registry::documentKey(n.cpf)}
                               .join(u' '))};
}

// A database of the search benchmarks' own for each size: a fresh SQLite file, or a fresh
// PostgreSQL database on the private server; never what other benchmarks left.
registry::Config searchConfig(bool postgres, int records)
{
    if (!postgres)
        return sqliteConfig(QStringLiteral("search-%1").arg(records));
    registry::Config config = pgConfig();
    config.database = QStringLiteral("search_%1").arg(records);
    config.journalPath = kDir + QStringLiteral("/search-%1.journal").arg(records);
    return config;
}

bool freshPostgresDatabase(const QString &name)
{
    const QString connection = QStringLiteral("bench-admin");
    bool made = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        admin.setHostName(pgDir());
        admin.setDatabaseName(QStringLiteral("notas"));
        admin.setUserName(QStringLiteral("np"));
        made = admin.open() && QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name) &&
               QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + name);
        admin.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return made;
}

qint64 rowCount(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next()
               ? query.value(0).toLongLong()
               : -1;
}

// The filled registers, closed by main() before the application and its drivers go.
std::map<std::pair<bool, int>, std::unique_ptr<registry::Register>> g_filled;
bool g_fillFailed = false;

// `records` records with the register's own columns, through the register's own schema (its
// triggers and indexes included); checked by count afterwards. On PostgreSQL the trigram index
// is made after the rows, by the register itself at its next connection.
registry::Register *filled(bool postgres, int records, QString *error)
{
    auto &slot = g_filled[{postgres, records}];
    if (slot)
        return slot.get();
    const registry::Config config = searchConfig(postgres, records);
    if (postgres && !freshPostgresDatabase(config.database)) {
        *error = QStringLiteral("cannot make database ") + config.database;
        return nullptr;
    }
    if (!postgres)
        removeSqlite(config);
    QFile::remove(config.journalFile());
    auto reg = std::make_unique<registry::Register>(config);
    if (!reg->open(error))
        return nullptr;
    QSqlDatabase db = reg->database();
    if (postgres)
        for (const char *index : {"note_search_trgm", "note_rest_trgm"})
            QSqlQuery(db).exec(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(index));
    const int perStatement = postgres ? 100 : 1;
    QString marks = QStringLiteral("(?") + QStringLiteral(",?").repeated(kInsertValues - 1) + u')';
    QStringList rows;
    for (int r = 0; r < perStatement; ++r)
        rows << marks;
    QStringList parts;
    for (int r = 0; r < perStatement; ++r)
        parts << QStringLiteral("(?, ?, ?)");
    QSqlQuery insert(db);
    QSqlQuery search(db);
    db.transaction();
    // The parts of each row of note_search beside its row of notes; on PostgreSQL in one
    // statement, as the register writes them, so that no statement looks among the rows
    // written before.
    const QString values = QStringLiteral(" VALUES ") + rows.join(u',');
    const QString parted = QStringLiteral("p (uid, payee, rest) AS (VALUES ") + parts.join(u',') +
                           QStringLiteral(") INSERT INTO note_search (id, search, issue_date, cents, payee, rest) "
                                          "SELECT n.id, n.search, n.issue_date, n.cents, p.payee, p.rest FROM ");
    if (postgres) {
        insert.prepare(QStringLiteral("WITH n AS (INSERT INTO notes (") + kInsertColumns + u')' + values +
                       QStringLiteral(" RETURNING id, uid, search, issue_date, cents), ") + parted +
                       QStringLiteral("n JOIN p ON p.uid = n.uid"));
    } else {
        insert.prepare(QStringLiteral("INSERT INTO notes (") + kInsertColumns + u')' + values);
        search.prepare(QStringLiteral("WITH ") + parted + QStringLiteral("notes n JOIN p ON p.uid = n.uid"));
    }
    for (int i = 0; i < records; i += perStatement) {
        int v = 0;
        int w = postgres ? perStatement * kInsertValues : 0;
        QSqlQuery &partsQuery = postgres ? insert : search;
        for (int r = 0; r < perStatement; ++r) {
            for (const QVariant &value : rowValues(i + r))
                insert.bindValue(v++, value);
            for (const QVariant &value : partValues(i + r))
                partsQuery.bindValue(w++, value);
        }
        if (!insert.exec() || (!postgres && !search.exec())) {
            *error = insert.lastError().text() + search.lastError().text();
            db.rollback();
            return nullptr;
        }
    }
    db.commit();
    if (rowCount(db, QStringLiteral("notes")) != records ||
        rowCount(db, QStringLiteral("note_search")) != records) {
        *error = QStringLiteral("%1 records asked, %2 in notes, %3 in note_search")
                     .arg(records)
                     .arg(rowCount(db, QStringLiteral("notes")))
                     .arg(rowCount(db, QStringLiteral("note_search")));
        return nullptr;
    }
    db = QSqlDatabase();
    if (postgres) {
        // Connected again: the register makes its trigram index (and its statistics, as the
        // server's autovacuum would within a minute of such a load).
        reg.reset();
        reg = std::make_unique<registry::Register>(config);
        if (!reg->open(error))
            return nullptr;
        QSqlQuery(reg->database()).exec(QStringLiteral("ANALYZE"));
    }
    slot = std::move(reg);
    return slot.get();
}

// What the list does: the newest rows up to its limit, of which the view fetches the first
// 256 at once, and the total, added up from them when that was all, else counted with every
// match by the register.
int listed(registry::Register &reg, const registry::Filter &filter)
{
    QSqlQuery query;
    reg.prepareList(query, filter, 0, true);
    int rows = 0;
    qint64 cents = 0;
    while (rows < 256 && query.next()) {
        ++rows;
        cents += query.value(9).toLongLong();
    }
    if (rows == 256 && query.next())
        cents = reg.count(filter).cents;
    benchmark::DoNotOptimize(cents);
    return rows;
}

// The scan's condition on note_search for `filter`, and its values.
QString scanWhere(const registry::Filter &filter, QVariantList &values)
{
    QStringList terms;
    const auto like = [](const QString &word) { return u'%' + word + u'%'; };
    for (const QString &word : registry::Register::searchWords(filter.text)) {
        const QString folded = registry::fold(word);
        const QString key = registry::documentKey(word);
        if (!key.isEmpty() && key != folded && word.contains(QRegularExpression(QStringLiteral("\\d")))) {
            terms << QStringLiteral("(search LIKE ? OR search LIKE ?)");
            values << like(folded) << like(key);
        } else {
            terms << QStringLiteral("search LIKE ?");
            values << like(folded);
        }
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

const QString kScanCount =
    QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN cents >= 0 AND reprint = 0 THEN cents ELSE 0 END) FROM note_search");

// The same through the statements the trigram index replaced: every row of note_search read
// for each word (on PostgreSQL, its trigram index left unused).
int scanned(registry::Register &reg, const registry::Filter &filter, bool postgres)
{
    QVariantList values;
    const QString where = scanWhere(filter, values);
    QSqlDatabase db = reg.database();
    db.transaction();
    if (postgres)
        QSqlQuery(db).exec(QStringLiteral("SET LOCAL enable_bitmapscan = off"));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT ") + registry::Register::columns().join(u", ") +
                  QStringLiteral(" FROM notes WHERE id IN (SELECT id FROM note_search") + where +
                  QStringLiteral(" ORDER BY id DESC LIMIT ?) ORDER BY id DESC"));
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    query.bindValue(int(values.size()), registry::Register::kListLimit);
    query.exec();
    int rows = 0;
    qint64 cents = 0;
    while (rows < 256 && query.next()) {
        ++rows;
        cents += query.value(9).toLongLong();
    }
    if (rows == 256 && query.next()) {
        QSqlQuery count(db);
        count.prepare(kScanCount + where);
        for (int i = 0; i < values.size(); ++i)
            count.bindValue(i, values[i]);
        if (count.exec() && count.next())
            cents = count.value(1).toLongLong();
    }
    query.finish();
    db.commit();
    benchmark::DoNotOptimize(cents);
    return rows;
}

// How long the list's line waits for the count before it says it is counting (as
// IssuedNotesWindow::kCountWait).
constexpr int kCountWait = 25;

// What the window does: the rows as listed(), and when there are more, the count and total on
// a connection of their own in another thread, waited for at most kCountWait. `shown` gets
// the time until the rows and a line (the figures or "contando…") are shown, `counted` until
// the figures are.
void shownAndCounted(registry::Register &reg, const registry::Filter &filter, double &shown, double &counted)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query;
    reg.prepareList(query, filter, 0, true);
    int rows = 0;
    qint64 cents = 0;
    while (rows < 256 && query.next()) {
        ++rows;
        cents += query.value(9).toLongLong();
    }
    if (rows == 256 && query.next()) {
        QSemaphore done;
        std::optional<registry::Register::Count> count;
        const std::unique_ptr<QThread> thread(QThread::create([&, work = reg.countApart(filter)] {
            count = work();
            done.release();
        }));
        thread->start();
        done.tryAcquire(1, kCountWait);
        shown += double(timer.nsecsElapsed()) / 1e6;
        thread->wait();
        if (count)
            cents = count->cents;
    } else {
        shown += double(timer.nsecsElapsed()) / 1e6;
    }
    counted += double(timer.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(cents);
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The register's search and the scan it replaced over the same records, in turn, both warmed
// first: "index_ms" and "scan_ms" are the mean of each, "count_ms" that of the register's
// count and total of every match alone (part of index_ms when there are more than 256);
// "shown_ms" and "counted_ms" are those of shownAndCounted(), as the window lists.
void search(benchmark::State &state, bool postgres, const registry::Filter &filter)
{
    if (postgres && !pgStarted()) {
        state.SkipWithError("no private PostgreSQL server");
        return;
    }
    const int records = int(state.range(0));
    QString error;
    registry::Register *reg = filled(postgres, records, &error);
    if (!reg) {
        g_fillFailed = true;
        state.SkipWithError(qPrintable(QStringLiteral("not filled: ") + error));
        return;
    }
    const int rows = listed(*reg, filter);
    if (scanned(*reg, filter, postgres) != rows) {
        g_fillFailed = true;
        state.SkipWithError("the index and the scan found different rows");
        return;
    }
    {
        QVariantList values;
        QSqlQuery scan(reg->database());
        scan.prepare(kScanCount + scanWhere(filter, values));
        for (int i = 0; i < values.size(); ++i)
            scan.bindValue(i, values[i]);
        const registry::Register::Count count = reg->count(filter);
        if (!scan.exec() || !scan.next() || scan.value(0).toLongLong() != count.records ||
            scan.value(1).toLongLong() != count.cents) {
            g_fillFailed = true;
            state.SkipWithError("the register and the scan counted differently");
            return;
        }
    }
    double index = 0;
    double scan = 0;
    double count = 0;
    double shown = 0;
    double counted = 0;
    for (auto _ : state) {
        index += millisecondsOf([&] { listed(*reg, filter); });
        scan += millisecondsOf([&] { scanned(*reg, filter, postgres); });
        count += millisecondsOf([&] { benchmark::DoNotOptimize(reg->count(filter)); });
        shownAndCounted(*reg, filter, shown, counted);
    }
    state.counters["rows"] = rows;
    state.counters["count_ms"] = benchmark::Counter(count, benchmark::Counter::kAvgIterations);
    state.counters["index_ms"] = benchmark::Counter(index, benchmark::Counter::kAvgIterations);
    state.counters["scan_ms"] = benchmark::Counter(scan, benchmark::Counter::kAvgIterations);
    state.counters["shown_ms"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
    state.counters["counted_ms"] = benchmark::Counter(counted, benchmark::Counter::kAvgIterations);
}

const registry::Filter kPayee{QStringLiteral("araujo"), {}, {}};
const registry::Filter kDocument{QStringLiteral("5512361"), {}, {}};
const registry::Filter kPeriod{QString(), QDate(2023, 1, 1), QDate(2023, 1, 31)};
const registry::Filter kNothing{QStringLiteral("zzz"), {}, {}};
// A payee within a year: counted from every match, not from the payees' sums.
const registry::Filter kPayeeInYear{QStringLiteral("araujo"), QDate(2023, 1, 1), QDate(2023, 12, 31)};

#define SEARCH(name, postgres, filter)                                                                       \
    BENCHMARK_CAPTURE(search, name, postgres, filter)                                                        \
        ->Arg(100'000)                                                                                       \
        ->Arg(1'000'000)                                                                                     \
        ->Unit(benchmark::kMillisecond)
SEARCH(sqlite_payee, false, kPayee);
SEARCH(sqlite_document, false, kDocument);
SEARCH(sqlite_period, false, kPeriod);
SEARCH(sqlite_no_match, false, kNothing);
SEARCH(sqlite_payee_in_year, false, kPayeeInYear);
SEARCH(postgres_payee, true, kPayee);
SEARCH(postgres_document, true, kDocument);
SEARCH(postgres_period, true, kPeriod);
SEARCH(postgres_no_match, true, kNothing);
SEARCH(postgres_payee_in_year, true, kPayeeInYear);

} // namespace

// Peak memory of one delivery of `count` distinct notes written ahead a chunk at a time, as
// the command line streams a batch: the journal holds them, not the process.
int peakMemory(int count)
{
    const registry::Config config = sqliteConfig(QStringLiteral("memory"));
    removeSqlite(config);
    registry::Register reg(config);
    reg.open();
    const std::unique_ptr<registry::Intent> intent = reg.intend(delivery(), 1);
    for (int start = 0; intent && start < count; start += 500) {
        QList<note::Note> chunk;
        for (int i = start; i < std::min(count, start + 500); ++i) {
            note::Note note = sample(i);
            note.endereco = QStringLiteral("Rua %1, %2\r\nCentro").arg(i).arg(i * 7 % 1000);
            chunk << note;
        }
        intent->add(chunk);
    }
    const bool stored = intent && intent->seal() && intent->delivered(delivery()).stored;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d notes: %s, peak memory %.1f MiB\n", count, stored ? "stored" : "NOT stored",
                double(usage.ru_maxrss) / 1024);
    return stored ? 0 : 1;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QDir().mkpath(kDir);
    if (argc == 3 && QByteArray(argv[1]) == "--memory")
        return peakMemory(QByteArray(argv[2]).toInt());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_filled.clear();
    if (pgStarted())
        QProcess::execute(QStringLiteral(PG_SCRIPT), {QStringLiteral("stop"), pgDir()});
    return g_fillFailed ? 1 : 0;
}
