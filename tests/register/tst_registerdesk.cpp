// The register at the desk, with the real entry window and report: a note printed on the
// private CUPS queue is recorded as printed, a record that cannot be written is announced at
// once, the fields complete from the register, the list finds a note, shows its page as it
// was printed and starts a new note from it, and the settings dialog moves the register.
#include "appsettings.h"
#include "entryforms.h"
#include "guarantorsdialog.h"
#include "issuednotes.h"
#include "noteaccounts.h"
#include "messagecapture.h"
#include "payments.h"
#include "printsupport.h"
#include "registerdesk.h"
#include "registersettings.h"
#include "report/preview.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "unit1.h"
#include "unit2.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QFileDialog>
#include <QDialog>
#include <QComboBox>
#include <QPointer>
#include <QMenu>
#include <QTableWidget>
#include <QDateEdit>
#include <QFile>
#include <QInputDialog>
#include <QHeaderView>
#include <QTest>

using registryui::Desk;

namespace {

// Builds a complete note that differs between calls in number, payee and maker. The amount is
// given as text and in words, while `cents` and `dueDate` stay unset; tests about balances or due
// dates set those themselves before delivering. The issue date, 5 January 2027, lies before the
// fixed clock's 12 March 2027, so a recorded date shows whether it came from the note or from the
// clock.
note::Note issued(const QString &numero, const QString &emissor, const QString &emitente)
{
    note::Note note;
    note.numero = numero;
    note.cidade = note.cidade2 = QStringLiteral("Inhumas");
    note.estado = note.estado2 = QStringLiteral("Goiás");
    note.emissor = emissor;
    note.cnpj = QStringLiteral("11.111.111/0001-11");
    note.emitente = emitente;
    note.cpf = QStringLiteral("123.456.789-09");
    note.endereco = QStringLiteral("Rua 1, 23\r\nCentro");
    note.valor = QStringLiteral("1.000,00");
    note.extenso = QStringLiteral("Mil Reais.");
    note.issueDate = QDate(2027, 1, 5);
    return note;
}

// Relies on the completer being a child object of its field; the search returns null when the
// field has none, so the first use of a field's completer is worth checking.
QCompleter *completerOf(QLineEdit *edit)
{
    return edit->findChild<QCompleter *>();
}

} // namespace

// Qt Test runs the private slots in the order declared, calls init() and cleanup() around each
// test and each data row, and takes a slot ending in `_data` as the table for the slot of the same
// name. Each run therefore starts with its own folder, forms, message capture and desk, and no
// record carries over from one test to the next. Most tests either feed the desk through deliver()
// or drive a real preview with a PreviewScript.
class TestRegisterDesk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordsEachJobAsPrinted();
    void unwritableRecordAnnouncedAtOnce_data();
    void unwritableRecordAnnouncedAtOnce();
    void damagedLineToldAtTheNextStart();
    void numberAlreadyIssuedAsked();
    void fieldsCompleteFromTheRegister();
    void listFindsShowsAndReuses();
    void paymentsFromTheList();
    void cancelFromTheList();
    void receiptShownIsTheReceiptRecorded();
    void overdueWindowByMaker();
    void settingsMoveTheRegister();
    void documentOfManyNotesRecordsEach();
    void reprintedDocumentLinksEachNoteToItsFirst();
    void carneWrittenAheadAsOneDelivery();
    void jobWithoutAnswerRecordedUncertain();
    void askedBeforeAnythingLeavesUnrecorded_data();
    void askedBeforeAnythingLeavesUnrecorded();
    void errorBoxAboveThePrintingProgress();
    void figureRecordedWithItsSign();
    void numberAlreadyIssuedWhateverTheMask_data();
    void numberAlreadyIssuedWhateverTheMask();
    void listSaysWhatItShows();
    void countShownWhenItEnds();
    void duesOverTheWholeRegister();
    void guarantorsShownReusedAndCompleted();

private:
    // A register whose database folder is a plain file: nothing opens there. With
    // `noJournal` no journal can be written either, in the data folder or the state folder.
    registry::Config blocked(bool noJournal);
    // As the preview does after an accepted job: the after-print step, then the delivery.
    void deliver(const note::Note &note, report::Delivery::Kind kind = report::Delivery::Kind::Printed);
    registry::Config config() const;

    // Holds the database, the journals and the files the tests save. cleanup() drops it after the
    // windows have closed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects the message boxes in place of showing them and gives the answers set beforehand;
    // the tests count its requests to prove that a box appeared or did not.
    std::unique_ptr<MessageCapture> m_messages;
    // Built with Form2 as its last argument and not deleted in cleanup(). A test that needs
    // another configuration deletes this desk before building the next, so that two desks do not
    // listen to the same report and record a delivery twice.
    Desk *m_desk = nullptr;
};

void TestRegisterDesk::initTestCase()
{
    // Test mode moves the standard paths to separate test folders, so the settings saved by
    // settingsMoveTheRegister() do not land in the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestRegisterDesk::init()
{
    // The fixed day is what the expected texts are worked from: a due date of today minus 10 has
    // to read as ten days overdue, whenever the tests run.
    rtl::setClock([] { return QDate(2027, 3, 12); });
    rtl::RegionalSettings settings;
    // Figures are typed and compared in Brazilian form, so "1234,5" must read as 1234.50 and print
    // as "1.234,50" whatever the locale of the machine.
    settings.decimalSeparator = u',';
    settings.thousandSeparator = u'.';
    rtl::setRegionalSettings(settings);
    m_dir = std::make_unique<QTemporaryDir>();
    // Set before the desk is built, so that a journal kept in the state folder ends up in this
    // test's folder and not in one left by an earlier run.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));
    // In place before the windows and the desk exist: a box raised while they start is captured
    // too, and does not stop the run waiting for a click.
    m_messages = std::make_unique<MessageCapture>();
    entryforms::open();
    // Form1 and Form2 are dereferenced here, so entryforms::open() has to come first.
    m_desk = new Desk(*Form1, *Form2, config(), Form2);
}

void TestRegisterDesk::cleanup()
{
    // The windows close while the capture and the folder still exist. In the opposite order a box
    // raised on closing would reach the screen, and the folder would be removed under files still
    // in use.
    entryforms::close();
    m_messages.reset();
    m_dir.reset();
    // The clock is global to the process; handing over an empty function ends the fixed date with
    // the test.
    rtl::setClock({});
}

// Names the database file alone. The journal's place is left to the configuration's own rule,
// which is why tests ask `journalFile()` for it and do not build the path themselves.
registry::Config TestRegisterDesk::config() const
{
    registry::Config config;
    config.sqlitePath = m_dir->filePath(QStringLiteral("registro.sqlite"));
    return config;
}

// Puts the database path below a plain file, as in "blocked/registro.sqlite" where "blocked" is no
// folder, so neither opening nor creating it can succeed, even for a user with full rights.
// Changing permissions would not give that certainty.
registry::Config TestRegisterDesk::blocked(bool noJournal)
{
    const QString file = m_dir->filePath(QStringLiteral("blocked"));
    QFile plain(file);
    if (plain.open(QIODevice::WriteOnly))
        plain.close();
    registry::Config config;
    config.sqlitePath = file + QStringLiteral("/registro.sqlite");
    // With `noJournal` the journal path runs through the same plain file and fails the same way;
    // without it the journal sits beside that file and stays writable, so records can wait there.
    config.journalPath = noJournal ? file + QStringLiteral("/registro.journal")
                                   : m_dir->filePath(QStringLiteral("registro.journal"));
    // The state folder has to be blocked as well, or a journal could still be opened there. The
    // variable belongs to the whole process, and init() points it back to a usable folder before
    // the next test.
    qputenv("XDG_STATE_HOME", QFile::encodeName(noJournal ? file : m_dir->filePath(QStringLiteral("state"))));
    return config;
}

// Stands in for a print or a PDF without a preview or a spooler. It does not call
// `BeforeDelivery`, so the record is made from the `Delivered` signal alone; tests of the steps
// before a job leaves call that function themselves.
void TestRegisterDesk::deliver(const note::Note &note, report::Delivery::Kind kind)
{
    // The labels must hold the note before the signal goes out, because the desk records what the
    // form shows at that moment.
    Form1->fill(note);
    report::Delivery delivery;
    delivery.kind = kind;
    if (kind == report::Delivery::Kind::Printed) {
        // The after-print step belongs to paper only. A saved PDF skips it and carries a file name
        // where a print carries a printer.
        Form1->QuickRep2AfterPrint(nullptr);
        delivery.printer = QStringLiteral("pdf");
    } else {
        delivery.fileName = m_dir->filePath(QStringLiteral("nota.pdf"));
    }
    // The tests look at the register and the captured boxes straight after this call, so the desk
    // has to handle the signal before `emit` returns.
    emit Form1->QuickRep2->Delivered(delivery);
}

// Prints twice from one open preview and checks that each record holds what its own job showed:
// 0042 for the first, 0043 for the second, although 0043 was typed before the first job was sent.
void TestRegisterDesk::recordsEachJobAsPrinted()
{
    if (!PrivateCups::available())
        QSKIP("no private CUPS scheduler (run through ctest)");
    Form2->numero->setText(QStringLiteral("0042"));
    Form2->emissor->setText(QStringLiteral("Banco de Goiás"));
    Form2->cnpj->setText(QStringLiteral("11.111.111/0001-11"));
    Form2->emitente->setText(QStringLiteral("José Lima"));
    Form2->cpf->setText(QStringLiteral("123.456.789-09"));
    Form2->endereco->setText(QStringLiteral("Rua 1, 23\r\nCentro"));
    Form2->vencimento->setDate(QDate(2027, 4, 12));
    Form2->VALOR->setText(QStringLiteral("1234,5"));
    // Setting the text from code does not move the focus, so the exit handler is called by hand.
    // It turns "1234,5" into "1.234,50", which the register then holds as 123450 cents.
    Form2->VALORExit(nullptr);

    m_messages->answerQuestions(rtl::MessageAnswer::Yes); // whatever the checks find: print
    int afterPrint = 0;
    connect(Form1->QuickRep2, &TQuickRep::AfterPrint, this, [&] { ++afterPrint; });
    // The script has to be started before the button handler runs, because that handler stays
    // inside the preview until the preview is closed.
    PreviewScript script(*Form1->QuickRep2);
    script.onPage([&](report::TPreviewWindow &window) {
        Form2->numero->setText(QStringLiteral("0043")); // typed while the preview is open
        previewAction(window, "print")->trigger();
    });
    // A second, deliberate press: later than a double click would be.
    script.when([&] { return afterPrint == 1; },
                [&] {
                    // A second press within the double-click interval would count as part of the
                    // first. The extra 50 ms put it clearly outside.
                    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
                    previewAction(*script.window(), "print")->trigger();
                });
    // An empty step that only waits: without it the preview could be closed before the second job
    // has finished and been recorded.
    script.when([&] { return afterPrint == 2; }, [] {});
    script.close();
    script.start();
    Form2->BitBtn1Click(nullptr);
    QVERIFY(!script.timedOut());
    for (const rtl::MessageBoxRequest &request : m_messages->requests())
        QCOMPARE(request.buttons, rtl::MessageButtons::YesNo); // no box but the question

    // An empty search returns the whole register, newest first, so index 1 is the first job and
    // index 0 the reprint.
    const QList<registry::Record> records = m_desk->reg().search({});
    QCOMPARE(records.size(), 2);
    const registry::Record &first = records[1];
    QCOMPARE(first.note.numero, QStringLiteral("0042")); // as the first job printed it
    QCOMPARE(first.note.emissor, QStringLiteral("Banco de Goiás"));
    QCOMPARE(first.note.endereco, QStringLiteral("Rua 1, 23\r\nCentro"));
    QCOMPARE(first.note.valor, QStringLiteral("1.234,50"));
    QCOMPARE(first.note.cents, 123450);
    QCOMPARE(first.note.dueDate, QDate(2027, 4, 12));
    QCOMPARE(first.note.issueDate, QDate(2027, 3, 12));
    QCOMPARE(first.delivery.printer, QStringLiteral("register"));
    // A job number from zero up shows that the scheduler accepted the job and that its answer
    // reached the record.
    QVERIFY(first.delivery.jobId >= 0);
    QCOMPARE(records[0].note.numero, QStringLiteral("0043")); // the reprint shows the edited number
    // The link goes by the job printed earlier from the same preview, not by the number, which
    // differs between the two records.
    QCOMPARE(records[0].firstUid, first.uid);
    // Each job's key, journaled before the job was asked for, left with its outcome.
    QCOMPARE(QFileInfo(m_desk->reg().config().journalFile()).size(), 0);

    // The print action cleared the field as always; the next number waits as its placeholder.
    QCOMPARE(Form2->numero->text(), QString());
    // One more than 0043, the number printed last, with the leading zeros kept to the same width.
    QCOMPARE(Form2->numero->placeholderText(), QStringLiteral("0044"));
}

// The two rows differ in the opening words of the box, since the user must learn whether it was
// paper or a file that went out without a record.
void TestRegisterDesk::unwritableRecordAnnouncedAtOnce_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("start");
    QTest::newRow("printed") << false << "A nota foi impressa, mas não foi registrada: ";
    QTest::newRow("saved as PDF") << true << "A nota foi salva em PDF, mas não foi registrada: ";
}

