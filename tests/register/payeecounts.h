#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The count and total of a one-word search, which the register adds up from its payees'
// sums, against a scan of every row, on SQLite and PostgreSQL alike: payees that differ only
// in case and accents, a word in two payees' names, in a payee and in the maker of the same
// row, in a guarantor, a payee too long to be summed, no payee, a reprint, a negative figure,
// a cancelled note; then rows changed, renamed, deleted and written by an older version.
#include "noteregister.h"
#include "payments.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace payeecounts {

// The fixture's day of issue, a month before today.
inline QDate issued()
{
    return QDate::currentDate().addDays(-30);
}

inline note::Note note(const QString &numero, const QString &payee, const QString &cnpj, const QString &maker,
                       qint64 cents)
{
    note::Note n;
    n.numero = numero;
    n.cidade = n.cidade2 = QStringLiteral("Inhumas");
    n.estado = n.estado2 = QStringLiteral("Goiás");
    n.emissor = payee;
    n.cnpj = cnpj;
    n.emitente = maker;
    n.cpf = QStringLiteral("123.456.789-09");
    n.valor = QStringLiteral("1,00");
    n.cents = cents;
    n.dueDate = issued().addDays(60);
    n.issueDate = issued();
    return n;
}

// A payee longer than any key of PostgreSQL's index may be (over 2,700 bytes that do not
// compress): its rows are counted from their rest.
inline QString longPayee()
{
    QString payee = QStringLiteral("Banco ");
    quint32 x = 1;
    for (int i = 0; i < 1500; ++i) {
        x = x * 1103515245u + 12345u;
        payee += QChar(0x4e00 + (x >> 16) % 4096);
    }
    return payee;
}

inline QStringList words()
{
    return {QStringLiteral("goias"),    QStringLiteral("GOIÁS"),      QStringLiteral("banco"),
            QStringLiteral("sul"),      QStringLiteral("araujo"),     QStringLiteral("11.111.111"),
            QStringLiteral("11111111"), QStringLiteral("s.a."),       QStringLiteral("fiadora"),
            QStringLiteral("ltda"),     longPayee().mid(300, 6),      QStringLiteral("cerrado"),
            QStringLiteral("zzz"),      QStringLiteral("12345678909")};
}

// The fixture's notes, recorded; the second is then cancelled.
inline void record(registry::Register &reg)
{
    bool all = true;
    const auto stored = [&](const note::Note &n, const QString &reprintOf = QString()) {
        const registry::Outcome outcome = reg.record(n, report::Delivery{}, std::nullopt, reprintOf);
        all = all && outcome.stored;
        return outcome.uid;
    };
    const QString first =
        stored(note(QStringLiteral("1"), QStringLiteral("Banco de Goiás S.A."),
                    QStringLiteral("11.111.111/0001-11"), QStringLiteral("José Lima"), 100));
    stored(note(QStringLiteral("2"), QStringLiteral("BANCO DE GOIAS S.A."),
                QStringLiteral("11.111.111/0001-11"), QStringLiteral("Maria Souza"), 250));
    stored(note(QStringLiteral("3"), QStringLiteral("Goiásbanco Ltda"), QStringLiteral("22.222.222/0001-22"),
                QStringLiteral("Ana Araujo"), 300));
    stored(note(QStringLiteral("H-77"), QStringLiteral("Cooperativa Sul"),
                QStringLiteral("33.333.333/0001-33"), QStringLiteral("Banco Sul da Silva"), -1));
    stored(note(QStringLiteral("5"), QString(), QString(), QStringLiteral("Goiás Ferreira"), 400));
    // At sight: the overdue list's index (PostgreSQL) holds no payee that long.
    note::Note atSight = note(QStringLiteral("6"), longPayee(), QStringLiteral("55.555.555/0001-55"),
                              QStringLiteral("Rui"), 500);
    atSight.dueDate = QDate();
    stored(atSight);
    note::Note guaranteed = note(QStringLiteral("7"), QStringLiteral("Loja 11.111.111"),
                                 QStringLiteral("44.444.444/0001-44"), QStringLiteral("Rui"), 700);
    guaranteed.avalistas = {note::Guarantor{
        QStringLiteral("Fiadora de Goiás"), QStringLiteral("529.982.247-25"), {}, false, {}, {}}};
    stored(guaranteed);
    stored(note(QStringLiteral("1"), QStringLiteral("Banco de Goiás S.A."),
                QStringLiteral("11.111.111/0001-11"), QStringLiteral("José Lima"), 100),
           first);
    QVERIFY(all);
    registry::Payments payments(reg);
    const qint64 second = payments.findByNumber(QStringLiteral("2")).value(0).noteId;
    QVERIFY(second > 0);
    QVERIFY(payments.cancel(second, issued().addDays(1), QStringLiteral("erro")).ok());
}

// The count of every row whose search text holds the word, as the scan the index replaced.
inline registry::Register::Count scanned(registry::Register &reg, const QString &word)
{
    QStringList forms = {registry::fold(word)};
    const QString key = registry::documentKey(word);
    if (key != forms.constFirst() && word.contains(QRegularExpression(QStringLiteral("\\d"))))
        forms << key;
    QStringList terms;
    for (int i = 0; i < forms.size(); ++i)
        terms << QStringLiteral("search LIKE ?");
    QSqlQuery query(reg.database());
    query.prepare(
        QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN cents >= 0 AND reprint = 0 THEN cents ELSE 0 END) "
                       "FROM note_search WHERE ") +
        terms.join(QStringLiteral(" OR ")));
    for (int i = 0; i < forms.size(); ++i)
        query.bindValue(i, u'%' + forms[i] + u'%');
    if (!query.exec() || !query.next())
        return {-1, -1};
    return {query.value(0).toLongLong(), query.value(1).toLongLong()};
}

