// SPDX-License-Identifier: GPL-3.0-or-later
// Payments and the other events of a note on SQLite: balances in cents, the state on the days
// around the due date, the overdue list and its file against the register, and a desk killed
// around a payment with its receipt.
#include "noteregister.h"
#include "notestate.h"
#include "payments.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <QTest>

using registry::Config;
using registry::NoteState;
using registry::Refusal;
using registry::Register;

namespace {

// The amount goes in twice, as text and as cents, from one argument, so the two cannot disagree;
// the tests pass -1 for a note without an amount. The issue date lies sixty days back, so that
// even the earliest due date used here, one month before today, still falls after it.
note::Note sampleNote(const QString &numero, qint64 cents, const QDate &due)
{
    note::Note note;
    note.numero = numero;
    note.cidade = note.cidade2 = QStringLiteral("Inhumas");
    note.estado = note.estado2 = QStringLiteral("Goiás");
    note.emissor = QStringLiteral("Loja Cerrado Ltda.");
    note.cnpj = QStringLiteral("12.345.678/0001-90");
    note.emitente = QStringLiteral("José da Silva");
    note.cpf = QStringLiteral("123.456.789-09");
    note.valor = registry::brazilianAmount(cents);
    note.cents = cents;
    note.dueDate = due;
    note.issueDate = QDate::currentDate().addDays(-60);
    return note;
}

report::Delivery printed()
{
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    delivery.copies = 1;
    delivery.jobId = 7;
    return delivery;
}

// The names match the first word of the expectations in balance_data(), with None as "ok". The
// switch has no default, so a compiler that warns about unhandled values can point at a Refusal
// added later; until then such a value comes out as "?" and fails the comparison.
const char *refusalName(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return "ok";
    case Refusal::UnknownNote:
        return "UnknownNote";
    case Refusal::NoAmount:
        return "NoAmount";
    case Refusal::Invalid:
        return "Invalid";
    case Refusal::Overpayment:
        return "Overpayment";
    case Refusal::Paid:
        return "Paid";
    case Refusal::Closed:
        return "Closed";
    case Refusal::UnknownPayment:
        return "UnknownPayment";
    case Refusal::Unreachable:
        return "Unreachable";
    case Refusal::Journal:
        return "Journal";
    }
    return "?";
}

} // namespace

// Qt Test runs the private slots: a slot ending in _data supplies the rows of the slot named
// without it, and init() and cleanup() run around each row. The helpers are declared outside the
// slots section, so they are not taken for tests.
class TestPayments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void balance_data();
    void balance();
    void stateOnDay_data();
    void stateOnDay();
    void overdueListAgainstTheRegister();
    void receiptThatNeverLeftRecordsNothing();
    void killedAroundAPayment_data();
    void killedAroundAPayment();
    void formsByName();
    void earlierInstalmentsStillOpen();

private:
    Config config() const;
    qint64 recordNote(Register &reg, const note::Note &note, const QString &reprintOf = QString());

    // Empty outside a test. config() and the tests dereference it unchecked, so they may run only
    // between init() and cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs once, before the first test, so that the paths Qt hands out are already the test ones when
// a register is first opened.
void TestPayments::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// A new directory per row means a new database, so row counts such as the one over note_events
// start from zero. A failed check here makes Qt Test skip the test function.
void TestPayments::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Deletes the directory with the database in it, after a failed test as well. The Register objects
// are locals of the test functions, so they are gone by this point.
void TestPayments::cleanup()
{
    m_dir.reset();
}

// Each call within one test names the same file, so a second Register built from it sees what the
// first one stored.
Config TestPayments::config() const
{
    Config config;
    config.sqlitePath = m_dir->filePath(QStringLiteral("registro.sqlite"));
    return config;
}

// Goes from the uid that record() returns to the numeric id that the payment calls take. A note
// that was not stored and a uid that is not found both give 0, which callers check for before
// going on.
qint64 TestPayments::recordNote(Register &reg, const note::Note &note, const QString &reprintOf)
{
    const registry::Outcome outcome = reg.record(note, printed(), std::nullopt, reprintOf);
    if (!outcome.stored)
        return 0;
    return registry::Payments(reg).noteIdOf(outcome.uid).value_or(0);
}