// The database cannot be opened but the journal can be written. The note is then not lost: it
// waits in the journal, is announced once when it happens and again at the next start.
void TestRegisterDesk::unwritableRecordAnnouncedAtOnce()
{
    QFETCH(bool, pdf);
    QFETCH(QString, start);
    const QString blocked = m_dir->filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    registry::Config unwritable;
    unwritable.sqlitePath = blocked + QStringLiteral("/registro.sqlite");
    // The journal is named outside the blocked path; otherwise the record would have nowhere to
    // wait and `pending()` could not be 1.
    unwritable.journalPath = m_dir->filePath(QStringLiteral("registro.journal"));
    delete m_desk;
    m_desk = new Desk(*Form1, *Form2, unwritable, Form2);
    QCOMPARE(m_messages->count(), 0); // nothing was waiting

    deliver(issued(QStringLiteral("7"), QStringLiteral("Banco"), QStringLiteral("Ana")),
            pdf ? report::Delivery::Kind::SavedPdf : report::Delivery::Kind::Printed);
    QCOMPARE(m_messages->count(), 1);
    QVERIFY2(m_messages->onlyText().startsWith(start), qPrintable(m_messages->onlyText()));
    // One note waiting in the journal is the proof that the box told of a delay and not of a loss.
    QCOMPARE(m_desk->reg().pending(), 1);

    // The next start finds it waiting and says so.
    m_messages->clear();
    // Deleting and rebuilding the desk on the same configuration acts as a restart of the program.
    // The box now counts what waits in the journal, here one note.
    delete m_desk;
    m_desk = new Desk(*Form1, *Form2, unwritable, Form2);
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(m_messages->onlyText().startsWith(QStringLiteral("1 nota(s)")));
}

