// SPDX-License-Identifier: GPL-3.0-or-later
// What payments cost: one payment recorded as a desk records it (the note held; with a receipt
// its event journaled and flushed before the receipt leaves; the transaction committed with
// synchronous=FULL; the journal emptied), and the overdue list of a register of 1,000,000 notes with 3,000,000 payments,
// of which one note in ten has a balance (written once into BENCH_DIR and kept).
#include "noteregister.h"
#include "payments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kDir = QStringLiteral(BENCH_DIR);
constexpr int kNotes = 1'000'000;

registry::Config configFor(const QString &file)
{
    registry::Config config;
    config.sqlitePath = kDir + u'/' + file;
    return config;
}

bool exec(QSqlQuery &query, const QString &sql)
{
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
    return false;
}

// Every note's texts, its amount (a multiple of 3 centavos), a due date between 800 days ago
// and 100 days ahead; three payments per note: in full for 18 notes of 20, three of 10,00 for
// the other two.
bool populate(registry::Register &reg)
{
    QSqlQuery query(reg.database());
    query.exec(QStringLiteral("SELECT COUNT(*) FROM notes"));
    if (query.next() && query.value(0).toInt() == kNotes)
        return true;
    const QString notes = QStringLiteral(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
        "INSERT INTO notes (uid, recorded_at, user_name, numero, vencimento, vencimento2, cidade, cidade2, "
        "estado, estado2, emissor, cnpj, emitente, cpf, extenso, endereco, valor, cents, due_date, issue_date, "
        "kind, copies, job_id, sequence, search) SELECT 'u' || i, '2026-01-01T10:00:00.000Z', 'ana', "
        "printf('%06d', i), '', '', 'Inhumas', 'Inhumas', 'Goiás', 'Goiás', 'Loja ' || (i % 50), "
        "'12.345.678/0001-90', 'Cliente ' || (i % 20000), '123.456.789-09', '', 'Rua 1', '', "
        "30000 + (i % 7) * 3000, date('now', '-' || (i % 900 - 100) || ' days'), '2025-01-01', 'print', 1, 1, 1, "
        "'' FROM c").arg(kNotes);
    const QString events = QStringLiteral(
        "WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 2) "
        "INSERT INTO note_events (uid, note_id, kind, event_date, cents, form, remark, user_name, recorded_at) "
        "SELECT 'e' || n.id || '-' || k.j, n.id, 'pagamento', '2026-01-01', "
        "CASE WHEN n.id % 20 < 18 THEN n.cents / 3 ELSE 1000 END, 'pix', '', 'ana', '2026-01-01T10:00:00.000Z' "
        "FROM notes n, k");
    // What a search reads, as recording writes it.
    const QString search = QStringLiteral(
        "INSERT INTO note_search (id, search, issue_date, cents) SELECT id, search, issue_date, cents FROM notes");
    return exec(query, QStringLiteral("BEGIN")) && exec(query, notes) && exec(query, search) && exec(query, events) &&
           exec(query, QStringLiteral("UPDATE note_dues SET paid = (SELECT SUM(cents) FROM note_events e "
                                      "WHERE e.note_id = note_dues.note_id)")) &&
           exec(query, QStringLiteral("DELETE FROM note_dues WHERE paid >= cents")) &&
           exec(query, QStringLiteral("COMMIT")) && exec(query, QStringLiteral("ANALYZE"));
}

void BM_RecordPayment(benchmark::State &state)
{
    QFile::remove(kDir + QStringLiteral("/pay.sqlite"));
    QFile::remove(kDir + QStringLiteral("/pay.sqlite.journal"));
    registry::Register reg(configFor(QStringLiteral("pay.sqlite")));
    QString error;
    if (!reg.open(&error))
        return state.SkipWithError(qPrintable(error));
    note::Note note;
    note.numero = QStringLiteral("1");
    note.cents = 1'000'000'000;
    note.dueDate = QDate::currentDate();
    note.issueDate = QDate::currentDate();
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    registry::Payments payments(reg);
    const qint64 id = payments.noteIdOf(reg.record(note, delivery).uid).value_or(0);
    const bool withReceipt = state.range(0) != 0;
    const registry::Payments::Deliver receipt = [](const registry::NoteAccount &, const registry::NoteEvent &,
                                                   qint64, QString *) { return true; };
    for (auto _ : state) {
        const auto outcome = payments.pay(id, QDate::currentDate(), 100, registry::PaymentForm::Dinheiro, QString(),
                                          withReceipt ? receipt : registry::Payments::Deliver());
        if (!outcome.ok())
            return state.SkipWithError(qPrintable(outcome.error));
    }
}
// 0: without a receipt (the commit alone); 1: with one, journaled and flushed before it leaves.
BENCHMARK(BM_RecordPayment)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_OverdueList(benchmark::State &state)
{
    registry::Register reg(configFor(QStringLiteral("overdue.sqlite")));
    QString error;
    if (!reg.open(&error) || !populate(reg))
        return state.SkipWithError(qPrintable(error));
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto list = registry::overdueNotes(reg, QDate::currentDate(), &error);
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OverdueList)->Unit(benchmark::kMillisecond)->Iterations(5);

// What "Notas emitidas" asks of the whole register beside its 1,000 rows: what is open and
// overdue among every note (0), and the newest 1,000 of the overdue ones (1).
void BM_Dues(benchmark::State &state)
{
    registry::Register reg(configFor(QStringLiteral("overdue.sqlite")));
    QString error;
    if (!reg.open(&error) || !populate(reg))
        return state.SkipWithError(qPrintable(error));
    registry::Filter filter;
    filter.show = registry::Filter::Show::Overdue;
    filter.today = QDate::currentDate();
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(reg.dues({}, QDate::currentDate()));
        } else {
            QSqlQuery query;
            if (!reg.prepareList(query, filter, 0, true))
                return state.SkipWithError("list");
            int rows = 0;
            while (query.next())
                ++rows;
            state.counters["rows"] = rows;
        }
    }
}
BENCHMARK(BM_Dues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QDir().mkpath(kDir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