// Each step: "pay CENTS", "reverse N" (the Nth payment made), "return", "cancel REASON";
// each expectation: "ok BALANCE" or the refusal's name followed by words its message holds.
void TestPayments::balance_data()
{
    // The two lists run in parallel: balance() reads expected[i] for steps[i], so they must have
    // the same length.
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    // 100000 cents do not divide by three: two payments of 33333 leave 33334, and the last one
    // takes exactly that, with no cent lost or left over.
    QTest::newRow("thirds") << qint64(100000) << QStringList{"pay 33333", "pay 33333", "pay 33334"}
                            << QStringList{"ok 66667", "ok 33334", "ok 0"};
    QTest::newRow("reversal restores") << qint64(100000) << QStringList{"pay 40000", "reverse 1", "pay 100000"}
                                       << QStringList{"ok 60000", "ok 100000", "ok 0"};
    // 40001 is one cent more than the 40000 still owed. The message must name both figures as
    // written in Brazil, and the exact 40000 afterwards must still go through, which shows that
    // the refused step changed nothing.
    QTest::newRow("overpayment refused with both figures")
        << qint64(100000) << QStringList{"pay 60000", "pay 40001", "pay 40000"}
        << QStringList{"ok 40000", "Overpayment 400,01 400,00", "ok 0"};
    QTest::newRow("paid note refused") << qint64(100000) << QStringList{"pay 100000", "pay 1"}
                                       << QStringList{"ok 0", "Paid"};
    QTest::newRow("no amount takes no payment") << qint64(-1) << QStringList{"pay 100"} << QStringList{"NoAmount"};
    QTest::newRow("nothing or less refused") << qint64(1000) << QStringList{"pay 0", "pay -5"}
                                             << QStringList{"Invalid", "Invalid"};
    QTest::newRow("a payment reversed once") << qint64(1000) << QStringList{"pay 300", "reverse 1", "reverse 1"}
                                             << QStringList{"ok 700", "ok 1000", "UnknownPayment"};
    // Returning a fully paid note is accepted and leaves the balance at 0. The reversal that
    // follows names a real payment, so it is the return that makes it fail.
    QTest::newRow("returned note closed")
        << qint64(1000) << QStringList{"pay 1000", "return", "reverse 1", "pay 1"}
        << QStringList{"ok 0", "ok 0", "Closed devolvida", "Closed devolvida"};
    // The first step ends in two spaces: one separates the verb, the other is left as the reason,
    // so a reason made of blanks is refused too. Cancelling does not clear the balance, which
    // stays at 1000.
    QTest::newRow("cancellation needs a reason and closes")
        << qint64(1000) << QStringList{"cancel  ", "cancel emitida por engano", "pay 1", "return"}
        << QStringList{"Invalid", "ok 1000", "Closed cancelada", "Closed cancelada"};
    // The same cancellation is tried twice. With 1000 of 1000 paid it is refused; after the
    // reversal and a payment of 400 it is accepted, and the balance stays at 600.
    QTest::newRow("a paid note is not cancelled, a partly paid one is")
        << qint64(1000) << QStringList{"pay 1000", "cancel engano", "reverse 1", "pay 400", "cancel engano"}
        << QStringList{"ok 0", "Paid quitada", "ok 1000", "ok 600", "ok 600"};
    QTest::newRow("a returned note is not cancelled")
        << qint64(1000) << QStringList{"return", "cancel engano"} << QStringList{"ok 1000", "Closed devolvida"};
}