// A record of a delivery waiting in the journal, damaged there (a changed byte): the next
// start records the others and says in one box how many of which delivery it could not read.
void TestRegisterDesk::damagedLineToldAtTheNextStart()
{
    // The journal is writable and the database is not, so the two notes delivered below have to
    // stay in the journal, where the test can reach their lines.
    const registry::Config waiting = blocked(false);
    report::Delivery job;
    job.printer = QStringLiteral("pdf");
    job.jobId = 31;
    {
        // The register lives in its own block so that it has let go of the journal before the file
        // is edited and before a new desk opens it.
        registry::Register reg(waiting);
        // An interval this long keeps a background retry from touching the journal while the test
        // works on it.
        reg.setRetryInterval(3600 * 1000);
        QVERIFY(!reg.open());
        // The order of a delivery written ahead: announce the job, add its notes, seal them, then
        // report the outcome. With the database blocked, the last step answers that nothing was
        // stored and the lines remain.
        const std::unique_ptr<registry::Intent> intent = reg.intend(job);
        QVERIFY(intent &&
                intent->add({issued(QStringLiteral("1"), QStringLiteral("Banco"), QStringLiteral("Ana")),
                             issued(QStringLiteral("2"), QStringLiteral("Banco"), QStringLiteral("Bia"))}));
        QVERIFY(intent->seal(job));
        QVERIFY(!intent->delivered(job).stored);
    }
    QFile journal(waiting.journalPath);
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = journal.readAll().split('\n');
    journal.close();
    // The third field of a line tells its kind, and "R" marks a record. The check makes sure that
    // the byte changed next belongs to a note and not to another kind of line.
    QCOMPARE(lines[1].split(' ').value(2), QByteArray("R"));
    // Writes an "x" in the middle of the line, or a "y" where an "x" stands already, so the byte
    // is certain to change while the length of the line stays the same.
    lines[1][lines[1].size() / 2] = lines[1][lines[1].size() / 2] == 'x' ? 'y' : 'x';
    QVERIFY(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Splitting keeps the empty part after a final line break, so joining puts back the same file
    // except for the one byte.
    journal.write(lines.join('\n'));
    journal.close();
    const QString folder = m_dir->filePath(QStringLiteral("blocked"));
    // A real folder takes the place of the plain file, so the next start can open the database and
    // record what is still readable.
    QVERIFY(QFile::remove(folder) && QDir().mkpath(folder));

    m_messages->clear();
    delete m_desk;
    m_desk = new Desk(*Form1, *Form2, waiting, Form2);
    // The delivery is named by printer and job number, "pdf-31", which is how the user can tell
    // which print is affected. The damaged line is kept in a file of its own beside the journal.
    QCOMPARE(
        m_messages->onlyText(),
        QStringLiteral("1 registro da entrega pdf-31 não pôde ser lido do diário; a linha danificada foi "
                       "guardada em %1.damaged.") // the box ends a sentence
            .arg(waiting.journalPath));
    // Of the two notes the undamaged one is recorded: one bad line does not hold back the rest of
    // its delivery.
    QCOMPARE(m_desk->reg().search({}).size(), 1);
}

// Number and payee's CNPJ together decide whether a note counts as already issued. A "no" has to
// leave everything as it was: no preview, the number still in its field, one record in the
// register.
void TestRegisterDesk::numberAlreadyIssuedAsked()
{
    deliver(issued(QStringLiteral("4711"), QStringLiteral("Banco de Goiás"), QStringLiteral("José Lima")));
    Form2->numero->setText(QStringLiteral("4711"));
    Form2->cnpj->setText(QStringLiteral("11.111.111/0001-11"));
    m_messages->answerQuestions(rtl::MessageAnswer::No);
    // No preview is expected here, so `timedOut()` is not checked. The script is there to close
    // one that opens by mistake, which would otherwise hold the test for good.
    PreviewScript script(*Form1->QuickRep2, 5000); // closes a preview that should not open
    script.close();
    script.start();
    Form2->BitBtn1Click(nullptr);
    QCOMPARE(m_messages->count(), 1);
    const rtl::MessageBoxRequest &question = m_messages->requests().front();
    QCOMPARE(question.buttons, rtl::MessageButtons::YesNo);
    // "No" is the default, so an Enter pressed without reading does not issue a second note under
    // the same number.
    QCOMPARE(question.defaultAnswer, rtl::MessageAnswer::No);
    // The form is otherwise nearly empty, so the same box may carry other findings of the checks;
    // the test looks for this sentence inside the text.
    QVERIFY2(question.text.contains(QStringLiteral(
                 "A nota nº 4711 já foi emitida em 05/01/2027 para Banco de Goiás; imprimir assim mesmo?")),
             qPrintable(question.text));
    QCOMPARE(Form2->numero->text(), QStringLiteral("4711")); // not printed, not cleared
    QCOMPARE(m_desk->reg().search({}).size(), 1);
}

void TestRegisterDesk::fieldsCompleteFromTheRegister()
{
    note::Note first =
        issued(QStringLiteral("H-4711"), QStringLiteral("Banco de Goiás"), QStringLiteral("José Lima"));
    // A CNPJ unlike the one issued() gives shows below that the value came from the register's
    // record of this payee.
    first.cnpj = QStringLiteral("22.222.222/0001-22");
    deliver(first);
    QCoreApplication::processEvents(); // completions load after the record
    // The next number keeps what stands before the digits: H-4711 is followed by H-4712.
    QCOMPARE(Form2->numero->placeholderText(), QStringLiteral("H-4712"));

    // Completion popups depend on the keyboard focus, and a field only gets it in the active
    // window.
    Form2->activateWindow();
    Form2->emitente->setFocus();
    // "JOSE" has to find "José Lima": neither capitals nor accents count in the match.
    QTest::keyClicks(Form2->emitente, QStringLiteral("JOSE"));
    QCompleter *maker = completerOf(Form2->emitente);
    QVERIFY(maker);
    QTRY_VERIFY(maker->popup()->isVisible());
    QCOMPARE(maker->completionModel()->rowCount(), 1);
    QCOMPARE(maker->completionModel()->index(0, 0).data().toString(), QStringLiteral("José Lima"));
    // Down marks the first suggestion and Return takes it. Choosing a maker also fills in the CPF
    // and the address, line break included, which the checks after this one rely on.
    QTest::keyClick(maker->popup(), Qt::Key_Down);
    QTest::keyClick(maker->popup(), Qt::Key_Return);
    QCOMPARE(Form2->emitente->text(), QStringLiteral("José Lima"));
    QCOMPARE(Form2->cpf->text(), QStringLiteral("123.456.789-09"));
    QCOMPARE(Form2->endereco->text(), QStringLiteral("Rua 1, 23\r\nCentro"));

    Form2->emissor->setFocus();
    // The payee works the same way but brings a single further field, the CNPJ.
    QTest::keyClicks(Form2->emissor, QStringLiteral("banco de goi"));
    QCompleter *payee = completerOf(Form2->emissor);
    QTRY_VERIFY(payee->popup()->isVisible());
    QTest::keyClick(payee->popup(), Qt::Key_Down);
    QTest::keyClick(payee->popup(), Qt::Key_Return);
    QCOMPARE(Form2->emissor->text(), QStringLiteral("Banco de Goiás"));
    QCOMPARE(Form2->cnpj->text(), QStringLiteral("22.222.222/0001-22"));

    // The letter is added to the chosen name, giving "Banco de Goiásx", which no recorded payee
    // starts with, so the popup has to close.
    QTest::keyClicks(Form2->emissor, QStringLiteral("x"));
    QTRY_VERIFY(!payee->popup()->isVisible()); // nothing starts so

    // The Down arrow on the empty number offers the next number first.
    Form2->numero->setFocus();
    QTest::keyClick(Form2->numero, Qt::Key_Down);
    QCompleter *number = completerOf(Form2->numero);
    QTRY_VERIFY(number->popup()->isVisible());
    QCOMPARE(number->completionModel()->index(0, 0).data().toString(), QStringLiteral("H-4712"));
    QTest::keyClick(number->popup(), Qt::Key_Down);
    QTest::keyClick(number->popup(), Qt::Key_Return);
    QCOMPARE(Form2->numero->text(), QStringLiteral("H-4712"));
}

// From the list: the state and balance columns, a payment through its dialog with its receipt
// saved after it, an overpayment refused with both figures, the filter to the overdue notes
// and the totals of what is open and overdue.
void TestRegisterDesk::paymentsFromTheList()
{
    note::Note overdue = issued(QStringLiteral("A-1"), QStringLiteral("Loja Cerrado"), QStringLiteral("José Lima"));
    // State and balance are worked out from `cents`, not from the amount's text: the second note
    // below still reads "1.000,00" but owes 500,00 because its cents say 50000.
    overdue.cents = 100000;
    overdue.dueDate = rtl::today().addDays(-10);
    deliver(overdue);
    note::Note later = issued(QStringLiteral("B-1"), QStringLiteral("Loja Cerrado"), QStringLiteral("Ana Souza"));
    later.cents = 50000;
    later.dueDate = rtl::today();
    deliver(later);
    Form2->actionIssuedNotes->trigger();
    auto *window = Form2->findChild<registryui::IssuedNotesWindow *>(QStringLiteral("IssuedNotes"));
    QVERIFY(window);
    QAbstractItemModel *model = window->view()->model();
    // The list shows the register's columns first and adds its own after them, so the state stands
    // at the index equal to their count and the balance one further. Computing it keeps the test
    // valid when the register gains a column.
    const int state = registry::Register::columns().size();
    QCOMPARE(model->headerData(state, Qt::Horizontal).toString(), QStringLiteral("Estado"));
    // A-1 was delivered first, and with the newest on top it is row 1.
    QCOMPARE(model->index(1, state).data().toString(), QStringLiteral("vencida há 10 dia(s)"));
    QCOMPARE(model->index(0, state).data().toString(), QStringLiteral("aberta")); // due today
    QCOMPARE(model->index(1, state + 1).data().toString(), QStringLiteral("1.000,00"));

    // Pay 333,33 of A-1 by keyboard in the dialog.
    window->view()->setFocus();
    window->view()->selectRow(1);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pay")), Qt::LeftButton);
    // The dialog is found by name as soon as the click returns, which works because it opens
    // without blocking the caller.
    auto *dialog = window->findChild<QDialog *>(QStringLiteral("payDialog"));
    QVERIFY(dialog);
    auto *amount = dialog->findChild<QLineEdit *>(QStringLiteral("amount"));
    QCOMPARE(amount->text(), QStringLiteral("1.000,00")); // the balance by default
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("333,33"));
    auto *form = dialog->findChild<QComboBox *>(QStringLiteral("form"));
    form->setFocus();
    QTest::keyClick(form, Qt::Key_Down); // Pix
    // The receipt's preview follows; the payment is recorded only once its receipt left.
    TQuickRep &page = window->findChild<registryui::PaymentActions *>()->pageReport();
    const QString receipt = m_dir->filePath(QStringLiteral("recibo.pdf"));
    // A second view of the same register's payments, used to check from outside the window what
    // has really been stored.
    registry::Payments payments(m_desk->reg());
    const qint64 noteA = *payments.noteIdOf(m_desk->reg().search({}).at(1).uid);
    // Both values start at -1, which no count or size can be, so the checks also fail if the
    // preview or the delivery never happened.
    int eventsWhileShown = -1;
    qint64 journalAsItLeft = -1;
    // Takes the journal's size at the moment the receipt is delivered. More than zero there and
    // zero at the end shows the order: written ahead first, stored in the database after.
    const QMetaObject::Connection leaving = connect(&page, &TQuickRep::Delivered, this, [&] {
        journalAsItLeft = QFileInfo(payments.journalFile()).size();
    });
    PreviewScript script(page);
    script.onPage([&](report::TPreviewWindow &preview) {
        eventsWhileShown = int(payments.account(noteA)->events.size());
        // The answer is arranged before the action is triggered, because the save dialog is modal
        // and the next line does not return until it is closed.
        answerModalDialog([&](QWidget *modal) {
            auto *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name->setText(receipt);
            QTest::keyClick(name, Qt::Key_Return);
        });
        previewAction(preview, "saveAsPdf")->trigger();
    });
    // Waits for a file with content; closing the preview earlier could break off the saving.
    script.when([&] { return QFileInfo(receipt).size() > 0; }, [] {});
    script.close();
    script.start();
    QTest::keyClick(amount, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 30000);
    QVERIFY(!script.timedOut());
    // The connected function writes to a local variable, and the same page delivers again further
    // down. Dropping the connection keeps the value taken for the first receipt.
    disconnect(leaving);
    QCOMPARE(eventsWhileShown, 0);
    QVERIFY(journalAsItLeft > 0);                            // journaled before the file went in place
    QCOMPARE(QFileInfo(payments.journalFile()).size(), 0); // committed after
    QCOMPARE(payments.account(noteA)->events.size(), 1);
    // 1.000,00 less 333,33 leaves 666,67.
    QCOMPARE(model->index(1, state + 1).data().toString(), QStringLiteral("666,67"));
    // Open is the balance of both notes, 666,67 + 500,00 = 1.166,67. Overdue counts A-1 alone,
    // since B-1 is due today.
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("accountTotals"))->text(),
             QStringLiteral("Em aberto: R$ 1.166,67 · vencido: R$ 666,67"));

    // A preview closed with nothing printed or saved asks; "no" records nothing.
    m_messages->clear();
    // The row is selected again before each action, because the buttons work on the current row
    // and the list may have been reloaded since.
    window->view()->selectRow(1);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pay")), Qt::LeftButton);
    dialog = window->findChild<QDialog *>(QStringLiteral("payDialog"));
    QTRY_VERIFY(dialog && dialog->isVisible());
    PreviewScript closing(page);
    closing.close();
    closing.start();
    QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("amount")), Qt::Key_Return);
    QTRY_VERIFY(closing.finished() && m_messages->count() == 1);
    QVERIFY2(m_messages->onlyText().contains(QStringLiteral("sem recibo")), qPrintable(m_messages->onlyText()));
    QCOMPARE(payments.account(noteA)->events.size(), 1);

    // The receipt again, printed from its preview on the default queue.
    if (PrivateCups::available()) {
        // The queue is shared with other tests in the run, so the check is for one job more than
        // before and not for a fixed count.
        const qsizetype before = PrivateCups::jobs(QStringLiteral("register")).size();
        window->view()->selectRow(1);
        // Reprinting asks which payment the receipt is for, even when there is just one, so the
        // test has to accept that choice before the preview opens.
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("receipt")), Qt::LeftButton);
        auto *pick = window->findChild<QInputDialog *>(QStringLiteral("receiptDialog"));
        QVERIFY(pick);
        PreviewScript printing(page);
        printing.onPage([&](report::TPreviewWindow &preview) { previewAction(preview, "print")->trigger(); });
        printing.when([&] { return PrivateCups::jobs(QStringLiteral("register")).size() == before + 1; }, [] {});
        printing.close();
        printing.start();
        pick->done(QDialog::Accepted); // the one payment, offered first
        QTRY_VERIFY_WITH_TIMEOUT(printing.finished(), 30000);
        QVERIFY(!printing.timedOut());
        const QString printed = PrivateCups::text(PrivateCups::jobs(QStringLiteral("register")).constFirst());
        QVERIFY2(printed.contains(QStringLiteral("R$ 333,33")) && printed.contains(QStringLiteral("saldo remanescente")),
                 qPrintable(printed));
        QCOMPARE(payments.account(noteA)->events.size(), 1); // a copy records nothing
    }

    // More than the balance: refused with both figures, the dialog stays.
    window->view()->selectRow(1);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pay")), Qt::LeftButton);
    dialog = window->findChild<QDialog *>(QStringLiteral("payDialog"));
    QTRY_VERIFY(dialog && dialog->isVisible());
    amount = dialog->findChild<QLineEdit *>(QStringLiteral("amount"));
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("700,00"));
    m_messages->clear();
    QTest::keyClick(amount, Qt::Key_Return);
    const QString refused = m_messages->onlyText();
    // The text must name both the 700,00 typed and the 666,67 still owed, so the user sees what to
    // correct. The dialog stays open with the entry, and nothing is paid.
    QVERIFY2(refused.contains(QStringLiteral("R$ 700,00")) && refused.contains(QStringLiteral("R$ 666,67")),
             qPrintable(refused));
    QVERIFY(dialog->isVisible());
    QTest::keyClick(amount, Qt::Key_Escape);

    // Only the overdue ones.
    auto *show = window->findChild<QComboBox *>(QStringLiteral("show"));
    // The entries of this box are used by position throughout the tests: 0 for all notes, 1 for
    // the open ones, 2 for the overdue ones.
    show->setCurrentIndex(2);
    QCOMPARE(model->rowCount(), 1);
    const int numero = int(registry::Register::columns().indexOf(QStringLiteral("numero")));
    QCOMPARE(model->index(0, numero).data().toString(), QStringLiteral("A-1"));
    show->setCurrentIndex(0);
    QCOMPARE(model->rowCount(), 2);

    // The protest office's page for what is left, in the preview; no declaration of
    // discharge while it is.
    window->view()->selectRow(1);
    PreviewScript protest(page);
    QString protestTitle;
    // The title is read while the preview is open, because a report's title may be put back once
    // the preview has closed.
    protest.onPage([&](report::TPreviewWindow &) { protestTitle = page.ReportTitle; });
    protest.close();
    protest.start();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("protest")), Qt::LeftButton);
    QVERIFY(protest.finished() && !protest.timedOut());
    QVERIFY2(protestTitle.contains(QStringLiteral("protesto")), qPrintable(protestTitle));
    m_messages->clear();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("discharge")), Qt::LeftButton);
    // A discharge may not be declared while something is owed, and the refusal names the remaining
    // 666,67.
    QVERIFY2(m_messages->onlyText().contains(QStringLiteral("666,67")), qPrintable(m_messages->onlyText()));

    // Returned to its maker: its state says so, and it is no longer for the protest office.
    m_messages->clear();
    m_messages->answerQuestions(rtl::MessageAnswer::Yes);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("returned")), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    // Looks a note up by its number, since row positions change with sorting. It returns -1 when
    // the note is not listed, which the comparisons with 0 and 1 then report as a failure.
    const auto rowOf = [&](const QString &number) {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, numero).data().toString() == number)
                return row;
        return -1;
    };
    QCOMPARE(model->index(rowOf(QStringLiteral("A-1")), state).data().toString(), QStringLiteral("devolvida"));
    QCOMPARE(rowOf(QStringLiteral("B-1")), 0); // newest first still
    // A click on "Saldo" sorts by the balance: the smaller first, then the larger first.
    QHeaderView *header = window->view()->horizontalHeader();
    // The mouse position is in the coordinates of the header's viewport: five pixels into the
    // balance column, half way down.
    const QPoint balanceHeader(header->sectionViewportPosition(state + 1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, balanceHeader);
    // The test does not fix which direction the first click gives; it reads the indicator and
    // expects 500,00 before 666,67 when ascending and after it when descending. The second click
    // must reverse that.
    const Qt::SortOrder clicked = header->sortIndicatorOrder();
    QCOMPARE(rowOf(QStringLiteral("B-1")), clicked == Qt::AscendingOrder ? 0 : 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, balanceHeader);
    QCOMPARE(rowOf(QStringLiteral("B-1")), clicked == Qt::AscendingOrder ? 1 : 0);
    // The sort has moved the rows, so A-1 is selected by its number and no longer as row 1.
    window->view()->selectRow(rowOf(QStringLiteral("A-1")));
    m_messages->clear();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("protest")), Qt::LeftButton);
    QVERIFY2(m_messages->onlyText().contains(QStringLiteral("devolvida")), qPrintable(m_messages->onlyText()));
}

