// SPDX-License-Identifier: GPL-3.0-or-later
// Payments on PostgreSQL, on the private server the fixture started (NP_PG_DIR): two desks
// paying one note at the same moment both keep their payments, and where together they would
// pass the note's amount the later ones are refused with both figures, never kept; a desk
// killed around a payment with its receipt has it written once at the next start; what is open
// and overdue, and the list of the open or overdue notes, come from the server as from SQLite;
// a note whose texts are longer than an index key may be is recorded, found and listed overdue.
#include "noteregister.h"
#include "payments.h"
#include "payeecounts.h"
#include "pgdatabase.h"

#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <tuple>

using registry::Config;
using registry::Register;

class TestPaymentsPg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoDesksAtOnce_data();
    void twoDesksAtOnce();
    void killedAroundAPayment_data();
    void killedAroundAPayment();
    void duesAndStateFilter();
    void longTextsRecorded();

private:
    Config freshDatabase();

    QString m_pg;
    QTemporaryDir m_dir;
};

void TestPaymentsPg::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_pg = qEnvironmentVariable("NP_PG_DIR");
    if (m_pg.isEmpty())
        QSKIP("no private PostgreSQL server (run through ctest)");
}

Config TestPaymentsPg::freshDatabase()
{
    return pgtest::freshDatabase(
        m_pg, QStringLiteral("p_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)), m_dir.path());
}

void TestPaymentsPg::twoDesksAtOnce_data()
{
    QTest::addColumn<int>("each");      // payments per desk
    QTest::addColumn<int>("cents");     // of each payment
    QTest::addColumn<int>("kept");      // payments kept in all
    QTest::newRow("within the amount") << 20 << 100 << 40;
    QTest::newRow("passing the amount together") << 10 << 700 << 14; // 14 × 7,00 of 100,00
}

void TestPaymentsPg::twoDesksAtOnce()
{
    QFETCH(int, each);
    QFETCH(int, cents);
    QFETCH(int, kept);
    const Config config = freshDatabase();
    Register reg(config);
    QString error;
    QVERIFY2(reg.open(&error), qPrintable(error));
    note::Note note;
    note.numero = QStringLiteral("NP77-03/12");
    note.emitente = QStringLiteral("José da Silva");
    note.cents = 10000;
    note.dueDate = QDate::currentDate();
    note.issueDate = QDate::currentDate();
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    const registry::Outcome recorded = reg.record(note, delivery);
    QVERIFY2(recorded.stored, qPrintable(recorded.error));
    registry::Payments payments(reg);
    const qint64 id = payments.noteIdOf(recorded.uid).value_or(0);
    QVERIFY(id > 0);

    QProcess desks[2];
    for (QProcess &desk : desks)
        desk.start(QStringLiteral(PAYMENT_CHILD),
                   {QStringLiteral("--pg"), m_pg, QStringLiteral("--db"), config.database, QStringLiteral("--journal"),
                    m_dir.filePath(QUuid::createUuid().toString(QUuid::Id128)), QStringLiteral("--note"),
                    QString::number(id), QStringLiteral("--cents"), QString::number(cents), QStringLiteral("--count"),
                    QString::number(each), QStringLiteral("--hold"), QStringLiteral("5")});
    int paid = 0;
    int refused = 0;
    for (QProcess &desk : desks) {
        QVERIFY(desk.waitForFinished(60000));
        QCOMPARE(desk.exitCode(), 0);
        for (const QByteArray &line : desk.readAllStandardOutput().split('\n')) {
            if (line.startsWith("paid ")) {
                ++paid;
            } else if (line.startsWith("refused ")) {
                ++refused;
                // The payment and what was left.
                const QString why = QString::fromUtf8(line);
                QVERIFY2(why.contains(QStringLiteral("R$ 7,00")) && why.contains(QStringLiteral("R$ 2,00")),
                         qPrintable(why));
            }
        }
    }
    QCOMPARE(paid, kept);
    QCOMPARE(paid + refused, 2 * each);
    const auto account = payments.account(id);
    QVERIFY(account);
    QCOMPARE(account->events.size(), kept);
    QCOMPARE(account->balance().value_or(-1), qint64(10000 - kept * cents));
    const auto overdue = registry::overdueNotes(reg, QDate::currentDate().addDays(1), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(overdue.size(), 1);
    QCOMPARE(overdue[0].balance(), qint64(10000 - kept * cents));
}

void TestPaymentsPg::killedAroundAPayment_data()
{
    QTest::addColumn<QString>("stage");
    QTest::newRow("journaled") << QStringLiteral("journaled");
    QTest::newRow("receipt left, not committed") << QStringLiteral("delivered");
    QTest::newRow("committed, journal not emptied") << QStringLiteral("committed");
}

// Killed with the note's row locked: the server rolls the transaction back and lets go of the
// row, and the next start writes the payment from the journal, once.
void TestPaymentsPg::killedAroundAPayment()
{
    QFETCH(QString, stage);
    const Config config = freshDatabase();
    qint64 id = 0;
    {
        Register reg(config);
        QString error;
        QVERIFY2(reg.open(&error), qPrintable(error));
        note::Note note;
        note.numero = QStringLiteral("K-1");
        note.cents = 10000;
        note.dueDate = QDate::currentDate();
        note.issueDate = QDate::currentDate();
        report::Delivery delivery;
        delivery.printer = QStringLiteral("pdf");
        const registry::Outcome recorded = reg.record(note, delivery);
        QVERIFY(recorded.stored);
        id = registry::Payments(reg).noteIdOf(recorded.uid).value_or(0);
    }
    QProcess child;
    child.start(QStringLiteral(PAYMENT_CHILD),
                {QStringLiteral("--pg"), m_pg, QStringLiteral("--db"), config.database, QStringLiteral("--journal"),
                 config.journalPath, QStringLiteral("--note"), QString::number(id), QStringLiteral("--cents"),
                 QStringLiteral("2500"), QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--receipt"),
                 m_dir.filePath(config.database + QStringLiteral(".recibos")), QStringLiteral("--crash"), stage});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    for (int run = 0; run < 2; ++run) {
        Register reg(config);
        QVERIFY(reg.open());
        const auto account = registry::Payments(reg).account(id);
        QVERIFY(account);
        QCOMPARE(account->events.size(), 2);
        QCOMPARE(account->balance().value_or(-1), qint64(5000));
    }
}

QTEST_GUILESS_MAIN(TestPaymentsPg)
void TestPaymentsPg::duesAndStateFilter()
{
    Register reg(freshDatabase());
    QString error;
    QVERIFY2(reg.open(&error), qPrintable(error));
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    const QDate today = QDate::currentDate();
    QList<note::Note> notes;
    for (const auto &[numero, cents, due] : {std::tuple{"1", 10000, -3}, std::tuple{"2", 5000, 4},
                                             std::tuple{"3", 2000, 0}, std::tuple{"4", 700, -9}}) {
        note::Note note;
        note.numero = QLatin1String(numero);
        note.cents = cents;
        note.issueDate = today;
        if (due != 0)
            note.dueDate = today.addDays(due);
        notes << note;
    }
    reg.recordAll(notes, delivery);
    registry::Payments payments(reg);
    const auto idOf = [&](const char *numero) { return payments.findByNumber(QLatin1String(numero)).at(0).noteId; };
    QVERIFY(payments.pay(idOf("1"), today, 2500, registry::PaymentForm::Pix).ok());
    QVERIFY(payments.pay(idOf("3"), today, 500, registry::PaymentForm::Pix).ok()); // at sight
    QVERIFY(payments.cancel(idOf("4"), today, QStringLiteral("engano")).ok());
    const Register::Dues dues = reg.dues({}, today);
    QCOMPARE(dues.open, qint64(7500 + 5000 + 1500));
    QCOMPARE(dues.overdue, qint64(7500));
    const auto listed = [&](registry::Filter::Show show) {
        registry::Filter filter;
        filter.show = show;
        filter.today = today;
        QSqlQuery query;
        QStringList numbers;
        if (reg.prepareList(query, filter, 0, false))
            while (query.next())
                numbers << query.value(QStringLiteral("numero")).toString();
        return numbers;
    };
    QCOMPARE(listed(registry::Filter::Show::Overdue), QStringList{QStringLiteral("1")});
    QCOMPARE(listed(registry::Filter::Show::Open),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// Texts that do not compress and pass PostgreSQL's limit on a B-tree key (about 2,700 bytes):
// the indexes over them must not refuse the note, or its record would wait in the journal for ever.
void TestPaymentsPg::longTextsRecorded()
{
    Register reg(freshDatabase());
    QString error;
    QVERIFY2(reg.open(&error), qPrintable(error));
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    const QDate today = QDate::currentDate();
    note::Note note;
    note.numero = payeecounts::longPayee().mid(6, 1000);
    note.emissor = payeecounts::longPayee();
    note.emitente = payeecounts::longPayee().right(1400);
    note.cents = 12345;
    note.issueDate = today.addDays(-30);
    note.dueDate = today.addDays(-3);
    const QList<registry::Outcome> outcomes = reg.recordAll({note}, delivery);
    QCOMPARE(outcomes.size(), 1);
    QVERIFY2(outcomes.at(0).stored, qPrintable(outcomes.at(0).error));
    QCOMPARE(reg.pending(), 0);
    registry::Payments payments(reg);
    QCOMPARE(payments.findByNumber(note.numero).size(), 1);
    const QList<registry::OverdueNote> overdue = registry::overdueNotes(reg, today, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(overdue.size(), 1);
    QCOMPARE(overdue.at(0).emitente, note.emitente);
    QCOMPARE(overdue.at(0).daysOverdue, 3);
}

#include "tst_paymentspg.moc"
