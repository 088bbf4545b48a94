// The carnê dialog driven by keys, alone and from the entry window's menu through the
// preview to a printed job on a private CUPS queue.
#include "carnedialog.h"
#include "entryforms.h"
#include "messagecapture.h"
#include "notedocument.h"
#include "printsupport.h"
#include "report/preview.h"
#include "report/printing.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "texts.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// The keys go to whatever has the focus at the moment of the call, so each use depends on the Tab
// or mnemonic sent before it. Something must hold the focus by then, which is why the tests wait
// for the window to be active first.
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
    // The list is found by its object name, as are the other widgets in these tests, so renaming
    // one in the dialog breaks the lookup here and not the build.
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

// Null while no modal window is up or while the modal one is of another class. The preview scripts
// poll this to learn when the dialog has come up and can take keys.
CarneDialog *openDialog()
{
    return qobject_cast<CarneDialog *>(QApplication::activeModalWidget());
}

} // namespace

// Qt Test runs the private slots, calling init() before and cleanup() after each of them and each
// data row, so every run starts from newly opened entry forms. A slot ending in _data supplies the
// rows for the slot of the same name without the suffix.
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
    void countRefusedHoweverEntered_data();
    void countRefusedHoweverEntered();
    void carneAsksOnceBeforeItsPreview_data();
    void carneAsksOnceBeforeItsPreview();
    void printedCarneClearsTheForm();
    void noteJobNamedForItsNumber();
    void fieldsChangedWhileTheCarneIsPreviewedStay();
    void unprintedCarneKeepsTheForm_data();
    void unprintedCarneKeepsTheForm();
    void saysHowManyGoOnePerPage_data();
    void saysHowManyGoOnePerPage();

private:
    // These two are not slots, so the test runner does not take them for test cases.
    void fillForm();
    void openCarneFromTheMenu();
};

void tst_CarneDialog::initTestCase()
{
    rtl::setApplicationTitle(QStringLiteral("Emissão de Notas Promissórias"));
    // A fixed today keeps the expected texts stable: 10/12/2024 is always before the issue date
    // and every date in 2025 after it.
    rtl::setClock([] { return QDate(2024, 12, 20); });
    // Amounts such as "1.000,00" and dates such as "31/01/2025" are compared as text, so the
    // format must not follow the locale of the machine running the tests.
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

    // The count has the focus when the dialog opens with its text selected, so typing replaces it.
    keys("3");
    key(Qt::Key_V, Qt::AltModifier);
    keys("31012025");
    // 1000 over 3 is 333,33 with one centavo left over, and the last instalment takes it: 333,33 +
    // 333,33 + 333,34 = 1.000,00. The due dates count months from the first one, not from the row
    // before: 31 January is cut to 28 February, yet March goes back to the 31st.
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
    // Ctrl+A selects the number of days already in the field, so that 15 replaces it and is not
    // added to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    keys("15");
    // The amount now stands for each instalment, so three of them total 3.000,00. Counting 15 days
    // at a time from 31 January gives 15 February and then, as February 2025 has 28 days, 2 March.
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
    // notes() is read after the dialog has been accepted, and its texts must agree with the last
    // schedule shown. Index 2 is the third instalment. The space at the end of the long due date
    // belongs to the expected text.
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

    QTest::newRow("no amount") << ""
                               << "10012025" << texts::carneNoAmount;
    // In the pt_BR settings the decimal separator is the comma, so "12.50" is refused and quoted
    // back rather than read as twelve and a half or as 1250.
    QTest::newRow("12.50") << "12.50"
                           << "10012025" << texts::carneBadAmount.arg("12.50");
    // Eleven centavos over twelve instalments leave less than one centavo each, so this gets the
    // same message as an empty amount.
    QTest::newRow("0,11 in 12") << "0,11"
                                << "10012025" << texts::carneNoAmount;
    // Shared over 12 this comes to 1.000.000,00 for each instalment, which is refused as out of
    // range.
    QTest::newRow("12.000.000,00 in 12") << "12.000.000,00"
                                         << "10012025" << texts::carneAmountOutOfRange;
    // 31 February does not exist, so the typed date counts as no date at all.
    QTest::newRow("impossible first date") << "100"
                                           << "31022025" << texts::carneNoFirstDue;
}