// Plays the steps of a row against one note in a real database, checking after each step the
// outcome and then the account read back, and at the end the tables themselves.
void TestPayments::balance()
{
    QFETCH(qint64, amount);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    Register reg(config());
    QVERIFY(reg.open());
    const qint64 id = recordNote(reg, sampleNote(QStringLiteral("77"), amount, QDate::currentDate()));
    QVERIFY(id > 0);
    registry::Payments payments(reg);
    QStringList paymentUids;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < steps.size(); ++i) {
        // The verb is the text before the first space; the rest keeps its own spaces, so a reason
        // such as "emitida por engano" arrives whole.
        const QString verb = steps[i].section(u' ', 0, 0);
        const QString rest = steps[i].section(u' ', 1);
        registry::EventOutcome outcome;
        if (verb == u"pay")
            outcome = payments.pay(id, today, rest.toLongLong(), registry::PaymentForm::Dinheiro);
        else if (verb == u"reverse")
            outcome = payments.reverse(id, paymentUids.value(rest.toInt() - 1), today);
        else if (verb == u"return")
            outcome = payments.returnToMaker(id, today);
        else
            outcome = payments.cancel(id, today, rest);
        // Accepted payments alone are numbered, so "reverse 1" means the first payment that went
        // through, whatever was refused before it.
        if (outcome.ok() && verb == u"pay")
            paymentUids << outcome.event.uid;
        const QStringList want = expected[i].split(u' ');
        QCOMPARE(refusalName(outcome.refusal), want[0].toLatin1().constData());
        if (outcome.ok()) {
            QCOMPARE(outcome.balanceAfter, want[1].toLongLong());
            // The register says the same as the outcome, from the events.
            const auto account = payments.account(id);
            QVERIFY(account);
            QCOMPARE(account->balance().value_or(-1), outcome.balanceAfter);
        } else {
            // The words are looked for one by one, so the message may be reworded around them as
            // long as the figures or the state remain.
            for (const QString &word : want.mid(1))
                QVERIFY2(outcome.error.contains(word), qPrintable(outcome.error));
        }
    }
    // Refusals leave nothing behind; the note's record is as printed.
    QSqlQuery query(reg.database());
    // An accepted step of any kind adds one row, a reversal included: it does not delete the
    // payment it undoes. Five steps with one refusal therefore leave four rows.
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM note_events")) && query.next());
    QCOMPARE(query.value(0).toInt(), int(std::count_if(expected.cbegin(), expected.cend(),
                                                        [](const QString &e) { return e.startsWith(u"ok"); })));
    // Payments must not touch the amount of the note; what is owed comes from that amount and the
    // events.
    QVERIFY(query.exec(QStringLiteral("SELECT cents FROM notes")) && query.next());
    QCOMPARE(query.value(0).toLongLong(), amount);
}

// noteState() is handed the day instead of reading the clock, so the rows can stand on days that
// have not come yet.
void TestPayments::stateOnDay_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("paid");
    QTest::addColumn<int>("dueIn"); // days from today; 9999: at sight
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("daysOverdue");
    QTest::addColumn<bool>("partial");
    const QDate today = QDate::currentDate();
    const QDate newYear(today.year() + 1, 1, 1);
    // Starts from next year and takes the first leap year. Two days before 1 March is then 28
    // February, so a count that missed the 29th would give one day instead of two.
    int leap = today.year() + 1;
    while (!QDate::isLeapYear(leap))
        ++leap;
    const QDate afterLeapDay(leap, 3, 1);
    const auto row = [](const char *name, QDate on, qint64 cents, qint64 paid, int dueIn, const char *events,
                        NoteState state, int days, bool partial) {
        QTest::newRow(name) << on << cents << paid << dueIn << QString::fromLatin1(events) << int(state) << days
                            << partial;
    };
    row("due today is open", today, 1000, 0, 0, "", NoteState::Aberta, 0, false);
    row("due yesterday is overdue one day", today, 1000, 0, -1, "", NoteState::Vencida, 1, false);
    row("due tomorrow is open", today, 1000, 0, 1, "", NoteState::Aberta, 0, false);
    row("at sight is never overdue", today, 1000, 0, 9999, "", NoteState::Aberta, 0, false);
    row("partly paid, due today", today, 1000, 1, 0, "", NoteState::ParcialmentePaga, 0, true);
    // One cent is still owed, so the due date decides the state, while the partial flag keeps the
    // fact that something was paid.
    row("partly paid and overdue", today, 1000, 999, -30, "", NoteState::Vencida, 30, true);
    row("paid is never overdue", today, 1000, 1000, -30, "", NoteState::Quitada, 0, false);
    row("returned", today, 1000, 0, -30, "returned", NoteState::Devolvida, 0, false);
    // Both events are present, and the cancellation decides the state.
    row("cancelled before returned", today, 1000, 0, -30, "returned cancelled", NoteState::Cancelada, 0, false);
    // Without an amount no balance can be worked out, yet the date alone makes the note overdue.
    // The overdue list further down leaves such notes out.
    row("no amount, overdue by its date", today, -1, 0, -2, "", NoteState::Vencida, 2, false);
    row("new year's day: due on new year's eve", newYear, 1000, 0, -1, "", NoteState::Vencida, 1, false);
    row("after a leap day", afterLeapDay, 1000, 0, -2, "", NoteState::Vencida, 2, false);
}

