// The register at the desk, with the real entry window and report: a note printed on the
// private CUPS queue is recorded as printed, a record that cannot be written is announced at
// once, the fields complete from the register, the list finds a note, shows its page as it
// was printed and starts a new note from it, and the settings dialog moves the register.
#include "appsettings.h"
#include "entryforms.h"
#include "issuednotes.h"
#include "messagecapture.h"
#include "printsupport.h"
#include "registerdesk.h"
#include "registersettings.h"
#include "report/preview.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "unit1.h"
#include "unit2.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

using registryui::Desk;

namespace {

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

QCompleter *completerOf(QLineEdit *edit)
{
    return edit->findChild<QCompleter *>();
}

} // namespace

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
    void numberAlreadyIssuedAsked();
    void fieldsCompleteFromTheRegister();
    void listFindsShowsAndReuses();
    void settingsMoveTheRegister();
    void documentOfManyNotesRecordsEach();
    void reprintedDocumentLinksEachNoteToItsFirst();

private:
    // As the preview does after an accepted job: the after-print step, then the delivery.
    void deliver(const note::Note &note, report::Delivery::Kind kind = report::Delivery::Kind::Printed);
    registry::Config config() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MessageCapture> m_messages;
    Desk *m_desk = nullptr;
};

void TestRegisterDesk::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestRegisterDesk::init()
{
    rtl::setClock([] { return QDate(2027, 3, 12); });
    rtl::RegionalSettings settings;
    settings.decimalSeparator = u',';
    settings.thousandSeparator = u'.';
    rtl::setRegionalSettings(settings);
    m_dir = std::make_unique<QTemporaryDir>();
    m_messages = std::make_unique<MessageCapture>();
    entryforms::open();
    m_desk = new Desk(*Form1, *Form2, config(), Form2);
}

void TestRegisterDesk::cleanup()
{
    entryforms::close();
    m_messages.reset();
    m_dir.reset();
    rtl::setClock({});
}

registry::Config TestRegisterDesk::config() const
{
    registry::Config config;
    config.sqlitePath = m_dir->filePath(QStringLiteral("registro.sqlite"));
    return config;
}

void TestRegisterDesk::deliver(const note::Note &note, report::Delivery::Kind kind)
{
    Form1->fill(note);
    report::Delivery delivery;
    delivery.kind = kind;
    if (kind == report::Delivery::Kind::Printed) {
        Form1->QuickRep2AfterPrint(nullptr);
        delivery.printer = QStringLiteral("pdf");
    } else {
        delivery.fileName = m_dir->filePath(QStringLiteral("nota.pdf"));
    }
    emit Form1->QuickRep2->Delivered(delivery);
}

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
    Form2->VALORExit(nullptr);

    m_messages->answerQuestions(rtl::MessageAnswer::Yes); // whatever the checks find: print
    int afterPrint = 0;
    connect(Form1->QuickRep2, &TQuickRep::AfterPrint, this, [&] { ++afterPrint; });
    PreviewScript script(*Form1->QuickRep2);
    script.onPage([&](report::TPreviewWindow &window) {
        Form2->numero->setText(QStringLiteral("0043")); // typed while the preview is open
        previewAction(window, "print")->trigger();
    });
    // A second, deliberate press: later than a double click would be.
    script.when([&] { return afterPrint == 1; }, [&] {
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        previewAction(*script.window(), "print")->trigger();
    });
    script.when([&] { return afterPrint == 2; }, [] {});
    script.close();
    script.start();
    Form2->BitBtn1Click(nullptr);
    QVERIFY(!script.timedOut());
    for (const rtl::MessageBoxRequest &request : m_messages->requests())
        QCOMPARE(request.buttons, rtl::MessageButtons::YesNo); // no box but the question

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
    QVERIFY(first.delivery.jobId >= 0);
    QCOMPARE(records[0].note.numero, QStringLiteral("0043")); // the reprint shows the edited number
    QCOMPARE(records[0].firstUid, first.uid);

    // The print action cleared the field as always; the next number waits as its placeholder.
    QCOMPARE(Form2->numero->text(), QString());
    QCOMPARE(Form2->numero->placeholderText(), QStringLiteral("0044"));
}

