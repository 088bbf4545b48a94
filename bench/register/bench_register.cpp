// The register's costs: one note's delivery written ahead as the window writes it (its intent
// journaled and flushed before the job leaves, its outcome after, then one transaction and the
// journal emptied; SQLite with synchronous=FULL, PostgreSQL over the Unix socket of a private
// server started here), 1,000 notes of one delivery recorded at once, and the list's search
// over 100,000 records: the text search with the rows the list's view fetches first, a
// document's characters, a period, and the count and total of all matches when there are more.
#include "noteregister.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

const QString kDir = QStringLiteral(BENCH_DIR);
constexpr int kRecords = 100'000;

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

// 100,000 records written in one transaction with the register's own columns.
registry::Register &filled(const registry::Config &config, bool postgres)
{
    static std::map<bool, std::unique_ptr<registry::Register>> registers;
    auto &slot = registers[postgres];
    if (slot)
        return *slot;
    if (!postgres)
        removeSqlite(config);
    slot = std::make_unique<registry::Register>(config);
    slot->open();
    QSqlDatabase db = slot->database();
    QSqlQuery count(db);
    // An older bench file lacks the newer schema: open() migrated it forward.
    if (count.exec(QStringLiteral("SELECT COUNT(*) FROM notes")) && count.next() &&
        count.value(0).toInt() >= kRecords)
        return *slot;
    // Through the register itself for the first, so that the columns are its own; the rest
    // copies that row's layout with other values.
    slot->record(sample(0), delivery());
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(
        QStringLiteral("INSERT INTO notes (uid, recorded_at, user_name, numero, vencimento, vencimento2, "
                       "cidade, cidade2, estado, estado2, emissor, cnpj, emitente, cpf, extenso, endereco, "
                       "valor, cents, due_date, issue_date, kind, printer, copies, job_id, sequence, search) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 1; i < kRecords; ++i) {
        const note::Note n = sample(i);
        const QVariantList values = {
            QStringLiteral("bench-%1").arg(i),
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
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, values[v]);
        insert.exec();
    }
    QSqlQuery(db).exec(
        QStringLiteral("INSERT INTO note_search (id, search, issue_date, cents) SELECT id, search, "
                       "issue_date, cents FROM notes WHERE id NOT IN (SELECT id FROM note_search)"));
    db.commit();
    // What the server's autovacuum does within a minute of such a load: without statistics
    // the planner cannot tell a rare word from a common one.
    if (postgres)
        QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
    return *slot;
}

void search(benchmark::State &state, bool postgres, const registry::Filter &filter)
{
    if (postgres && !pgStarted()) {
        state.SkipWithError("no private PostgreSQL server");
        return;
    }
    registry::Register &reg =
        filled(postgres ? pgConfig() : sqliteConfig(QStringLiteral("search")), postgres);
    int rows = 0;
    for (auto _ : state) {
        // What the list does: the newest rows up to its limit, of which the view fetches the
        // first 256 at once, and the total, added up from them when that was all, else
        // counted with every match by the register.
        QSqlQuery query;
        reg.prepareList(query, filter, 0, true);
        rows = 0;
        qint64 cents = 0;
        while (rows < 256 && query.next()) {
            ++rows;
            cents += query.value(9).toLongLong();
        }
        if (rows == 256 && query.next())
            cents = reg.count(filter).cents;
        benchmark::DoNotOptimize(cents);
    }
    state.counters["rows"] = rows;
}

const registry::Filter kPayee{QStringLiteral("araujo"), {}, {}};
const registry::Filter kDocument{QStringLiteral("5512361"), {}, {}};
const registry::Filter kPeriod{QString(), QDate(2023, 1, 1), QDate(2023, 1, 31)};
const registry::Filter kNothing{QStringLiteral("zzz"), {}, {}};

BENCHMARK_CAPTURE(search, sqlite_payee, false, kPayee)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, sqlite_document, false, kDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, sqlite_period, false, kPeriod)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, sqlite_no_match, false, kNothing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, postgres_payee, true, kPayee)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, postgres_document, true, kDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, postgres_period, true, kPeriod)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, postgres_no_match, true, kNothing)->Unit(benchmark::kMillisecond);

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
    if (pgStarted())
        QProcess::execute(QStringLiteral(PG_SCRIPT), {QStringLiteral("stop"), pgDir()});
    return 0;
}