void TestPayments::stateOnDay()
{
    QFETCH(QDate, today);
    QFETCH(qint64, cents);
    QFETCH(qint64, paid);
    QFETCH(int, dueIn);
    QFETCH(QString, events);
    QFETCH(int, state);
    QFETCH(int, daysOverdue);
    QFETCH(bool, partial);
    // A null date is how a note at sight is expressed; 9999 exists only in the table.
    const QDate due = dueIn == 9999 ? QDate() : today.addDays(dueIn);
    const auto got = registry::noteState(cents, paid, due, events.contains(u"returned"),
                                         events.contains(u"cancelled"), today);
    QCOMPARE(int(got.state), state);
    QCOMPARE(got.daysOverdue, daysOverdue);
    QCOMPARE(got.partial, partial);
    QVERIFY(!registry::stateName(got.state).isEmpty());
}

// Records one note for each reason to be on the list or off it, then compares the list and its CSV
// with what the payments should have left.
void TestPayments::overdueListAgainstTheRegister()
{
    Register reg(config());
    QVERIFY(reg.open());
    // The list is asked for a day twenty days ahead, while the payments are dated today. A-1 falls
    // due ten days from now, so it appears only if the list goes by the day it is given and not by
    // the clock.
    const QDate day = QDate::currentDate().addDays(20);
    registry::Payments payments(reg);
    const auto note = [&](const char *numero, qint64 cents, int dueIn, const char *maker) {
        note::Note n = sampleNote(QString::fromLatin1(numero), cents, dueIn == 9999 ? QDate() : day.addDays(dueIn));
        n.emitente = QString::fromUtf8(maker);
        return n;
    };
    // The maker's name carries a semicolon and an accent to exercise the quoting and the encoding
    // of the CSV.
    const qint64 a = recordNote(reg, note("A-1", 100000, -10, "Zélia; Andrade"));
    const qint64 b = recordNote(reg, note("B-1", 50000, -3, "Ana Souza"));
    const qint64 c = recordNote(reg, note("C-1", 20000, -5, "Ana Souza"));
    const qint64 f = recordNote(reg, note("F-1", 20000, -2, "Ana Souza"));
    QVERIFY(recordNote(reg, note("D-1", 20000, 0, "Ana Souza")) > 0);    // due on the day
    QVERIFY(recordNote(reg, note("E-1", 20000, 9999, "Ana Souza")) > 0); // at sight
    QVERIFY(recordNote(reg, note("H-1", -1, -4, "Ana Souza")) > 0);      // no amount
    const qint64 g = recordNote(reg, note("G-1", 30000, -3, "Bruno Lima"));
    QVERIFY(a && b && c && f && g);
    // A reprint of A is the same note.
    QSqlQuery query(reg.database());
    // recordNote() gives back the id, but a reprint is tied to its note by uid, so the uid is read
    // from the table. The list must then show A-1 once.
    QVERIFY(query.exec(QStringLiteral("SELECT uid FROM notes WHERE id = %1").arg(a)) && query.next());
    QVERIFY(reg.record(note("A-1", 100000, -10, "Zélia; Andrade"), printed(), std::nullopt,
                       query.value(0).toString())
                .stored);
    const QDate today = QDate::currentDate();
    // Leaves 50000 - 12345 = 37655 cents open on B-1, the balance expected in the list and, as
    // 376,55, in the file.
    QVERIFY(payments.pay(b, today, 12345, registry::PaymentForm::Pix).ok());
    QVERIFY(payments.pay(c, today, 20000, registry::PaymentForm::Pix).ok());
    QVERIFY(payments.returnToMaker(f, today).ok());
    const auto paid = payments.pay(g, today, 30000, registry::PaymentForm::Cheque);
    QVERIFY(paid.ok());
    QVERIFY(payments.reverse(g, paid.event.uid, today).ok()); // a bounced cheque

    QString error;
    // An empty list could also come from a failed query, so the error is checked before the
    // contents.
    const QList<registry::OverdueNote> list = registry::overdueNotes(reg, day, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList got;
    for (const auto &entry : list)
        got << QStringLiteral("%1 %2 %3").arg(entry.numero).arg(entry.daysOverdue).arg(entry.balance());
    // The longest overdue comes first. C-1 is paid, F-1 returned, D-1 due on the day itself, E-1
    // at sight and H-1 without an amount, so none of them appears; G-1 is back with its full 30000
    // because its payment was reversed.
    QCOMPARE(got, (QStringList{"A-1 10 100000", "B-1 3 37655", "G-1 3 30000"}));

    const QByteArray csv = registry::overdueCsv(list);
    // The file starts with the UTF-8 byte order mark, three bytes that are cut off before the
    // lines are compared.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    // The last line also ends in CRLF, so the split yields an empty fifth piece; four pieces would
    // mean that this line end is missing.
    QCOMPARE(lines.size(), 5); // names, three notes, the last line's end
    // Compared with the line of B-1, since the quoted name in the line of A-1 holds a semicolon
    // that separates nothing.
    QCOMPARE(lines[0].count(u';'), lines[2].count(u';'));
    QCOMPARE(lines[1], QStringLiteral("A-1;%1;10;\"Zélia; Andrade\";123.456.789-09;1.000,00;0,00;1.000,00;"
                                      "Loja Cerrado Ltda.;12.345.678/0001-90")
                           .arg(day.addDays(-10).toString(QStringLiteral("dd/MM/yyyy"))));
    QVERIFY2(lines[2].contains(QStringLiteral(";500,00;123,45;376,55;")), qPrintable(lines[2]));
}

void TestPayments::receiptThatNeverLeftRecordsNothing()
{
    Register reg(config());
    QVERIFY(reg.open());
    const qint64 id = recordNote(reg, sampleNote(QStringLiteral("9"), 5000, QDate::currentDate()));
    registry::Payments payments(reg);
    // The last argument is the step that hands out the receipt. When it returns false, pay() must
    // refuse and pass on the text the step wrote to its error.
    const auto outcome =
        payments.pay(id, QDate::currentDate(), 1000, registry::PaymentForm::Dinheiro, QString(),
                     [](const registry::NoteAccount &, const registry::NoteEvent &, qint64, QString *error) {
                         *error = QStringLiteral("impressora recusou");
                         return false;
                     });
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error, QStringLiteral("impressora recusou"));
    // The events are counted after settling, so one that settling brought in from the journal
    // would show up as well.
    QVERIFY(payments.settle());
    QCOMPARE(payments.account(id)->events.size(), 0);
    QFile journal(payments.journalFile());
    // A journal that was never created and one that was emptied are both accepted.
    QVERIFY(!journal.exists() || journal.size() == 0);
}