void TestRegisterDesk::unwritableRecordAnnouncedAtOnce_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("start");
    QTest::newRow("printed") << false << "A nota foi impressa, mas não foi registrada: ";
    QTest::newRow("saved as PDF") << true << "A nota foi salva em PDF, mas não foi registrada: ";
}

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
    unwritable.journalPath = m_dir->filePath(QStringLiteral("registro.journal"));
    delete m_desk;
    m_desk = new Desk(*Form1, *Form2, unwritable, Form2);
    QCOMPARE(m_messages->count(), 0); // nothing was waiting

    deliver(issued(QStringLiteral("7"), QStringLiteral("Banco"), QStringLiteral("Ana")),
            pdf ? report::Delivery::Kind::SavedPdf : report::Delivery::Kind::Printed);
    QCOMPARE(m_messages->count(), 1);
    QVERIFY2(m_messages->onlyText().startsWith(start), qPrintable(m_messages->onlyText()));
    QCOMPARE(m_desk->reg().pending(), 1);

    // The next start finds it waiting and says so.
    m_messages->clear();
    delete m_desk;
    m_desk = new Desk(*Form1, *Form2, unwritable, Form2);
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(m_messages->onlyText().startsWith(QStringLiteral("1 nota(s)")));
}

void TestRegisterDesk::numberAlreadyIssuedAsked()
{
    deliver(issued(QStringLiteral("4711"), QStringLiteral("Banco de Goiás"), QStringLiteral("José Lima")));
    Form2->numero->setText(QStringLiteral("4711"));
    Form2->cnpj->setText(QStringLiteral("11.111.111/0001-11"));
    m_messages->answerQuestions(rtl::MessageAnswer::No);
    PreviewScript script(*Form1->QuickRep2, 5000); // closes a preview that should not open
    script.close();
    script.start();
    Form2->BitBtn1Click(nullptr);
    QCOMPARE(m_messages->count(), 1);
    const rtl::MessageBoxRequest &question = m_messages->requests().front();
    QCOMPARE(question.buttons, rtl::MessageButtons::YesNo);
    QCOMPARE(question.defaultAnswer, rtl::MessageAnswer::No);
    QVERIFY2(question.text.contains(QStringLiteral(
                 "A nota nº 4711 já foi emitida em 05/01/2027 para Banco de Goiás; imprimir assim mesmo?")),
             qPrintable(question.text));
    QCOMPARE(Form2->numero->text(), QStringLiteral("4711")); // not printed, not cleared
    QCOMPARE(m_desk->reg().search({}).size(), 1);
}

void TestRegisterDesk::fieldsCompleteFromTheRegister()
{
    note::Note first = issued(QStringLiteral("H-4711"), QStringLiteral("Banco de Goiás"), QStringLiteral("José Lima"));
    first.cnpj = QStringLiteral("22.222.222/0001-22");
    deliver(first);
    QCoreApplication::processEvents(); // completions load after the record
    QCOMPARE(Form2->numero->placeholderText(), QStringLiteral("H-4712"));

    Form2->activateWindow();
    Form2->emitente->setFocus();
    QTest::keyClicks(Form2->emitente, QStringLiteral("JOSE"));
    QCompleter *maker = completerOf(Form2->emitente);
    QVERIFY(maker);
    QTRY_VERIFY(maker->popup()->isVisible());
    QCOMPARE(maker->completionModel()->rowCount(), 1);
    QCOMPARE(maker->completionModel()->index(0, 0).data().toString(), QStringLiteral("José Lima"));
    QTest::keyClick(maker->popup(), Qt::Key_Down);
    QTest::keyClick(maker->popup(), Qt::Key_Return);
    QCOMPARE(Form2->emitente->text(), QStringLiteral("José Lima"));
    QCOMPARE(Form2->cpf->text(), QStringLiteral("123.456.789-09"));
    QCOMPARE(Form2->endereco->text(), QStringLiteral("Rua 1, 23\r\nCentro"));

    Form2->emissor->setFocus();
    QTest::keyClicks(Form2->emissor, QStringLiteral("banco de goi"));
    QCompleter *payee = completerOf(Form2->emissor);
    QTRY_VERIFY(payee->popup()->isVisible());
    QTest::keyClick(payee->popup(), Qt::Key_Down);
    QTest::keyClick(payee->popup(), Qt::Key_Return);
    QCOMPARE(Form2->emissor->text(), QStringLiteral("Banco de Goiás"));
    QCOMPARE(Form2->cnpj->text(), QStringLiteral("22.222.222/0001-22"));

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

void TestRegisterDesk::listFindsShowsAndReuses()
{
    deliver(issued(QStringLiteral("1"), QStringLiteral("Banco de Goiás"), QStringLiteral("José Lima")));
    note::Note second = issued(QStringLiteral("2"), QStringLiteral("Cooperativa Sul"), QStringLiteral("Ana Souza"));
    second.issueDate = QDate(2027, 2, 20);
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
    QCOMPARE(total->text(), QStringLiteral("Total: R$ 2.250,00"));

    QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("search")), QStringLiteral("cooperativa"));
    QTRY_COMPARE(model->rowCount(), 1);
    QCOMPARE(total->text(), QStringLiteral("Total: R$ 250,00"));
    window->view()->selectRow(0);

    // Its page as printed: its own texts and date of issue, then the labels come back.
    PreviewScript script(*Form1->QuickRep2);
    script.onPage([&](report::TPreviewWindow &) {
        QCOMPARE(Form1->qrnumero->Caption(), QStringLiteral("2"));
        QCOMPARE(Form1->qremissor->Caption(), QStringLiteral("Cooperativa Sul"));
        QCOMPARE(Form1->QRSysData1->FixedDate, QDate(2027, 2, 20));
    });
    script.close();
    script.start();
    window->findChild<QPushButton *>(QStringLiteral("showPage"))->click();
    QVERIFY(script.finished());
    QCOMPARE(Form1->qrnumero->Caption(), QString());
    QVERIFY(!Form1->QRSysData1->FixedDate.isValid());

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
    QCOMPARE(model->index(0, numero).data().toString(), QStringLiteral("2"));
}