// A receipt shown while another desk pays the same note no longer tells the balance: saving it
// records nothing and says why, and no file is left.
void TestRegisterDesk::receiptShownIsTheReceiptRecorded()
{
    note::Note note = issued(QStringLiteral("R-1"), QStringLiteral("Loja Cerrado"), QStringLiteral("José Lima"));
    note.cents = 10000;
    note.dueDate = rtl::today();
    deliver(note);
    Form2->actionIssuedNotes->trigger();
    auto *window = Form2->findChild<registryui::IssuedNotesWindow *>(QStringLiteral("IssuedNotes"));
    QVERIFY(window);
    // Plays the other desk: it writes to the same register without the window knowing.
    registry::Payments other(m_desk->reg());
    const qint64 id = other.findByNumber(QStringLiteral("R-1")).at(0).noteId;
    window->view()->selectRow(0);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pay")), Qt::LeftButton);
    auto *dialog = window->findChild<QDialog *>(QStringLiteral("payDialog"));
    QTRY_VERIFY(dialog && dialog->isVisible());
    auto *amount = dialog->findChild<QLineEdit *>(QStringLiteral("amount"));
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("40,00"));
    TQuickRep &page = window->findChild<registryui::PaymentActions *>()->pageReport();
    const QString receipt = m_dir->filePath(QStringLiteral("recibo.pdf"));
    PreviewScript script(page);
    script.onPage([&](report::TPreviewWindow &preview) {
        // The receipt on screen was worked out from 100,00 and leaves 60,00 after the 40,00 typed.
        // Paying 10,00 here, while it is shown, makes that figure wrong, so the payment must not
        // be recorded with this receipt.
        QVERIFY(other.pay(id, rtl::today(), 1000, registry::PaymentForm::Pix).ok()); // meanwhile, elsewhere
        answerModalDialog([&](QWidget *modal) {
            auto *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name->setText(receipt);
            QTest::keyClick(name, Qt::Key_Return);
        });
        previewAction(preview, "saveAsPdf")->trigger();
    });
    script.close();
    script.start();
    m_messages->clear();
    QTest::keyClick(amount, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 30000);
    QVERIFY(!script.timedOut());
    // Two boxes: the refusal to save, giving the reason, and the question that follows whenever a
    // preview ends without a receipt.
    QTRY_COMPARE(m_messages->count(), 2); // why it was not saved, then whether to record it without
    QVERIFY2(m_messages->requests()[0].text.contains(QStringLiteral("mudou")), qPrintable(m_messages->requests()[0].text));
    QVERIFY(!QFile::exists(receipt));
    const auto account = other.account(id);
    // The one event is the other desk's payment, and 100,00 less 10,00 leaves 9000 cents. The
    // fallback of -1 makes an account without a balance fail the comparison.
    QCOMPARE(account->events.size(), 1);
    QCOMPARE(account->balance().value_or(-1), qint64(9000));
}

// "Cancelar nota…": dated today unless changed, a reason required (the dialog stays without
// one), the state "cancelada" after it, and a second cancellation refused with the reason.
void TestRegisterDesk::cancelFromTheList()
{
    note::Note note = issued(QStringLiteral("C-1"), QStringLiteral("Loja Cerrado"), QStringLiteral("José Lima"));
    note.cents = 20000;
    note.dueDate = rtl::today().addDays(5);
    deliver(note);
    Form2->actionIssuedNotes->trigger();
    auto *window = Form2->findChild<registryui::IssuedNotesWindow *>(QStringLiteral("IssuedNotes"));
    QVERIFY(window);
    QAbstractItemModel *model = window->view()->model();
    const int state = registry::Register::columns().size();
    window->view()->selectRow(0);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
    auto *dialog = window->findChild<QDialog *>(QStringLiteral("cancelDialog"));
    QTRY_VERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->findChild<QDateEdit *>(QStringLiteral("date"))->date(), rtl::today());
    auto *reason = dialog->findChild<QLineEdit *>(QStringLiteral("reason"));
    m_messages->clear();
    // Return with an empty reason: the box asks for it, the dialog stays open and the note keeps
    // its state.
    QTest::keyClick(reason, Qt::Key_Return);
    QVERIFY2(m_messages->onlyText().contains(QStringLiteral("motivo")), qPrintable(m_messages->onlyText()));
    QVERIFY(dialog->isVisible());
    QCOMPARE(model->index(0, state).data().toString(), QStringLiteral("aberta"));
    QTest::keyClicks(reason, QStringLiteral("emitida por engano"));
    // The dialog deletes itself some time after closing. A QPointer turns null when that happens,
    // so the test can wait for it without touching a dead object.
    const QPointer<QDialog> first = dialog;
    QTest::keyClick(reason, Qt::Key_Return);
    QTRY_VERIFY(first.isNull());
    QCOMPARE(model->index(0, state).data().toString(), QStringLiteral("cancelada"));
    registry::Payments payments(m_desk->reg());
    // Reads the cancellation back from the register, to make sure the reason and the date were
    // stored and not just shown in the list.
    const auto account = payments.account(*payments.noteIdOf(m_desk->reg().search({}).at(0).uid));
    QVERIFY(account && account->cancellation());
    QCOMPARE(account->cancellation()->remark, QStringLiteral("emitida por engano"));
    QCOMPARE(account->cancellation()->date, rtl::today());

    window->view()->selectRow(0);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
    dialog = window->findChild<QDialog *>(QStringLiteral("cancelDialog"));
    QTRY_VERIFY(dialog && dialog->isVisible());
    reason = dialog->findChild<QLineEdit *>(QStringLiteral("reason"));
    QTest::keyClicks(reason, QStringLiteral("de novo"));
    m_messages->clear();
    const QPointer<QDialog> second = dialog;
    QTest::keyClick(reason, Qt::Key_Return);
    QVERIFY2(m_messages->onlyText().contains(QStringLiteral("cancelada")), qPrintable(m_messages->onlyText()));
    // This refusal closes the dialog, unlike the one for a missing reason: nothing typed here
    // could make a second cancellation possible.
    QTRY_VERIFY(second.isNull());
}

