// The carnê dialog driven by keys, alone and from the entry window's menu through the
// preview to a printed job on a private CUPS queue.
#include "carnedialog.h"
#include "entryforms.h"
#include "messagecapture.h"
#include "printsupport.h"
#include "report/preview.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "texts.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

void keys(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

// Number, due date and amount of every row of the list.
QList<QStringList> schedule(const QDialog &dialog)
{
    QList<QStringList> rows;
    const auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("schedule"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree->topLevelItem(i);
        rows.append({item->text(0), item->text(1), item->text(2)});
    }
    return rows;
}

QString labelText(const QDialog &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(QLatin1String(name))->text();
}

CarneDialog *openDialog()
{
    return qobject_cast<CarneDialog *>(QApplication::activeModalWidget());
}

} // namespace

class tst_CarneDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scheduleFollowsTheKeys();
    void problemsKeepTheDialogOpen_data();
    void problemsKeepTheDialogOpen();
    void printedCarneClearsTheForm();
    void fieldsChangedWhileTheCarneIsPreviewedStay();
    void unprintedCarneKeepsTheForm_data();
    void unprintedCarneKeepsTheForm();

private:
    void fillForm();
    void openCarneFromTheMenu();
};

void tst_CarneDialog::initTestCase()
{
    rtl::setApplicationTitle(QStringLiteral("Emissão de Notas Promissórias"));
    rtl::setClock([] { return QDate(2024, 12, 20); });
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR"))));
}

void tst_CarneDialog::scheduleFollowsTheKeys()
{
    note::Note base;
    base.numero = QStringLiteral("17");
    CarneDialog dialog(base, QStringLiteral("1000"), QDate());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *print = dialog.findChild<QPushButton *>(QStringLiteral("print"));
    QVERIFY(!print->isEnabled()); // no first due date yet

    keys("3");
    key(Qt::Key_V, Qt::AltModifier);
    keys("31012025");
    QCOMPARE(schedule(dialog), (QList<QStringList>{{"17-1/3", "31/01/2025", "333,33"},
                                                   {"17-2/3", "28/02/2025", "333,33"},
                                                   {"17-3/3", "31/03/2025", "333,34"}}));
    QCOMPARE(labelText(dialog, "summary"), QStringLiteral("3 parcelas, total R$ 1.000,00"));
    QVERIFY(print->isEnabled());

    // A mnemonic clicks its radio button after the button's short press animation.
    key(Qt::Key_C, Qt::AltModifier); // each instalment
    QTRY_VERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("amountEach"))->isChecked());
    key(Qt::Key_A, Qt::AltModifier); // every N days
    QTRY_VERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("everyDays"))->isChecked());
    key(Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    keys("15");
    QCOMPARE(schedule(dialog), (QList<QStringList>{{"17-1/3", "31/01/2025", "1.000,00"},
                                                   {"17-2/3", "15/02/2025", "1.000,00"},
                                                   {"17-3/3", "02/03/2025", "1.000,00"}}));
    QCOMPARE(labelText(dialog, "summary"), QStringLiteral("3 parcelas, total R$ 3.000,00"));

    key(Qt::Key_G, Qt::AltModifier);
    key(Qt::Key_Down);
    QCOMPARE(dialog.notesPerPage(), 2);
    key(Qt::Key_P, Qt::AltModifier);
    key(Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const std::vector<note::Note> notes = dialog.notes();
    QCOMPARE(notes.size(), std::size_t(3));
    QCOMPARE(notes[2].numero, QStringLiteral("17-3/3"));
    QCOMPARE(notes[2].valor, QStringLiteral("1.000,00"));
    QCOMPARE(notes[2].extenso, QStringLiteral("Um Mil Reais."));
    QCOMPARE(notes[2].vencimento, QStringLiteral("domingo, 2 de março de 2025 "));
}

void tst_CarneDialog::problemsKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("firstDue"); // typed
    QTest::addColumn<QString>("problem");

    QTest::newRow("no amount") << "" << "10012025" << texts::carneNoAmount;
    QTest::newRow("12.50") << "12.50" << "10012025" << texts::carneBadAmount.arg("12.50");
    QTest::newRow("0,11 in 12") << "0,11" << "10012025" << texts::carneNoAmount;
    QTest::newRow("12.000.000,00 in 12") << "12.000.000,00" << "10012025" << texts::carneAmountOutOfRange;
    QTest::newRow("impossible first date") << "100" << "31022025" << texts::carneNoFirstDue;
}

void tst_CarneDialog::problemsKeepTheDialogOpen()
{
    QFETCH(QString, amount);
    QFETCH(QString, firstDue);
    QFETCH(QString, problem);
    CarneDialog dialog(note::Note(), amount, QDate());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    key(Qt::Key_V, Qt::AltModifier);
    keys(firstDue);
    QCOMPARE(labelText(dialog, "problem"), problem);
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("print"))->isEnabled());
    QVERIFY(schedule(dialog).isEmpty());
    key(Qt::Key_Return);
    QVERIFY(dialog.isVisible());
}

void tst_CarneDialog::init()
{
    entryforms::open();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
}

void tst_CarneDialog::cleanup()
{
    entryforms::close();
}

void tst_CarneDialog::fillForm()
{
    Form2->numero->setText("17");
    Form2->cidade->setText("Anápolis");
    Form2->estado->setText("GO");
    Form2->emissor->setText("Loja Central");
    Form2->cnpj->setText("12.345.678/0001-90");
    Form2->emitente->setText("Maria");
    Form2->cpf->setText("123.456.789-09");
    Form2->endereco->setPlainText("Rua A, 1\nCentro");
    Form2->VALOR->setText("1000");
}