void TestPayments::killedAroundAPayment_data()
{
    // The receipts column counts the lines that the killed payment itself left in the receipt
    // file, besides the one of the payment before it.
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("receipts");
    QTest::addColumn<bool>("blocked"); // the journal's own folder cannot be written
    // Killed while the receipt was leaving, the payment counts: the receipt may be out.
    QTest::newRow("journaled") << QStringLiteral("journaled") << 0 << false;
    QTest::newRow("receipt left") << QStringLiteral("delivered") << 1 << false;
    QTest::newRow("committed") << QStringLiteral("committed") << 1 << false;
    QTest::newRow("journaled in the state folder") << QStringLiteral("journaled") << 0 << true;
    QTest::newRow("receipt left, journaled in the state folder") << QStringLiteral("delivered") << 1 << true;
}

// A child process makes two payments of 2500 on a note of 10000 and dies during the second.
// Whatever the stage, the register opened afterwards must show both payments, each counted once.
void TestPayments::killedAroundAPayment()
{
    QFETCH(QString, stage);
    QFETCH(int, receipts);
    QFETCH(bool, blocked);
    Config cfg = config();
    const QString state = m_dir->filePath(QStringLiteral("state"));
    // The child inherits this variable, so it and this process look for the fallback journal in
    // the same folder. The guard clears it even when a failed check leaves the function early.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    const auto restore = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });
    // The journal is placed beneath a plain file. Nothing can be created under such a path, even
    // by a user whom folder permissions would not stop.
    if (blocked) {
        QFile plain(m_dir->filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        cfg.journalPath = plain.fileName() + QStringLiteral("/registro.journal");
    }
    // Declared outside the block so that it survives it; the Register inside is destroyed before
    // the child opens the same database.
    qint64 id = 0;
    {
        Register reg(cfg);
        QVERIFY(reg.open());
        id = recordNote(reg, sampleNote(QStringLiteral("K-1"), 10000, QDate::currentDate()));
        QVERIFY(id > 0);
    }
    const QString receipt = m_dir->filePath(QStringLiteral("recibos.txt"));
    QProcess child;
    child.start(QStringLiteral(PAYMENT_CHILD),
                {QStringLiteral("--sqlite"), cfg.databaseFile(), QStringLiteral("--journal"), cfg.journalFile(),
                 QStringLiteral("--note"), QString::number(id), QStringLiteral("--cents"), QStringLiteral("2500"),
                 QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--receipt"), receipt,
                 QStringLiteral("--crash"), stage});
    QVERIFY(child.waitForFinished(30000));
    // An ordinary exit, even with an error code, fails here: the child has to die abruptly for the
    // rest of the test to mean anything.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // The first payment is reported with 10000 - 2500 = 7500 left. The second prints nothing, even
    // when it was killed after its commit.
    QCOMPARE(child.readAllStandardOutput(), QByteArray("paid 7500\n"));
    QFile file(receipt);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 1 + receipts);
    file.close();
    // Asks for the path alone, on a Register that is never opened, so nothing is settled before
    // the file is looked at.
    const QString fallback = registry::Payments(*std::make_unique<Register>(cfg)).fallbackJournalFile();
    QVERIFY2(fallback.startsWith(state + u'/'), qPrintable(fallback));
    // A missing file has size 0 too, so the rows with a writable journal pass whether or not the
    // fallback exists.
    QCOMPARE(QFileInfo(fallback).size() > 0, blocked); // the killed payment's line waits there
    // settle() is not called here: opening the register and asking for the account must be enough
    // to bring in the killed payment. The second round would show a third event if the journal
    // were applied again.
    for (int run = 0; run < 2; ++run) { // settled once, and the next start adds nothing
        Register reg(cfg);
        QVERIFY(reg.open());
        registry::Payments payments(reg);
        const auto account = payments.account(id);
        QVERIFY(account);
        QCOMPARE(account->events.size(), 2);
        QCOMPARE(account->balance().value_or(-1), qint64(5000));
        // The note is due today, so it is asked for as of tomorrow, when it is one day overdue.
        QCOMPARE(registry::overdueNotes(reg, QDate::currentDate().addDays(1)).value(0).paid, qint64(5000));
    }
    QCOMPARE(QFileInfo(fallback).size(), 0); // settled, its lines gone
}