void tst_CarneDialog::problemsKeepTheDialogOpen()
{
    QFETCH(QString, amount);
    QFETCH(QString, firstDue);
    QFETCH(QString, problem);
    // The amount goes in as the constructor's text, just as the entry form would hold it; only the
    // date is typed. The count is left as the dialog sets it, which is the 12 in the row names.
    CarneDialog dialog(note::Note(), amount, QDate());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    key(Qt::Key_V, Qt::AltModifier);
    keys(firstDue);
    QCOMPARE(labelText(dialog, "problem"), problem);
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("print"))->isEnabled());
    QVERIFY(schedule(dialog).isEmpty());
    // Return must not get round the disabled print button: the dialog has to stay open for the
    // problem to be corrected.
    key(Qt::Key_Return);
    QVERIFY(dialog.isVisible());
}

void tst_CarneDialog::countRefusedHoweverEntered_data()
{
    QTest::addColumn<QString>(
        "entry"); // keys typed over the selected count; "paste:", "down:" or "" for others
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("problem"); // empty: the schedule is there

    // The accepted counts run from 2 to 120. The rows try values on and just past these limits: 1
    // and 121 are refused, 120 is taken.
    const QString outOfRange = texts::carneCountOutOfRange.arg(2).arg(120);
    QTest::newRow("typed 3") << "3"
                             << "3" << QString();
    QTest::newRow("typed 120") << "120"
                               << "120" << QString();
    QTest::newRow("typed 1") << "1"
                             << "1" << outOfRange;
    QTest::newRow("typed 0") << "0"
                             << "0" << outOfRange;
    QTest::newRow("typed 121") << "121"
                               << "121" << outOfRange;
    // The field takes three digits and drops the fourth, so the message is about the 999 that is
    // shown and not about what was typed.
    QTest::newRow("typed 9999: the field takes 999") << "9999"
                                                     << "999" << outOfRange;
    QTest::newRow("pasted 1") << "paste:1"
                              << "1" << outOfRange;
    // The arrow can step below the smallest accepted count. The field does not hold the value at
    // 2; the dialog shows the 1 and refuses it.
    QTest::newRow("arrow down from 2") << "down:2"
                                       << "1" << outOfRange;
    // An empty field has a message of its own, since there is no number to call out of range.
    QTest::newRow("emptied") << ""
                             << "" << texts::carneCountMissing.arg(2).arg(120);
}

// Whatever the field shows is the count: one the carnê cannot take says so and prints nothing.
void tst_CarneDialog::countRefusedHoweverEntered()
{
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(QString, problem);
    // The amount and the first due date are both sound, so the count is the only thing that can
    // raise a problem.
    CarneDialog dialog(note::Note(), QStringLiteral("1000"), QDate(2025, 1, 10));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *count = dialog.findChild<QSpinBox *>(QStringLiteral("instalments"));
    // The branches below type, paste or delete over the selected text and would test nothing if
    // another widget had the focus.
    QCOMPARE(QApplication::focusWidget(), count);
    if (entry.startsWith("paste:")) {
        // section() from field 1 returns what follows the colon: "paste:1" puts "1" on the
        // clipboard.
        QApplication::clipboard()->setText(entry.section(u':', 1));
        key(Qt::Key_V, Qt::ControlModifier);
    } else if (entry.startsWith("down:")) {
        keys(entry.section(u':', 1));
        key(Qt::Key_Down);
    } else if (entry.isEmpty()) {
        // One Backspace is enough to empty the field, because the whole count is still selected.
        key(Qt::Key_Backspace);
    } else {
        keys(entry);
    }
    QCOMPARE(count->text(), shown);
    QCOMPARE(labelText(dialog, "problem"), problem);
    // isVisible() is true only when the parents are shown as well, so this check relies on the
    // dialog being open and has to come before the Return below.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("problem"))->isVisible(), !problem.isEmpty());
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("print"))->isEnabled(), problem.isEmpty());
    QCOMPARE(schedule(dialog).size(), problem.isEmpty() ? shown.toInt() : 0);
    key(Qt::Key_Return);
    QCOMPARE(dialog.isVisible(), !problem.isEmpty());
    if (problem.isEmpty())
        QCOMPARE(int(dialog.notes().size()), shown.toInt());
}