// Registro > Notas vencidas…: placed after "Notas emitidas…", longest overdue first with what
// was paid, the totals per maker, a later day bringing in more, and the list saved as CSV.
void TestRegisterDesk::overdueWindowByMaker()
{
    // Makes and delivers one note, with its due date as days from today, negative when already
    // past. The maker's name is read as UTF-8 because of the accent in "José"; the numbers are
    // plain ASCII.
    const auto make = [&](const char *numero, const char *maker, qint64 cents, int dueIn) {
        note::Note note = issued(QString::fromLatin1(numero), QStringLiteral("Loja Cerrado"), QString::fromUtf8(maker));
        note.cents = cents;
        note.dueDate = rtl::today().addDays(dueIn);
        deliver(note);
    };
    make("1", "José Lima", 100000, -3);
    make("2", "Ana Souza", 20000, -40);
    make("3", "José Lima", 30000, -1);
    make("4", "Ana Souza", 10000, 2);
    registry::Payments payments(m_desk->reg());
    const auto first = payments.findByNumber(QStringLiteral("1"));
    QCOMPARE(first.size(), 1);
    // Paying 250,00 of note 1 makes its amount, its paid part and its balance three different
    // figures, so a mixed-up column would show.
    QVERIFY(payments.pay(first[0].noteId, rtl::today(), 25000, registry::PaymentForm::Pix).ok());

    auto *action = Form2->findChild<QAction *>(QStringLiteral("actionOverdue"));
    QVERIFY(action);
    QVERIFY(!Form2->actionIssuedNotes->associatedObjects().isEmpty());
    // The menu is reached through the objects the existing action was added to, and the new entry
    // has to come directly after that action.
    auto *menu = qobject_cast<QMenu *>(Form2->actionIssuedNotes->associatedObjects().constFirst());
    QVERIFY(menu);
    QCOMPARE(menu->actions().value(menu->actions().indexOf(Form2->actionIssuedNotes) + 1), action);
    action->trigger();
    auto *window = Form2->findChild<QWidget *>(QStringLiteral("Overdue"));
    QVERIFY(window && window->isVisible());
    auto *notes = window->findChild<QTableWidget *>(QStringLiteral("overdueNotes"));
    // Joins the cells of a row with "|" so that a whole row can be compared at once. The checks
    // below cut off the first two columns with `section`.
    const auto rowText = [](QTableWidget *table, int row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        return cells.join(u'|');
    };
    // Note 4 falls due in two days and is not listed yet.
    QCOMPARE(notes->rowCount(), 3);
    QCOMPARE(rowText(notes, 0).section(u'|', 2), QStringLiteral("40|Ana Souza|123.456.789-09|200,00|0,00|200,00"));
    QCOMPARE(rowText(notes, 1).section(u'|', 2), QStringLiteral("3|José Lima|123.456.789-09|1.000,00|250,00|750,00"));
    auto *makers = window->findChild<QTableWidget *>(QStringLiteral("overdueMakers"));
    QCOMPARE(makers->rowCount(), 2);
    QCOMPARE(rowText(makers, 0), QStringLiteral("Ana Souza|1|200,00"));
    // José Lima's two notes: 750,00 left of note 1 and 300,00 of note 3 make 1.050,00. With Ana
    // Souza's 200,00 the total of all three is 1.250,00.
    QCOMPARE(rowText(makers, 1), QStringLiteral("José Lima|2|1.050,00"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("overdueTotal"))->text(),
             QStringLiteral("3 nota(s) vencida(s), saldo de R$ 1.250,00"));

    // Three days on, note 4 is overdue by one day.
    auto *day = window->findChild<QDateEdit *>(QStringLiteral("day"));
    // The window counts from the day chosen, not from the clock. Note 4, due two days from today,
    // is one day late on that day and comes last as the least overdue.
    day->setDate(rtl::today().addDays(3));
    QCOMPARE(notes->rowCount(), 4);
    QCOMPARE(notes->item(3, 0)->text(), QStringLiteral("4"));
    QCOMPARE(notes->item(3, 2)->text(), QStringLiteral("1"));

    // Printed through the program's printing path: every note and the totals per maker.
    if (PrivateCups::available()) {
        const qsizetype before = PrivateCups::jobs(QStringLiteral("register")).size();
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("print")), Qt::LeftButton);
        QTRY_COMPARE(PrivateCups::jobs(QStringLiteral("register")).size(), before + 1);
        const QString printed = PrivateCups::text(PrivateCups::jobs(QStringLiteral("register")).constFirst());
        // The printed total has grown by note 4: 1.250,00 + 100,00 = 1.350,00. José Lima's own
        // total has not changed.
        for (const QString &part : {QStringLiteral("Notas vencidas antes de ") + day->date().toString(QStringLiteral("dd/MM/yyyy")),
                                    QStringLiteral("Total de José Lima"), QStringLiteral("1.050,00"),
                                    QStringLiteral("4 nota(s) vencida(s), saldo de R$ 1.350,00")})
            QVERIFY2(printed.contains(part), qPrintable(part + u'\n' + printed));
    }

    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("saveCsv")), Qt::LeftButton);
    auto *save = window->findChild<QFileDialog *>(QStringLiteral("overdueFile"));
    QVERIFY(save);
    const QString csv = m_dir->filePath(QStringLiteral("vencidas.csv"));
    QTRY_VERIFY(save->isVisible());
    // The name chosen, as the dialog announces it.
    emit save->fileSelected(csv);
    QVERIFY(QFileInfo(csv).size() > 0);
    save->close();
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The first three bytes are the UTF-8 byte order mark, by which a spreadsheet recognises the
    // encoding; the fields are separated by semicolons because the figures use the comma for
    // decimals.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFnumero;vencimento;dias_em_atraso;"));
    // Five line ends: the heading and the four notes overdue on the day still chosen above.
    QCOMPARE(bytes.count("\r\n"), 5);
}

void TestRegisterDesk::listFindsShowsAndReuses()
{
    deliver(issued(QStringLiteral("1"), QStringLiteral("Banco de Goiás"), QStringLiteral("José Lima")));
    note::Note second =
        issued(QStringLiteral("2"), QStringLiteral("Cooperativa Sul"), QStringLiteral("Ana Souza"));
    second.issueDate = QDate(2027, 2, 20);
    // Only the text of the amount is changed and no cents are given, yet the totals below count
    // 250,00: the recorded cents are worked out from the figure when the note brings none.
    second.valor = QStringLiteral("250,00");
    deliver(second);
    deliver(issued(QStringLiteral("3"), QStringLiteral("Banco de Goiás"), QStringLiteral("Rui Alves")));
    Form1->fill(note::Note{}); // the labels as a fresh start leaves them
    Form1->QRSysData1->FixedDate = QDate();

    QVERIFY(Form2->actionIssuedNotes->isEnabled());
    Form2->actionIssuedNotes->trigger();
    auto *window = Form2->findChild<registryui::IssuedNotesWindow *>(QStringLiteral("IssuedNotes"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QAbstractItemModel *model = window->view()->model();
    QCOMPARE(model->rowCount(), 3);
    const int numero = int(registry::Register::columns().indexOf(QStringLiteral("numero")));
    QCOMPARE(model->index(0, numero).data().toString(), QStringLiteral("3")); // newest first
    auto *total = window->findChild<QLabel *>(QStringLiteral("total"));
    // 1.000,00 + 250,00 + 1.000,00 for the three notes delivered.
    QCOMPARE(total->text(), QStringLiteral("Total: R$ 2.250,00"));

    QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("search")), QStringLiteral("cooperativa"));
    // The search waits for a pause in the typing before it reloads, so the row count has to be
    // waited for.
    QTRY_COMPARE(model->rowCount(), 1);
    QCOMPARE(total->text(), QStringLiteral("Total: R$ 250,00"));
    window->view()->selectRow(0);

    // Its page as printed: its own texts and date of issue, then the labels come back.
    PreviewScript script(*Form1->QuickRep2);
    script.onPage([&](report::TPreviewWindow &) {
        QCOMPARE(Form1->qrnumero->Caption(), QStringLiteral("2"));
        QCOMPARE(Form1->qremissor->Caption(), QStringLiteral("Cooperativa Sul"));
        QCOMPARE(Form1->QRSysData1->FixedDate, QDate(2027, 2, 20));
        QCOMPARE(Form1->QuickRep2->ReportTitle, QStringLiteral("Nota promissória 2")); // the job's name
    });
    script.close();
    script.start();
    window->findChild<QPushButton *>(QStringLiteral("showPage"))->click();
    QVERIFY(script.finished());
    // The labels are shared with the entry of new notes. If the shown page stayed in them, the
    // next print could carry an old note's texts or its fixed date.
    QCOMPARE(Form1->qrnumero->Caption(), QString());
    QVERIFY(!Form1->QRSysData1->FixedDate.isValid());
    QCOMPARE(Form1->QuickRep2->ReportTitle, QString());

    Form2->numero->setText(QStringLiteral("typed"));
    window->findChild<QPushButton *>(QStringLiteral("newFrom"))->click();
    QCOMPARE(Form2->emissor->text(), QStringLiteral("Cooperativa Sul"));
    QCOMPARE(Form2->cnpj->text(), QStringLiteral("11.111.111/0001-11"));
    QCOMPARE(Form2->emitente->text(), QStringLiteral("Ana Souza"));
    QCOMPARE(Form2->cpf->text(), QStringLiteral("123.456.789-09"));
    QCOMPARE(Form2->endereco->text(), QStringLiteral("Rua 1, 23\r\nCentro"));
    QCOMPARE(Form2->numero->text(), QStringLiteral("typed")); // number, dates and amount stay
    QCOMPARE(Form2->VALOR->text(), QString());

    // Sorting by the amount sorts by cents, not by the figure's text.
    window->findChild<QLineEdit *>(QStringLiteral("search"))->clear();
    QTRY_COMPARE(model->rowCount(), 3);
    const int valor = int(registry::Register::columns().indexOf(QStringLiteral("valor")));
    window->view()->sortByColumn(valor, Qt::AscendingOrder);
    // As text "1.000,00" comes before "250,00", as an amount after it. Note 2 in the first row
    // shows that 25000 was compared with 100000.
    QCOMPARE(model->index(0, numero).data().toString(), QStringLiteral("2"));
}

void TestRegisterDesk::settingsMoveTheRegister()
{
    // The folder "outro" does not exist yet; the register has to create it along with the
    // database.
    const QString moved = m_dir->filePath(QStringLiteral("outro/registro.sqlite"));
    // The settings dialog is modal and holds up the trigger below. A timer with no delay runs
    // inside the dialog's own event loop and can fill it in there.
    QTimer::singleShot(0, this, [&] {
        auto *dialog =
            Form2->findChild<registryui::RegisterSettingsDialog *>(QStringLiteral("RegisterSettings"));
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("file"))->setText(moved);
        dialog->accept();
    });
    QVERIFY(Form2->actionRegisterSettings->isEnabled());
    Form2->actionRegisterSettings->trigger();
    // The desk must use the new place at once, and the next check shows that the saved settings
    // name it too, so the following start finds the same register.
    QCOMPARE(m_desk->reg().config().databaseFile(), moved);
    QCOMPARE(registry::Config::load(*appsettings::open()).sqlitePath, moved);
    deliver(issued(QStringLiteral("9"), QStringLiteral("Banco"), QStringLiteral("Ana")));
    QVERIFY(QFile::exists(moved));
    QCOMPARE(m_messages->count(), 0);
    // The settings file is not in the test's temporary folder, so it is removed by hand; otherwise
    // the moved path would stay behind for later runs.
    QFile::remove(appsettings::fileName());
}