void TestRegisterDesk::settingsMoveTheRegister()
{
    const QString moved = m_dir->filePath(QStringLiteral("outro/registro.sqlite"));
    QTimer::singleShot(0, this, [&] {
        auto *dialog = Form2->findChild<registryui::RegisterSettingsDialog *>(QStringLiteral("RegisterSettings"));
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("file"))->setText(moved);
        dialog->accept();
    });
    QVERIFY(Form2->actionRegisterSettings->isEnabled());
    Form2->actionRegisterSettings->trigger();
    QCOMPARE(m_desk->reg().config().databaseFile(), moved);
    QCOMPARE(registry::Config::load(*appsettings::open()).sqlitePath, moved);
    deliver(issued(QStringLiteral("9"), QStringLiteral("Banco"), QStringLiteral("Ana")));
    QVERIFY(QFile::exists(moved));
    QCOMPARE(m_messages->count(), 0);
    QFile::remove(appsettings::fileName());
}

void TestRegisterDesk::documentOfManyNotesRecordsEach()
{
    struct Pages : report::PageSource
    {
        int pageCount() const override { return 2; }
        void drawPage(int, QPainter &, double) override {}
    } pages;
    Form1->QuickRep2->setDocument(&pages);
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");

    // Nobody said how to read its notes: the labels' note is not what was printed.
    emit Form1->QuickRep2->Delivered(delivery);
    QCOMPARE(m_desk->reg().search({}).size(), 0);

    m_desk->setDocumentNotes([](report::PageSource &) {
        return QList<note::Note>{issued(QStringLiteral("1/3"), QStringLiteral("Banco"), QStringLiteral("Ana")),
                                 issued(QStringLiteral("2/3"), QStringLiteral("Banco"), QStringLiteral("Ana")),
                                 issued(QStringLiteral("3/3"), QStringLiteral("Banco"), QStringLiteral("Ana"))};
    });
    m_desk->setCarneId(42);
    emit Form1->QuickRep2->Delivered(delivery);
    Form1->QuickRep2->setDocument(nullptr);
    const QList<registry::Record> records = m_desk->reg().search({});
    QCOMPARE(records.size(), 3);
    for (const registry::Record &record : records)
        QCOMPARE(record.carneId, std::optional<qint64>(42));
    QCOMPARE(records[0].note.numero, QStringLiteral("3/3"));
}

void TestRegisterDesk::reprintedDocumentLinksEachNoteToItsFirst()
{
    struct Pages : report::PageSource
    {
        int pageCount() const override { return 1; }
        void drawPage(int, QPainter &, double) override {}
    } pages;
    Form1->QuickRep2->setDocument(&pages);
    m_desk->setDocumentNotes([](report::PageSource &) {
        return QList<note::Note>{issued(QStringLiteral("1/2"), QStringLiteral("Banco"), QStringLiteral("Ana")),
                                 issued(QStringLiteral("2/2"), QStringLiteral("Banco"), QStringLiteral("Ana"))};
    });
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    for (int sequence : {1, 2}) {
        delivery.sequence = sequence;
        emit Form1->QuickRep2->Delivered(delivery);
    }
    Form1->QuickRep2->setDocument(nullptr);

    QHash<QString, QString> firstOf; // number -> uid of its first record
    const QList<registry::Record> records = m_desk->reg().search({});
    QCOMPARE(records.size(), 4);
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

QTEST_MAIN(TestRegisterDesk)
#include "tst_registerdesk.moc"