void tst_CarneDialog::carneAsksOnceBeforeItsPreview_data()
{
    QTest::addColumn<QStringList>("fields"); // cnpj, cpf, maker; "" keeps the filled form's
    QTest::addColumn<QString>("firstDue");   // typed in the dialog
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("issued");       // the register knows every instalment's number
    QTest::addColumn<QStringList>("lines"); // of the one question; none: no question, a preview

    QTest::newRow("a sound carnê: no question")
        << QStringList{"", "", ""} << "31012025" << 3 << false << QStringList();
    // The maker here is a single space, not "", so the test does write it into the form, and a
    // blank name counts as missing. Twelve instalments share the same three faults, and each fault
    // must be listed once, not twelve times.
    QTest::newRow("documents and maker: one line each for all instalments")
        << QStringList{"11.222.333/0001-80", "123", " "} << "31012025" << 12 << false
        << QStringList{"Cnpj do emissor: CNPJ inválido: os dígitos verificadores não conferem.",
                       "Cpf / Cnpj do emitente: CPF ou CNPJ inválido: um CPF tem 11 algarismos e um CNPJ 14 "
                       "caracteres; aqui há 3.",
                       "Falta o nome do emitente."};
    // The instalments fall on 10/12/2024, 10/01/2025 and 10/02/2025. With today at 20/12/2024 only
    // the first is early, so there is one line.
    QTest::newRow("a first due date before today: that instalment only")
        << QStringList{"", "", ""} << "10122024" << 3 << false
        << QStringList{"O vencimento (10/12/2024) é anterior à data de emissão (20/12/2024)."};
    // These findings differ by number, so they are not merged: two instalments give two lines.
    QTest::newRow("numbers already issued, through the entry window's pre-print checks")
        << QStringList{"", "", ""} << "31012025" << 2 << true
        << QStringList{"A nota nº 17-1/2 já foi emitida.", "A nota nº 17-2/2 já foi emitida."};
    // Twenty instalments give twenty findings. The question lists the first 12 and sums up the
    // other 20 - 12 = 8 in a last line. The instalment number is padded to the two digits of the
    // count, as in 17-01/20.
    QStringList many;
    for (int i = 1; i <= 12; ++i)
        many << QStringLiteral("A nota nº 17-%1/20 já foi emitida.").arg(i, 2, 10, QLatin1Char('0'));
    many << QStringLiteral("… e mais 8 avisos.");
    QTest::newRow("more findings than the question shows")
        << QStringList{"", "", ""} << "31012025" << 20 << true << many;
}