void TestRegisterDesk::documentOfManyNotesRecordsEach()
{
    // Pages that draw nothing are enough here: the desk does not read the notes from the drawing
    // but asks the function given to `setDocumentNotes`.
    struct Pages : report::PageSource
    {
        int pageCount() const override { return 2; }
        void drawPage(int, QPainter &, double) override {}
    } pages;
    // The report keeps a pointer to this local object, so it is taken back with a null document
    // before the function ends.
    Form1->QuickRep2->setDocument(&pages);
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");

    // Nobody said how to read its notes: the labels' note is not what was printed.
    emit Form1->QuickRep2->Delivered(delivery);
    // Recording nothing is better than recording the wrong note: the labels still hold something,
    // but the paper showed the document.
    QCOMPARE(m_desk->reg().search({}).size(), 0);

    m_desk->setDocumentNotes([](report::PageSource &) {
        return QList<note::Note>{
            issued(QStringLiteral("1/3"), QStringLiteral("Banco"), QStringLiteral("Ana")),
            issued(QStringLiteral("2/3"), QStringLiteral("Banco"), QStringLiteral("Ana")),
            issued(QStringLiteral("3/3"), QStringLiteral("Banco"), QStringLiteral("Ana"))};
    });
    // The number set here goes into every record of the delivery, which is what ties the three
    // notes together later.
    m_desk->setCarneId(42);
    emit Form1->QuickRep2->Delivered(delivery);
    Form1->QuickRep2->setDocument(nullptr);
    const QList<registry::Record> records = m_desk->reg().search({});
    QCOMPARE(records.size(), 3);
    for (const registry::Record &record : records)
        QCOMPARE(record.carneId, std::optional<qint64>(42));
    // Newest first holds within a delivery as well, so the last note of the document heads the
    // list.
    QCOMPARE(records[0].note.numero, QStringLiteral("3/3"));
}

// A reprint of a document must point each note to its own first record and not to the first record
// of the delivery. Two notes delivered twice give four records and two separate links.
void TestRegisterDesk::reprintedDocumentLinksEachNoteToItsFirst()
{
    struct Pages : report::PageSource
    {
        int pageCount() const override { return 1; }
        void drawPage(int, QPainter &, double) override {}
    } pages;
    Form1->QuickRep2->setDocument(&pages);
    m_desk->setDocumentNotes([](report::PageSource &) {
        return QList<note::Note>{
            issued(QStringLiteral("1/2"), QStringLiteral("Banco"), QStringLiteral("Ana")),
            issued(QStringLiteral("2/2"), QStringLiteral("Banco"), QStringLiteral("Ana"))};
    });
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    // The same delivery is announced twice, numbered 1 for the first print and 2 for the reprint.
    for (int sequence : {1, 2}) {
        delivery.sequence = sequence;
        emit Form1->QuickRep2->Delivered(delivery);
    }
    Form1->QuickRep2->setDocument(nullptr);

    QHash<QString, QString> firstOf; // number -> uid of its first record
    const QList<registry::Record> records = m_desk->reg().search({});
    QCOMPARE(records.size(), 4);
    // Two passes: the first gathers the originals by number and the second compares the reprints,
    // so the order in which the search returns them does not matter.
    for (const registry::Record &record : records) {
        if (record.delivery.sequence == 1)
            firstOf.insert(record.note.numero, record.uid);
    }
    QCOMPARE(firstOf.size(), 2);
    for (const registry::Record &record : records) {
        if (record.delivery.sequence == 2)
            QCOMPARE(record.firstUid, firstOf.value(record.note.numero));
    }
}

namespace {

// A document of the notes given, as a carnê previews them.
struct NotesPages : report::PageSource
{
    // One empty page will do; the notes come from the function handed to the desk.
    int pageCount() const override { return 1; }
    void drawPage(int, QPainter &, double) override {}
};

// Counts the journal's lines of one kind by their third field. Shorter lines, such as the empty
// one at the end, give an empty field and do not count; a file that cannot be opened gives 0.
int journalLines(const QString &path, const QByteArray &tag)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        count += line.split(' ').value(2) == tag;
    return count;
}

} // namespace

// A carnê printed from the window is one delivery: its twelve notes journaled in one write
// before the job leaves, written in one transaction after; the next number follows the
// carnê's base number.
void TestRegisterDesk::carneWrittenAheadAsOneDelivery()
{
    NotesPages pages;
    QList<note::Note> notes;
    // Pads the place in the series to two digits, NP77-01/12 up to NP77-12/12.
    for (int i = 1; i <= 12; ++i)
        notes << issued(QStringLiteral("NP77-%1/12").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Banco"),
                        QStringLiteral("Ana"));
    Form1->QuickRep2->setDocument(&pages);
    m_desk->setDocumentNotes([&](report::PageSource &) { return notes; });
    int sealed = 0;
    int transactions = 0;
    // Counts the stages as they pass. One seal and one insert for twelve notes prove that they are
    // handled together, so an interruption cannot leave part of a carnê recorded.
    m_desk->reg().setStageHook([&](registry::Register::Stage stage) {
        sealed += stage == registry::Register::Stage::Sealed;
        transactions += stage == registry::Register::Stage::Inserted;
    });
    report::Delivery planned;
    planned.printer = QStringLiteral("pdf");
    planned.jobId = 31;
    // The desk sets this function on the report; while it is empty a job would leave without being
    // written ahead, so its presence is checked before it is called.
    QVERIFY(Form1->QuickRep2->BeforeDelivery);
    QVERIFY(Form1->QuickRep2->BeforeDelivery(planned));
    // Before it leaves: every note in the journal, sealed, and nothing in the database yet.
    const QString journal = m_desk->reg().config().journalFile();
    QCOMPARE(journalLines(journal, "R"), 12);
    QCOMPARE(journalLines(journal, "S"), 1);
    QCOMPARE(m_desk->reg().search({}).size(), 0);
    emit Form1->QuickRep2->Delivered(planned);
    Form1->QuickRep2->setDocument(nullptr);
    QCOMPARE(sealed, 1);
    QCOMPARE(transactions, 1);
    QCOMPARE(m_desk->reg().search({}).size(), 12);
    QCOMPARE(QFileInfo(journal).size(), 0); // once in the database, its lines leave the journal
    // The series counts as one number: after NP77-12/12 comes NP78 and not a thirteenth part.
    QCOMPARE(Form2->numero->placeholderText(), QStringLiteral("NP78"));
    QCOMPARE(m_messages->count(), 0);
}

// A job whose answer never came may have printed: recorded, and marked so in the list. A job
// the spooler refused records nothing.
void TestRegisterDesk::jobWithoutAnswerRecordedUncertain()
{
    report::Delivery planned;
    planned.printer = QStringLiteral("pdf");
    planned.jobId = 12;
    Form1->fill(issued(QStringLiteral("4711"), QStringLiteral("Banco"), QStringLiteral("Ana")));
    QVERIFY(Form1->QuickRep2->BeforeDelivery(planned));
    // The flag tells whether the job may still have printed. With false the outcome is certain, so
    // the note written ahead is dropped and the journal is empty again.
    emit Form1->QuickRep2->DeliveryFailed(planned, false);
    QCOMPARE(m_desk->reg().search({}).size(), 0);
    QCOMPARE(QFileInfo(m_desk->reg().config().journalFile()).size(), 0);

    QVERIFY(Form1->QuickRep2->BeforeDelivery(planned));
    // The same job once more, now with an unknown outcome. Leaving it out could hide a note that
    // exists on paper, so it is recorded with a mark.
    emit Form1->QuickRep2->DeliveryFailed(planned, true);
    const QList<registry::Record> records = m_desk->reg().search({});
    QCOMPARE(records.size(), 1);
    QVERIFY(records[0].uncertain);
    QCOMPARE(records[0].delivery.jobId, 12);

    Form2->actionIssuedNotes->trigger();
    auto *window = Form2->findChild<registryui::IssuedNotesWindow *>(QStringLiteral("IssuedNotes"));
    QVERIFY(window);
    const int status = int(registry::Register::columns().indexOf(QStringLiteral("uncertain")));
    QCOMPARE(window->view()->model()->index(0, status).data().toString(),
             QStringLiteral("pode não ter sido impressa"));
    QCOMPARE(window->view()->model()->headerData(status, Qt::Horizontal).toString(),
             QStringLiteral("Situação"));
}

// `go` is both the answer given to the question and the result expected from the step before the
// delivery.
void TestRegisterDesk::askedBeforeAnythingLeavesUnrecorded_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("go");
    QTest::newRow("print, answered no") << false << false;
    QTest::newRow("print, answered yes") << false << true;
    QTest::newRow("PDF, answered yes") << true << true;
}