// Nota > Carnê… by its keys: Alt+N, then C.
void tst_CarneDialog::openCarneFromTheMenu()
{
    QVERIFY(Form2->actionCarne->isEnabled());
    QTest::keyClick(Form2, Qt::Key_N, Qt::AltModifier);
    QWidget *menu = QApplication::activePopupWidget();
    QVERIFY(qobject_cast<QMenu *>(menu));
    QTest::keyClick(menu, Qt::Key_C);
}

void tst_CarneDialog::printedCarneClearsTheForm()
{
    fillForm();
    TQuickRep &report = *Form1->QuickRep2;
    const int jobsBefore = int(PrivateCups::jobs("carne").size());
    int pages = 0;
    int delivered = 0;
    connect(&report, &TQuickRep::Delivered, this, [&] { ++delivered; });
    PreviewScript script(report);
    script.when([] { return openDialog() != nullptr; },
                [] {
                    keys("3");
                    key(Qt::Key_V, Qt::AltModifier);
                    keys("31012025");
                    key(Qt::Key_G, Qt::AltModifier);
                    key(Qt::Key_Down); // two notes a page
                    key(Qt::Key_P, Qt::AltModifier);
                    key(Qt::Key_Return);
                });
    script.onPage([&](report::TPreviewWindow &window) {
        pages = report.document() ? report.document()->pageCount() : -1;
        previewAction(window, "print")->trigger();
    });
    script.when([&] { return delivered > 0; }, [] {});
    script.close();
    script.start();
    openCarneFromTheMenu();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());

    QCOMPARE(pages, 2);
    QCOMPARE(delivered, 1);
    const QList<PrintJob> jobs = PrivateCups::jobs("carne");
    QCOMPARE(int(jobs.size()), jobsBefore + 1);
    const QString printed = PrivateCups::text(jobs.first());
    for (const char *text : {"17-1/3", "17-2/3", "17-3/3", "333,33", "333,34", "31 de março de 2025"})
        QVERIFY2(printed.contains(QString::fromUtf8(text)), qPrintable(printed));
    QCOMPARE(report.document(), nullptr);
    const QStringList left{Form2->numero->text(), Form2->emissor->text(), Form2->cnpj->text(), Form2->emitente->text(),
                           Form2->cpf->text(),    Form2->endereco->text(), Form2->VALOR->text(), Form2->extenso->text()};
    QCOMPARE(left, QStringList(8));
    QVERIFY(!Form2->vencimento->date().isValid());
    QCOMPARE(Form2->cidade->text(), QStringLiteral("Anápolis"));
    QCOMPARE(Form2->estado->text(), QStringLiteral("GO"));
}

// The next note typed while the carnê is previewed is not the carnê's: it stays.
void tst_CarneDialog::fieldsChangedWhileTheCarneIsPreviewedStay()
{
    fillForm();
    TQuickRep &report = *Form1->QuickRep2;
    PreviewScript script(report);
    script.when([] { return openDialog() != nullptr; },
                [] {
                    key(Qt::Key_V, Qt::AltModifier);
                    keys("10012025");
                    key(Qt::Key_Return);
                });
    script.onPage([&](report::TPreviewWindow &) {
        Form2->emitente->setText("João");
        Form2->VALOR->setText("250,00");
        Form2->endereco->setPlainText("Rua B, 2");
        emit report.Delivered(report::Delivery{});
    });
    script.close();
    script.start();
    openCarneFromTheMenu();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
    QCOMPARE(Form2->emitente->text(), QStringLiteral("João"));
    QCOMPARE(Form2->VALOR->text(), QStringLiteral("250,00"));
    QCOMPARE(Form2->endereco->text(), QStringLiteral("Rua B, 2"));
    const QStringList cleared{Form2->numero->text(), Form2->emissor->text(), Form2->cnpj->text(),
                              Form2->cpf->text()};
    QCOMPARE(cleared, QStringList(4));
    QCOMPARE(Form2->cidade->text(), QStringLiteral("Anápolis"));
}

void tst_CarneDialog::unprintedCarneKeepsTheForm_data()
{
    QTest::addColumn<bool>("escapeTheDialog"); // else the preview is closed unprinted
    QTest::newRow("Escape in the dialog") << true;
    QTest::newRow("preview closed without printing") << false;
}

void tst_CarneDialog::unprintedCarneKeepsTheForm()
{
    QFETCH(bool, escapeTheDialog);
    fillForm();
    TQuickRep &report = *Form1->QuickRep2;
    bool previewed = false;
    PreviewScript script(report);
    script.when([] { return openDialog() != nullptr; },
                [&] {
                    key(Qt::Key_V, Qt::AltModifier);
                    keys("10012025");
                    key(escapeTheDialog ? Qt::Key_Escape : Qt::Key_Return);
                });
    if (!escapeTheDialog) {
        script.onPage([&](report::TPreviewWindow &) { previewed = true; });
        script.close();
    }
    script.start();
    openCarneFromTheMenu();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
    QCOMPARE(previewed, !escapeTheDialog);
    QCOMPARE(report.document(), nullptr);
    QCOMPARE(Form2->numero->text(), QStringLiteral("17"));
    QCOMPARE(Form2->VALOR->text(), QStringLiteral("1000"));
    QCOMPARE(Form2->endereco->text(), QStringLiteral("Rua A, 1\r\nCentro"));
}

QTEST_MAIN(tst_CarneDialog)
#include "tst_carnedialog.moc"