void tst_CarneDialog::carneAsksOnceBeforeItsPreview()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, firstDue);
    QFETCH(int, count);
    QFETCH(bool, issued);
    QFETCH(QStringList, lines);
    fillForm();
    // The order must match the columns of "fields": cnpj, cpf, maker.
    QList<TEdit *> edits{Form2->cnpj, Form2->cpf, Form2->emitente};
    for (int i = 0; i < 3; ++i) {
        if (!fields[i].isEmpty())
            edits[i]->setText(fields[i]);
    }
    if (issued)
        Form2->addPrePrintCheck([](const note::Note &note) {
            // The check answers for the one note it is handed, so the lines above also show that
            // it was asked about every instalment under that instalment's own number.
            return QStringList{QStringLiteral("A nota nº %1 já foi emitida.").arg(note.numero)};
        });
    MessageCapture boxes;
    boxes.answerQuestions(rtl::MessageAnswer::No);
    bool previewed = false;
    PreviewScript script(*Form1->QuickRep2);
    // The steps are set up before the menu is used because the dialog and the preview are worked
    // through while openCarneFromTheMenu() is still running. What follows that call can then look
    // at the finished result.
    script.when([] { return openDialog() != nullptr; },
                [&] {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                    keys(QString::number(count));
                    key(Qt::Key_V, Qt::AltModifier);
                    keys(firstDue);
                    key(Qt::Key_Return);
                });
    // A preview step is added only where a preview is expected; in the other rows the answer "No"
    // means that no page comes for the script to wait for.
    if (lines.isEmpty()) {
        script.onPage([&](report::TPreviewWindow &) { previewed = true; });
        script.close();
    }
    script.start();
    openCarneFromTheMenu();
    QVERIFY(!script.timedOut());
    if (lines.isEmpty()) {
        QVERIFY(script.finished());
        QVERIFY(previewed);
        QCOMPARE(boxes.count(), 0);
        return;
    }
    // "Não", the default: back to the form as it was, nothing previewed.
    QCOMPARE(boxes.count(), 1);
    const rtl::MessageBoxRequest &box = boxes.requests().front();
    // The whole text is compared, so a repeated, missing or reordered finding fails the row.
    QCOMPARE(box.text,
             QStringLiteral("Antes de imprimir o carnê, confira:\n\n%1\n\nImprimir o carnê assim mesmo?")
                 .arg(lines.join(u'\n')));
    QCOMPARE(box.defaultAnswer, rtl::MessageAnswer::No);
    QCOMPARE(Form2->numero->text(), QStringLiteral("17"));
    QCOMPARE(Form2->VALOR->text(), QStringLiteral("1000"));
    QVERIFY(!report::openPreviewWindow(*Form1->QuickRep2));
}

void tst_CarneDialog::saysHowManyGoOnePerPage_data()
{
    QTest::addColumn<bool>("guarantors");       // the form's, on every instalment
    QTest::addColumn<QList<int>>("guaranteed"); // instalments given one more (from 0)
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<QString>("said");
    QTest::newRow("one per page: nothing said") << true << QList<int>{} << 12 << 1 << QString();
    QTest::newRow("two per page without guarantors: nothing said")
        << false << QList<int>{} << 12 << 2 << QString();
    QTest::newRow("two per page with guarantors: all of them")
        << true << QList<int>{} << 12 << 2
        << "Notas com avalistas não cabem duas por folha: as 12 notas saem uma por folha.";
    // Note 2, counting from 0, has guarantors. The sheets are 0+1, 2, 3+4 and 5, which makes 4.
    // Note 5 is alone too, but only because no note is left to pair it with, so the count says 1.
    QTest::newRow("mixed: one alone") << false << QList<int>{2} << 6 << 2
                                      << "Notas com avalistas não cabem duas por folha: 1 de 6 notas sai "
                                         "sozinha na folha, em 4 folhas.";
    // Notes 0 and 2 need a sheet each, and note 1 between them has no neighbour to share with. The
    // sheets are 0, 1, 2, 3+4 and 5: five sheets, with three notes counted as alone.
    QTest::newRow("mixed: a plain one between them alone too")
        << false << QList<int>{0, 2} << 6 << 2
        << "Notas com avalistas não cabem duas por folha: 3 de 6 notas saem uma por folha, em 5 folhas.";
}