// With no journal anywhere the window asks before the job or the PDF leaves ("Não" the
// default); let go, the record waits in memory, and quitting asks first.
void TestRegisterDesk::askedBeforeAnythingLeavesUnrecorded()
{
    QFETCH(bool, pdf);
    QFETCH(bool, go);
    // Sees the close events the desk lets through, and keeps them from ending the program:
    // installed before the desk's, it hears after it.
    struct CloseGuard : QObject
    {
        int reached = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            reached += event->type() == QEvent::Close;
            // Returning true for a close event ends its handling here, so Form2 does not really
            // close; other events pass through.
            return event->type() == QEvent::Close;
        }
    } guard;
    // Qt calls the filter installed last first. The desk built two lines below is therefore asked
    // before this one, and `reached` counts only what it lets through. Qt drops the filter by
    // itself when the local object is destroyed.
    Form2->installEventFilter(&guard);
    delete m_desk;
    m_desk = new Desk(*Form1, *Form2, blocked(true), Form2);
    QCOMPARE(m_messages->count(), 0);
    m_messages->answerQuestions(go ? rtl::MessageAnswer::Yes : rtl::MessageAnswer::No);
    Form1->fill(issued(QStringLiteral("7"), QStringLiteral("Banco"), QStringLiteral("Ana")));
    report::Delivery planned;
    planned.kind = pdf ? report::Delivery::Kind::SavedPdf : report::Delivery::Kind::Printed;
    planned.printer = pdf ? QString() : QStringLiteral("pdf");
    planned.fileName = pdf ? m_dir->filePath(QStringLiteral("nota.pdf")) : QString();
    // The answer decides whether the job goes: false keeps the paper or the file from leaving at
    // all.
    QCOMPARE(Form1->QuickRep2->BeforeDelivery(planned), go);
    QCOMPARE(m_messages->count(), 1);
    const rtl::MessageBoxRequest question = m_messages->requests().front();
    QCOMPARE(question.buttons, rtl::MessageButtons::YesNo);
    QCOMPARE(question.defaultAnswer, rtl::MessageAnswer::No);
    QVERIFY2(question.text.startsWith(QStringLiteral("O registro não pode ser gravado: ")) &&
                 question.text.endsWith(pdf ? QStringLiteral("; salvar o PDF sem registrar?")
                                            : QStringLiteral("; imprimir sem registrar?")),
             qPrintable(question.text));
    // After a "no" nothing has left, so there is no record to wait for and no question on
    // quitting.
    if (!go)
        return;
    emit Form1->QuickRep2->Delivered(planned);
    // The record exists in memory alone and would be lost with the program, which is the reason
    // for the question when closing.
    QCOMPARE(m_desk->reg().unjournaled(), 1);
    QCOMPARE(m_messages->count(), 2); // and it says at once that the note was not recorded

    m_messages->clear();
    m_messages->answerQuestions(rtl::MessageAnswer::No);
    QCloseEvent stay;
    QApplication::sendEvent(Form2, &stay);
    // A close event starts out accepted, so finding it not accepted shows that the desk refused
    // it. The guard's zero shows that it went no further.
    QVERIFY(!stay.isAccepted());
    QCOMPARE(guard.reached, 0);
    QCOMPARE(m_messages->count(), 1);
    QVERIFY2(
        m_messages->requests().front().text.startsWith(QStringLiteral("1 nota(s) impressa(s) ainda não")),
        qPrintable(m_messages->requests().front().text));
    QCOMPARE(m_messages->requests().front().defaultAnswer, rtl::MessageAnswer::No);
    m_messages->answerQuestions(rtl::MessageAnswer::Yes);
    QCloseEvent leave;
    QApplication::sendEvent(Form2, &leave);
    // With "yes" the desk lets the event pass although the note is still unrecorded; the user has
    // been told.
    QCOMPARE(guard.reached, 1);
}

// A record that fails after a print says so in a box that no "Printing progress" window
// covers.
void TestRegisterDesk::errorBoxAboveThePrintingProgress()
{
    if (!PrivateCups::available())
        QSKIP("no private CUPS scheduler (run through ctest)");
    delete m_desk;
    m_desk = new Desk(*Form1, *Form2, blocked(false), Form2);
    Form1->fill(issued(QStringLiteral("8"), QStringLiteral("Banco"), QStringLiteral("Ana")));
    QStringList boxes;
    const rtl::MessageBoxHandler previous =
        rtl::setMessageBoxHandler([&](const rtl::MessageBoxRequest &request) {
            bool covered = false;
            for (QWidget *widget : QApplication::topLevelWidgets())
                covered = covered || (widget->objectName() == u"printingProgress" && widget->isVisible());
            boxes << (covered ? QStringLiteral("covered: ") : QString()) + request.text;
            return request.defaultAnswer;
        });
    // Puts the former handler back on every way out, including a failed check that returns early;
    // the replacement refers to local variables and must not outlive them.
    const auto restore = qScopeGuard([&] { rtl::setMessageBoxHandler(previous); });
    int afterPrint = 0;
    connect(Form1->QuickRep2, &TQuickRep::AfterPrint, this, [&] { ++afterPrint; });
    PreviewScript script(*Form1->QuickRep2);
    script.onPage([&](report::TPreviewWindow &window) { previewAction(window, "print")->trigger(); });
    // Waits for both the end of the print and the box, since the record fails on its own after the
    // job has been accepted.
    script.when([&] { return afterPrint == 1 && !boxes.isEmpty(); }, [] {});
    script.close();
    script.start();
    Form1->QuickRep2->Preview();
    QVERIFY(!script.timedOut());
    QCOMPARE(boxes.size(), 1);
    // Fails as well if the text begins with "covered: ", so this one check covers both the wording
    // and the position of the box.
    QVERIFY2(boxes[0].startsWith(QStringLiteral("A nota foi impressa, mas não foi registrada: ")),
             qPrintable(boxes[0]));
}

// "-5,00" has no amount a note can state (the checks refuse it): recorded as written, with no
// amount, and adding nothing to the total.
void TestRegisterDesk::figureRecordedWithItsSign()
{
    note::Note negative = issued(QStringLiteral("1"), QStringLiteral("Banco"), QStringLiteral("Ana"));
    negative.valor = QStringLiteral("-5,00");
    deliver(negative);
    const QList<registry::Record> records = m_desk->reg().search({});
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].note.valor, QStringLiteral("-5,00"));
    // -1 stands for "no amount" and is not a sum of minus one cent; the total has to leave it out
    // and stay 0.
    QCOMPARE(records[0].note.cents, -1);
    QCOMPARE(m_desk->reg().totalCents({}), 0);
}