// Names are read back regardless of case, and with spaces around them; an unknown name yields no
// value instead of falling back to Outro.
void TestPayments::formsByName()
{
    for (const auto form : {registry::PaymentForm::Dinheiro, registry::PaymentForm::Pix, registry::PaymentForm::Cartao,
                            registry::PaymentForm::Cheque, registry::PaymentForm::Transferencia,
                            registry::PaymentForm::Outro})
        QCOMPARE(registry::parseForm(registry::formName(form).toUpper()), form);
    QCOMPARE(registry::parseForm(QStringLiteral(" cartao ")), registry::PaymentForm::Cartao);
    QVERIFY(!registry::parseForm(QStringLiteral("boleto")));
}

void TestPayments::earlierInstalmentsStillOpen()
{
    Register reg(config());
    QVERIFY(reg.open());
    QList<note::Note> carne;
    // The due dates are one month ago, today and one month ahead, and the numbers are padded to
    // two digits: NP77-01/03 to NP77-03/03.
    for (int i = 1; i <= 3; ++i)
        carne << sampleNote(QStringLiteral("NP77-%1/03").arg(i, 2, 10, QLatin1Char('0')), 10000,
                            QDate::currentDate().addMonths(i - 2));
    const QList<registry::Outcome> recorded = reg.recordAll(carne, printed(), qint64(5));
    QCOMPARE(recorded.size(), 3);
    // Open and due before the third instalment, but recorded on its own, so it must not be listed
    // among the earlier ones.
    recordNote(reg, sampleNote(QStringLiteral("other"), 10000, QDate::currentDate())); // no carnê
    registry::Payments payments(reg);
    QList<qint64> ids;
    for (const registry::Outcome &outcome : recorded)
        ids << payments.noteIdOf(outcome.uid).value_or(0);
    QVERIFY(payments.pay(ids[0], QDate::currentDate(), 10000, registry::PaymentForm::Pix).ok());
    // Half of the second instalment stays unpaid, which must still count as open.
    QVERIFY(payments.pay(ids[1], QDate::currentDate(), 5000, registry::PaymentForm::Pix).ok());
    QCOMPARE(registry::openEarlierInstalments(reg, ids[2]), QStringList{"NP77-02/03"});
    // The second instalment is itself open, but a note is not listed as earlier than itself, and
    // the first one is paid.
    QCOMPARE(registry::openEarlierInstalments(reg, ids[1]), QStringList());
    QVERIFY(payments.pay(ids[1], QDate::currentDate(), 5000, registry::PaymentForm::Pix).ok());
    QCOMPARE(registry::openEarlierInstalments(reg, ids[2]), QStringList());
}

// Runs on a core application without a GUI, so no display is needed. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPayments)
#include "tst_payments.moc"