// Two per page chosen: the dialog tells how many notes go one per page for want of room, as
// the document will lay them out, and follows the count.
void tst_CarneDialog::saysHowManyGoOnePerPage()
{
    QFETCH(bool, guarantors);
    QFETCH(QList<int>, guaranteed);
    QFETCH(int, count);
    QFETCH(int, perPage);
    QFETCH(QString, said);
    note::Guarantor guarantor;
    guarantor.nome = QStringLiteral("Rui Avalista");
    guarantor.documento = QStringLiteral("529.982.247-25");
    note::Note base;
    base.numero = QStringLiteral("17");
    if (guarantors)
        base.avalistas = {guarantor};
    CarneDialog dialog(base, QStringLiteral("1000"), QDate(2025, 1, 31));
    // The planner gets its notes by value, so the guarantors are added to a copy and not to the
    // dialog's notes. The indices reach 2, so the list must hold at least three notes whenever it
    // is called. The plan comes from the function that works on the real report form.
    dialog.setPagePlanner([&](std::vector<note::Note> notes, int notesPerPage) {
        for (const int i : guaranteed)
            notes[size_t(i)].avalistas = {guarantor};
        const note::PagePlan plan = note::pagePlanFor(*Form1, notes, notesPerPage);
        return CarneDialog::Pages{plan.pageCount(), plan.notesAlone()};
    });
    auto *perPageBox = dialog.findChild<QComboBox *>(QStringLiteral("perPage"));
    // The entry is looked up by the number of notes it stands for, so its position in the box does
    // not matter. The count is changed after this choice, so the note must be worked out again for
    // the new count.
    perPageBox->setCurrentIndex(perPageBox->findData(perPage));
    dialog.findChild<QSpinBox *>(QStringLiteral("instalments"))->setValue(count);
    const auto *note = dialog.findChild<QLabel *>(QStringLiteral("perPageNote"));
    QCOMPARE(note->text(), said);
    // This dialog is never shown, so isVisible() would be false in every row. isHidden() tells
    // whether the label itself has been hidden.
    QCOMPARE(note->isHidden(), said.isEmpty());
    // Back to one per page, nothing is said.
    perPageBox->setCurrentIndex(perPageBox->findData(1));
    QVERIFY(note->isHidden());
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

// A form that raises no question: the documents have valid check digits and the maker is named.
// Tests that want a finding overwrite single fields afterwards. The amount stays as the plain
// "1000", which the later checks expect back unchanged.
void tst_CarneDialog::fillForm()
{
    Form2->numero->setText("17");
    Form2->cidade->setText("Anápolis");
    Form2->estado->setText("GO");
    Form2->emissor->setText("Loja Central");
    Form2->cnpj->setText("11.222.333/0001-81");
    Form2->emitente->setText("Maria");
    Form2->cpf->setText("529.982.247-25");
    Form2->endereco->setPlainText("Rua A, 1\nCentro");
    Form2->VALOR->setText("1000");
}

// Nota > Carnê… by its keys: Alt+N, then C.
void tst_CarneDialog::openCarneFromTheMenu()
{
    QVERIFY(Form2->actionCarne->isEnabled());
    QTest::keyClick(Form2, Qt::Key_N, Qt::AltModifier);
    // The open menu is a popup with its own keyboard input, so the C has to be sent to it and not
    // to the form.
    QWidget *menu = QApplication::activePopupWidget();
    QVERIFY(qobject_cast<QMenu *>(menu));
    QTest::keyClick(menu, Qt::Key_C);
}

void tst_CarneDialog::printedCarneClearsTheForm()
{
    fillForm();
    TQuickRep &report = *Form1->QuickRep2;
    // Other tests print to the same queue, so only the growth in the number of jobs is checked,
    // not the total.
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
    // The page count is read while the preview is open, since the report gives up its document
    // once the preview closes.
    script.onPage([&](report::TPreviewWindow &window) {
        pages = report.document() ? report.document()->pageCount() : -1;
        previewAction(window, "print")->trigger();
    });
    // The preview may be closed only after the delivery has been reported; this step does nothing
    // but wait for that.
    script.when([&] { return delivered > 0; }, [] {});
    script.close();
    script.start();
    openCarneFromTheMenu();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());

    // Three notes at two a page fill one sheet and half of another.
    QCOMPARE(pages, 2);
    QCOMPARE(delivered, 1);
    const QList<PrintJob> jobs = PrivateCups::jobs("carne");
    QCOMPARE(int(jobs.size()), jobsBefore + 1);
    QCOMPARE(jobs.first().title, QStringLiteral("Carnê 17 (3 notas)"));
    QCOMPARE(report.ReportTitle, QString());
    const QString printed = PrivateCups::text(jobs.first());
    for (const char *text : {"17-1/3", "17-2/3", "17-3/3", "333,33", "333,34", "31 de março de 2025"})
        QVERIFY2(printed.contains(QString::fromUtf8(text)), qPrintable(printed));
    QCOMPARE(report.document(), nullptr);
    const QStringList left{Form2->numero->text(),   Form2->emissor->text(), Form2->cnpj->text(),
                           Form2->emitente->text(), Form2->cpf->text(),     Form2->endereco->text(),
                           Form2->VALOR->text(),    Form2->extenso->text()};
    // The list holds eight empty strings, one for each field gathered above. The place of issue is
    // not among them: city and state stay for the next note.
    QCOMPARE(left, QStringList(8));
    QVERIFY(!Form2->vencimento->date().isValid());
    QCOMPARE(Form2->cidade->text(), QStringLiteral("Anápolis"));
    QCOMPARE(Form2->estado->text(), QStringLiteral("GO"));
}