// Each row gives the CNPJ as issued, the CNPJ as typed later and whether the two are the same
// payee. Dots, strokes, blanks and small letters do not make a difference; another branch number,
// 0002 for 0001, does.
void TestRegisterDesk::numberAlreadyIssuedWhateverTheMask_data()
{
    QTest::addColumn<QString>("issuedTo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("asked");
    QTest::newRow("typed without the mask") << "11.222.333/0001-81"
                                            << "11222333000181" << true;
    QTest::newRow("issued without the mask") << "11222333000181"
                                             << "11.222.333/0001-81" << true;
    QTest::newRow("a blank after it") << "11.222.333/0001-81"
                                      << "11.222.333/0001-81 " << true;
    QTest::newRow("an alphanumeric CNPJ in lower case") << "12.ABC.345/01DE-35"
                                                        << "12abc34501de35" << true;
    QTest::newRow("another CNPJ") << "11.222.333/0001-81"
                                  << "11.222.333/0002-62" << false;
}

void TestRegisterDesk::numberAlreadyIssuedWhateverTheMask()
{
    QFETCH(QString, issuedTo);
    QFETCH(QString, typed);
    QFETCH(bool, asked);
    note::Note first =
        issued(QStringLiteral("4711"), QStringLiteral("Banco de Goiás"), QStringLiteral("José Lima"));
    first.cnpj = issuedTo;
    deliver(first);
    note::Note again = first;
    again.cnpj = typed;
    // The note is otherwise unchanged, so the one line expected is the warning about the number.
    // For another CNPJ the same number 4711 is free and no line comes back.
    QCOMPARE(m_desk->prePrintLines(again).size(), asked ? 1 : 0);
    // The search finds it in every spelling too.
    QCOMPARE(m_desk->reg().search({typed, {}, {}}).size(), asked ? 1 : 0);
}

// At its limit the list says how many it shows of how many, and totals all of them, each note
// once; a search of very many words looks for the first ten and says so.
void TestRegisterDesk::listSaysWhatItShows()
{
    // 1,005 notes of 1,00 each, just over the 1,000 rows the list shows. With the reprint below
    // there are 1,006 records, but their total stays 1.005,00.
    QList<note::Note> notes;
    for (int i = 1; i <= 1005; ++i) {
        note::Note note = issued(QString::number(i), QStringLiteral("Banco"), QStringLiteral("Ana"));
        note.cents = 100;
        notes << note;
    }
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    // Written straight to the register in one call; a thousand separate deliveries through the
    // form would add nothing to what is tested here.
    m_desk->reg().recordAll(notes, delivery);
    delivery.sequence = 2; // a reprint of the last: shown, not added again
    m_desk->reg().recordAll({notes.back()}, delivery);

    Form2->actionIssuedNotes->trigger();
    auto *window = Form2->findChild<registryui::IssuedNotesWindow *>(QStringLiteral("IssuedNotes"));
    QVERIFY(window);
    // Watches the model while rows are fetched and searches replace them, and reports a broken row
    // count or index as a test failure.
    QAbstractItemModelTester tester(window->view()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto *total = window->findChild<QLabel *>(QStringLiteral("total"));
    // The count may end after the rows on a loaded machine ("contando…" until then).
    QTRY_COMPARE(total->text(),
                 QStringLiteral("As 1.000 mais recentes de 1.006 notas encontradas. Total: R$ 1.005,00"));
    // The rows arrive in portions. Fetching until there are no more shows that the limit of 1,000
    // holds and is not just the size of the first portion.
    while (window->model()->canFetchMore())
        window->model()->fetchMore(); // as scrolling down does
    QCOMPARE(window->view()->model()->rowCount(), 1000);
    const int status = int(registry::Register::columns().indexOf(QStringLiteral("uncertain")));
    QCOMPARE(window->view()->model()->index(0, status).data().toString(), QStringLiteral("reimpressão"));

    auto *search = window->findChild<QLineEdit *>(QStringLiteral("search"));
    search->setText(QStringLiteral("banco"));
    QTRY_COMPARE(total->text(),
                 QStringLiteral("As 1.000 mais recentes de 1.006 notas encontradas. Total: R$ 1.005,00"));
    search->setText(QStringLiteral("1005 banco ana"));
    QTRY_COMPARE(total->text(), QStringLiteral("Total: R$ 1,00"));
    // Note 1005 and its reprint are both listed, but their amount counts once: 1,00 and not 2,00.
    QCOMPARE(window->view()->model()->rowCount(), 2);
    QStringList many;
    for (int i = 0; i < 500; ++i)
        many << QStringLiteral("banco");
    // The one word that narrows the search stands first and so falls within the ten used. The
    // other 499 would match every note, so two rows show that "1005" was still applied.
    many.front() = QStringLiteral("1005");
    search->setText(many.join(u' '));
    QTRY_COMPARE(total->text(),
                 QStringLiteral("Só as primeiras 10 palavras foram procuradas. Total: R$ 1,00"));
    QCOMPARE(window->view()->model()->rowCount(), 2);
    QCOMPARE(window->view()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Favorecido"));
}

// The count of every match may end after the rows are shown: until then the line says it is
// counting, then it gives the figures a direct count and sum give; a count of a search
// typed over is never shown.
void TestRegisterDesk::countShownWhenItEnds()
{
    QList<note::Note> notes;
    // Every fourth note goes to Caixa, 400 of the 1,600. The cents are 100 + i, all different, so
    // a total taken from the wrong notes would not come out right by chance.
    for (int i = 1; i <= 1600; ++i) {
        note::Note note = issued(QString::number(i), i % 4 == 0 ? QStringLiteral("Caixa") : QStringLiteral("Banco"),
                                 QStringLiteral("Ana"));
        note.cents = 100 + i;
        notes << note;
    }
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    m_desk->reg().recordAll(notes, delivery);
    using Figures = std::pair<qint64, qint64>; // records, cents
    // Asks the database directly, apart from the list's own counting. The pair of -1 marks a
    // failed query and cannot be mistaken for a real result.
    const auto direct = [&](const QString &payee) {
        QSqlQuery query(m_desk->reg().database());
        query.prepare(QStringLiteral("SELECT COUNT(*), SUM(cents) FROM notes WHERE emissor = ?"));
        query.addBindValue(payee);
        return query.exec() && query.next()
                   ? Figures(query.value(0).toLongLong(), query.value(1).toLongLong())
                   : Figures(-1, -1);
    };
    QCOMPARE(direct(QStringLiteral("Banco")), Figures(1200, 1'080'000));
    QCOMPARE(direct(QStringLiteral("Caixa")), Figures(400, 360'800));
    // Banco has 1,200 matches, more than the 1,000 shown, so the line gives both counts. Caixa's
    // 400 fit, and the line gives the total alone.
    const QString banco = QStringLiteral("As 1.000 mais recentes de 1.200 notas encontradas. Total: R$ 10.800,00");
    const QString caixa = QStringLiteral("Total: R$ 3.608,00");

    Form2->actionIssuedNotes->trigger();
    auto *window = Form2->findChild<registryui::IssuedNotesWindow *>(QStringLiteral("IssuedNotes"));
    QVERIFY(window);
    auto *total = window->findChild<QLabel *>(QStringLiteral("total"));
    auto *search = window->findChild<QLineEdit *>(QStringLiteral("search"));
    QTRY_VERIFY(!window->counting());
    QCOMPARE(total->text(), QStringLiteral("As 1.000 mais recentes de 1.600 notas encontradas. Total: R$ 14.408,00"));
    // With no waiting time the list is shown before its count is ready, so the state in between
    // can be seen.
    window->setCountWait(0);
    for (const QString &payee : {QStringLiteral("Banco"), QStringLiteral("Caixa")}) {
        search->setText(payee);
        // Refreshes at once and does not wait for the typing pause, so the check below meets the
        // count while it may still be running.
        window->refresh();
        // Never a figure before the count ends.
        if (window->counting())
            QCOMPARE(total->text(), QStringLiteral("Total: contando…"));
        QTRY_VERIFY(!window->counting());
        QCOMPARE(total->text(), payee == u"Banco" ? banco : caixa);
    }
    // Typed over while counting: the first count ends unseen.
    search->setText(QStringLiteral("Banco"));
    // Starts Banco's count and replaces it at once with Caixa's. If the first result were shown
    // when it ended, the line would give Banco's figures for Caixa's rows.
    window->refresh();
    search->setText(QStringLiteral("Caixa"));
    window->refresh();
    QTest::qWait(300); // past the typing pause's own refresh too
    QTRY_VERIFY(!window->counting());
    QCOMPARE(total->text(), caixa);
    window->setCountWait(registryui::IssuedNotesWindow::kCountWait);
}

// What is open and overdue, and the filter to the open or the overdue notes, reach past the
// 1,000 listed rows: the oldest notes, overdue, are counted and found; a payment, a
// cancellation and a return change them; a note at sight is open and never overdue.
void TestRegisterDesk::duesOverTheWholeRegister()
{
    QList<note::Note> notes;
    for (int i = 1; i <= 1005; ++i) {
        note::Note note = issued(QString::number(i), QStringLiteral("Banco"), QStringLiteral("Ana"));
        note.cents = 100;
        // Notes 1 to 5 are due yesterday and are also the oldest, so they fall outside the newest
        // 1,000 of 1,006. Totals taken from the listed rows alone would miss them.
        note.dueDate = rtl::today().addDays(i <= 5 ? -1 : 10);
        notes << note;
    }
    // This note has no due date: it is payable at sight, so it must count as open and not as
    // overdue.
    note::Note atSight = issued(QStringLiteral("V"), QStringLiteral("Banco"), QStringLiteral("Ana"));
    atSight.cents = 250;
    notes << atSight;
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    m_desk->reg().recordAll(notes, delivery);
    registry::Payments payments(m_desk->reg());
    const auto idOf = [&](const char *numero) { return payments.findByNumber(QLatin1String(numero)).at(0).noteId; };
    // Four notes are changed so that each case shows: 1 keeps 0,60 of 1,00, 2 is cancelled, 3 is
    // returned, and the note at sight keeps 2,00 of 2,50.
    QVERIFY(payments.pay(idOf("1"), rtl::today(), 40, registry::PaymentForm::Pix).ok());
    QVERIFY(payments.cancel(idOf("2"), rtl::today(), QStringLiteral("engano")).ok());
    QVERIFY(payments.returnToMaker(idOf("3"), rtl::today()).ok());
    QVERIFY(payments.pay(idOf("V"), rtl::today(), 50, registry::PaymentForm::Pix).ok());

    Form2->actionIssuedNotes->trigger();
    auto *window = Form2->findChild<registryui::IssuedNotesWindow *>(QStringLiteral("IssuedNotes"));
    QVERIFY(window);
    auto *totals = window->findChild<QLabel *>(QStringLiteral("accountTotals"));
    // 0,60 + 1,00 + 1,00 overdue; 1.000 notes not yet due; 2,00 left of the one at sight.
    QCOMPARE(totals->text(), QStringLiteral("Em aberto: R$ 1.004,60 · vencido: R$ 2,60"));
    auto *show = window->findChild<QComboBox *>(QStringLiteral("show"));
    const int numero = int(registry::Register::columns().indexOf(QStringLiteral("numero")));
    QAbstractItemModel *model = window->view()->model();
    show->setCurrentIndex(2); // only the overdue ones
    QStringList overdue;
    for (int row = 0; row < model->rowCount(); ++row)
        overdue << model->index(row, numero).data().toString();
    // Notes 2 and 3 are past their date too, but a cancelled or returned note is no longer owed.
    QCOMPARE(overdue, (QStringList{QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("1")}));
    QCOMPARE(totals->text(), QStringLiteral("Em aberto: R$ 1.004,60 · vencido: R$ 2,60"));
    show->setCurrentIndex(1); // only the open ones: all but the cancelled and the returned
    // This line adds the notes' amounts and not their balances: 1,003 notes of 1,00 and one of
    // 2,50 make 1.005,50, while 1.004,60 is still owed on them.
    QTRY_COMPARE(window->findChild<QLabel *>(QStringLiteral("total"))->text(),
                 QStringLiteral("As 1.000 mais recentes de 1.004 notas encontradas. Total: R$ 1.005,50"));
    // A search narrows both.
    window->findChild<QLineEdit *>(QStringLiteral("search"))->setText(QStringLiteral("V"));
    QTRY_COMPARE(totals->text(), QStringLiteral("Em aberto: R$ 2,00 · vencido: R$ 0,00"));
    QCOMPARE(model->rowCount(), 1);
}

// A note's guarantors under the list, on its page shown again, copied into a new note, and
// offered by name in the guarantors' dialog with address and spouse.
void TestRegisterDesk::guarantorsShownReusedAndCompleted()
{
    note::Note note =
        issued(QStringLiteral("1"), QStringLiteral("Banco de Goiás"), QStringLiteral("José Lima"));
    note.avalistas = {{QStringLiteral("Márcia Fiadora"), QStringLiteral("529.982.247-25"),
                       QStringLiteral("Rua 2"), true, QStringLiteral("Otávio Fiadora"),
                       QStringLiteral("111.444.777-35")}};
    deliver(note);
    QCoreApplication::processEvents(); // completions load after the record
    // Empties the labels after the delivery, so the guarantor seen in the preview below must have
    // come from the register.
    Form1->fill(note::Note{});

    Form2->actionIssuedNotes->trigger();
    auto *window = Form2->findChild<registryui::IssuedNotesWindow *>(QStringLiteral("IssuedNotes"));
    QVERIFY(window);
    // A guarantor's CPF typed as bare digits finds the note, although it was recorded with dots
    // and a dash.
    QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("search")), QStringLiteral("52998224725"));
    QTRY_COMPARE(window->view()->model()->rowCount(), 1);
    window->view()->selectRow(0);
    QCOMPARE(
        window->findChild<QLabel *>(QStringLiteral("details"))->text(),
        QStringLiteral("Avalista: Márcia Fiadora, CPF / CNPJ 529.982.247-25; cônjuge: Otávio Fiadora, CPF "
                       "111.444.777-35"));

    PreviewScript script(*Form1->QuickRep2);
    script.onPage(
        [&](report::TPreviewWindow &) { QCOMPARE(Form1->currentNote().avalistas, note.avalistas); });
    script.close();
    script.start();
    window->findChild<QPushButton *>(QStringLiteral("showPage"))->click();
    QVERIFY(script.finished());
    // The labels are empty again afterwards, so the guarantor shown does not slip into the next
    // note printed.
    QVERIFY(Form1->currentNote().avalistas.isEmpty());

    window->findChild<QPushButton *>(QStringLiteral("newFrom"))->click();
    QCOMPARE(Form2->enteredNote().avalistas, note.avalistas);
    // Takes the copied guarantor out again; the dialog would otherwise open with the very entry
    // that the completion has to bring in.
    Form2->takeGuarantors({});

    GuarantorsDialog &dialog = Form2->guarantorsDialog();
    dialog.show();
    // Focus and popups need the dialog to be on the screen, so the test waits until it is.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The slots count from 0, so this is the second one. The first stays empty on purpose.
    QLineEdit &name = dialog.nameField(1);
    name.setFocus();
    QTest::keyClicks(&name, QStringLiteral("marcia"));
    QCompleter *completer = completerOf(&name);
    QVERIFY(completer);
    QTRY_VERIFY(completer->popup()->isVisible());
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    dialog.hide();
    // Into the slot whose field it was, the first one staying empty: the second is the only one.
    QCOMPARE(Form2->enteredNote().avalistas, note.avalistas);
    QCOMPARE(dialog.documentField(1).text(), QStringLiteral("529.982.247-25"));
}

// Creates the QApplication that the forms, previews and dialogs need and runs the tests. The moc
// file is included after it because a class with Q_OBJECT defined in a .cpp file needs its
// generated code in the same file.
QTEST_MAIN(TestRegisterDesk)
#include "tst_registerdesk.moc"