// Every word counted by the register as by the scan, and by the list's rows as long as no
// row was changed behind it (`listed`).
inline void compareAll(registry::Register &reg, bool listed)
{
    for (const QString &word : words()) {
        const registry::Filter filter{word, {}, {}};
        const registry::Register::Count count = reg.count(filter);
        const registry::Register::Count scan = scanned(reg, word);
        QVERIFY2(count.records == scan.records && count.cents == scan.cents,
                 qPrintable(QStringLiteral("%1: %2 notes, %3 cents; the scan %4, %5")
                                .arg(word)
                                .arg(count.records)
                                .arg(count.cents)
                                .arg(scan.records)
                                .arg(scan.cents)));
        if (listed)
            QCOMPARE(reg.search(filter).size(), count.records);
    }
}

// Rows changed behind the register as a later migration might: an amount, a reprint mark, a
// payee renamed with its texts, a row deleted, and one written by an older version, which
// knows no payee and no rest.
inline void changeRows(registry::Register &reg)
{
    const QString renamed =
        registry::fold(QStringLiteral("3 Cerrado Ltda Ana Araujo 22222222000122 12345678909"));
    QSqlQuery query(reg.database());
    const auto exec = [&](const QString &sql, const QVariantList &values = {}) {
        QVERIFY(query.prepare(sql));
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        QVERIFY2(query.exec(), qPrintable(sql + u' ' + query.lastError().text()));
    };
    exec(QStringLiteral(
        "UPDATE note_search SET cents = cents + 7 WHERE id = (SELECT MIN(id) FROM note_search)"));
    exec(QStringLiteral("UPDATE note_search SET reprint = 1 - reprint WHERE search LIKE '2 %'"));
    exec(
        QStringLiteral("UPDATE note_search SET search = ?, payee = ?, rest = ? WHERE search LIKE '3 %'"),
        {renamed, QStringLiteral("cerrado ltda"), QStringLiteral("3 ana araujo 22222222000122 12345678909")});
    exec(QStringLiteral("DELETE FROM note_search WHERE search LIKE 'h-77 %'"));
    exec(QStringLiteral(
             "INSERT INTO note_search (id, search, issue_date, cents, reprint) VALUES (?, ?, ?, ?, 0)"),
         {99999, registry::fold(QStringLiteral("8 Banco Sul Ltda Rui 66666666000166 12345678909")),
          issued().toString(Qt::ISODate), 800});
}

// The register as version 7 left it: no parts, no sums.
inline void undoVersion8(registry::Register &reg, bool sqlite)
{
    const QStringList statements =
        sqlite
            ? QStringList{QStringLiteral("DROP TRIGGER note_payees_insert"),
                          QStringLiteral("DROP TRIGGER note_payees_delete"),
                          QStringLiteral("DROP TRIGGER note_payees_update"),
                          QStringLiteral("DROP TRIGGER note_rest_fts_insert"),
                          QStringLiteral("DROP TRIGGER note_rest_fts_delete"),
                          QStringLiteral("DROP TRIGGER note_rest_fts_update"),
                          QStringLiteral("DROP TRIGGER note_search_unsplit"),
                          QStringLiteral("DROP TABLE note_rest_fts"),
                          QStringLiteral("DROP TABLE note_payees"),
                          QStringLiteral("ALTER TABLE note_search DROP COLUMN payee"),
                          QStringLiteral("ALTER TABLE note_search DROP COLUMN rest"),
                          QStringLiteral("DROP TRIGGER note_search_fts_update"),
                          QStringLiteral(
                              "CREATE TRIGGER note_search_fts_update AFTER UPDATE ON note_search BEGIN "
                              "INSERT INTO note_search_fts (note_search_fts, rowid, search) "
                              "VALUES ('delete', old.id, old.search); "
                              "INSERT INTO note_search_fts (rowid, search) VALUES (new.id, new.search); END"),
                          QStringLiteral("DELETE FROM schema_version WHERE version = 8")}
            : QStringList{QStringLiteral("DROP TABLE note_payees"),
                          QStringLiteral("DROP TRIGGER note_payees_insert ON note_search"),
                          QStringLiteral("DROP TRIGGER note_payees_delete ON note_search"),
                          QStringLiteral("DROP TRIGGER note_payees_update ON note_search"),
                          QStringLiteral("DROP FUNCTION note_payees_count()"),
                          QStringLiteral("DROP TRIGGER note_search_unsplit ON note_search"),
                          QStringLiteral("DROP FUNCTION note_search_unsplit()"),
                          QStringLiteral("ALTER TABLE note_search DROP COLUMN payee, DROP COLUMN rest"),
                          QStringLiteral("DELETE FROM schema_version WHERE version = 8")};
    QSqlQuery query(reg.database());
    for (const QString &statement : statements)
        QVERIFY2(query.exec(statement), qPrintable(statement + u' ' + query.lastError().text()));
}

// The whole case `step` ("recorded", "changed" or "migrated") on a register at `config`.
inline void run(const registry::Config &config, const QString &step, bool sqlite)
{
    {
        registry::Register reg(config);
        QVERIFY(reg.open());
        record(reg);
        if (QTest::currentTestFailed())
            return;
        if (step == u"migrated")
            undoVersion8(reg, sqlite);
    }
    registry::Register reg(config);
    QVERIFY(reg.open());
    QCOMPARE(reg.schemaVersion(), 9);
    if (step == u"changed")
        changeRows(reg);
    if (QTest::currentTestFailed())
        return;
    compareAll(reg, step != u"changed");
}

} // namespace payeecounts