// One note's job is named for it in the queue too; the report's title goes with the preview.
void tst_CarneDialog::noteJobNamedForItsNumber()
{
    fillForm();
    Form2->numero->setText("4711");
    MessageCapture boxes;
    // Any question asked before printing is answered with Yes, so that it cannot keep the preview
    // from opening.
    boxes.answerQuestions(rtl::MessageAnswer::Yes);
    TQuickRep &report = *Form1->QuickRep2;
    const int jobsBefore = int(PrivateCups::jobs("carne").size());
    int delivered = 0;
    connect(&report, &TQuickRep::Delivered, this, [&] { ++delivered; });
    QString caption;
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        // The caption is taken while the window exists. It keeps its general wording even though
        // the job in the queue carries the note's number.
        caption = window.windowTitle();
        previewAction(window, "print")->trigger();
    });
    script.when([&] { return delivered > 0; }, [] {});
    script.close();
    script.start();
    // The button goes straight to the preview of a single note, so the script has no dialog step.
    Form2->BitBtn1->click();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
    const QList<PrintJob> jobs = PrivateCups::jobs("carne");
    QCOMPARE(int(jobs.size()), jobsBefore + 1);
    QCOMPARE(jobs.first().title, QStringLiteral("Nota promissória 4711"));
    QCOMPARE(caption, QStringLiteral("Print Preview"));
    QCOMPARE(report.ReportTitle, QString());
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
        // Three fields are changed after the carnê was made from them and before it is delivered.
        // Clearing must therefore compare field by field: these three stay, while the ones still
        // holding the carnê's values are emptied.
        Form2->emitente->setText("João");
        Form2->VALOR->setText("250,00");
        Form2->endereco->setPlainText("Rua B, 2");
        // The signal is sent by hand in place of a real print, so the form reacts as to a delivery
        // although nothing enters the queue.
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
                    // Escape ends the run in the dialog, and Return goes on to the preview; in
                    // neither case is anything delivered, so the form must keep its fields.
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
    // The address was set with a bare \n and reads back with \r\n, so the line break is part of
    // what is compared.
    QCOMPARE(Form2->endereco->text(), QStringLiteral("Rua A, 1\r\nCentro"));
}

// Supplies main() with a QApplication. The moc file has to be included below it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_CarneDialog)
#include "tst_carnedialog.moc"
