// SPDX-License-Identifier: GPL-3.0-or-later
// The entry window as other code speaks to it (entry::NoteEntry), and its guarantors: the
// dialog that leaves the window's controls as they are, the print that takes and clears them,
// the carnê that carries them onto every instalment.
#include "carnedialog.h"
#include "entryforms.h"
#include "guarantorsdialog.h"
#include "messagecapture.h"
#include "report/preview.h"
#include "rtl/clock.h"
#include "rtl/regional.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// Built anew for each call, so a test may alter its copy. The two entries differ on purpose:
// front() is a person with a spouse's name and CPF, back() a company with no address and no
// spouse.
QList<note::Guarantor> twoGuarantors()
{
    return {{QStringLiteral("Márcia Fiadora"), QStringLiteral("529.982.247-25"), QStringLiteral("Rua 2"),
             true, QStringLiteral("Otávio"), QStringLiteral("111.444.777-35")},
            {QStringLiteral("Garantia Ltda."), QStringLiteral("11.222.333/0001-81"), {}, false, {}, {}}};
}

// Runs `act` on the first visible window of type W once it shows (within 10 s).
template <typename W> void whenShown(std::function<void(W &)> act)
{
    // Call this before the action that opens the window: trigger() or the click comes back only
    // once that window has closed, so `act` has to run from a timer inside it. As a child of
    // Form2, the timer cannot outlive the entry window.
    auto *poll = new QTimer(Form2);
    QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, act, deadline] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<W *>(widget); window && window->isVisible()) {
                // Stopped before `act` runs, because `act` may process events and a further tick
                // would then run it a second time.
                poll->deleteLater();
                poll->stop();
                act(*window);
                return;
            }
        }
        // Looked at after the scan, so a window that is up on the last tick is still handled.
        if (deadline.hasExpired()) {
            poll->deleteLater();
            QFAIL("the window did not show in time");
        }
    });
    poll->start(10);
}

// Each control's place and the focus chain from the number field, as the window has them.
QStringList controlsAndTabOrder()
{
    QStringList seen;
    // Widgets without an object name are skipped, and so are those whose window() is not Form2,
    // such as the controls of a dialog that is a child of it.
    for (const QWidget *child : Form2->findChildren<QWidget *>(Qt::FindChildrenRecursively))
        if (!child->objectName().isEmpty() && child->window() == Form2)
            seen << QStringLiteral("%1 %2,%3 %4x%5")
                        .arg(child->objectName())
                        .arg(child->x())
                        .arg(child->y())
                        .arg(child->width())
                        .arg(child->height());
    // A fixed start makes two lists comparable. The focus chain is a ring, so twenty steps simply
    // go round again if it is shorter; what lies beyond the twentieth is not compared.
    QWidget *widget = Form2->numero;
    for (int i = 0; i < 20; ++i) {
        seen << QStringLiteral("tab ") + widget->objectName();
        widget = widget->nextInFocusChain();
    }
    return seen;
}

} // namespace

// Qt Test runs init and cleanup around each test and each data row, so every one starts with an
// entry window opened for it and a message capture of its own.
class tst_NoteEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void valuesInAndOut();
    void dialogLeavesTheWindowAsItIs();
    void printTakesThenClearsThem_data();
    void printTakesThenClearsThem();
    void carneCarriesThem();
    void oneQuestionNamesTheGuarantors();

private:
    // Optional so that it lives from init, after the window is open, to cleanup, before the window
    // closes.
    std::optional<MessageCapture> m_boxes;
};

void tst_NoteEntry::initTestCase()
{
    rtl::setApplicationTitle(QStringLiteral("Emissão de Notas Promissórias"));
    // The real date, because carneCarriesThem counts its due date from QDate::currentDate() and
    // the two must agree.
    rtl::setClock([] { return QDate::currentDate(); });
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR"))));
}

void tst_NoteEntry::init()
{
    entryforms::open();
    // Without an active window QApplication::focusWidget() is null, and the dialog's focus check
    // would fail.
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    m_boxes.emplace();
    // The notes here are incomplete, so printing may ask first; Yes lets it go on to the preview.
    // oneQuestionNamesTheGuarantors changes the answer to No.
    m_boxes->answerQuestions(rtl::MessageAnswer::Yes);
}

void tst_NoteEntry::cleanup()
{
    m_boxes.reset();
    entryforms::close();
}

// takeParties writes payee, maker, documents, address and guarantors; the number, the dates
// and the amount stay as typed; enteredNote reads them all back.
void tst_NoteEntry::valuesInAndOut()
{
    entry::NoteEntry &entry = *Form2;
    Form2->numero->setText(QStringLiteral("typed"));
    Form2->VALOR->setText(QStringLiteral("10,00"));
    note::Note note;
    // Differs from the typed number, so a takeParties that wrote it would show in out.numero.
    note.numero = QStringLiteral("not taken");
    note.emissor = QStringLiteral("Ana Pereira");
    note.cnpj = QStringLiteral("529.982.247-25");
    note.emitente = QStringLiteral("Maria");
    note.cpf = QStringLiteral("123.456.789-09");
    note.endereco = QStringLiteral("Rua 1");
    note.avalistas = twoGuarantors();
    entry.takeParties(note);
    const note::Note out = entry.enteredNote();
    QCOMPARE(out.numero, QStringLiteral("typed"));
    // With the pt_BR settings the comma is the decimal mark: 10,00 is 10 × 100 = 1000 cents.
    QCOMPARE(out.cents, 1000);
    QCOMPARE(out.emissor, note.emissor);
    QCOMPARE(out.cnpj, note.cnpj);
    QCOMPARE(out.emitente, note.emitente);
    QCOMPARE(out.cpf, note.cpf);
    QCOMPARE(out.endereco, note.endereco);
    QCOMPARE(out.avalistas, note.avalistas);
    QCOMPARE(Form2->actionGuarantors->text(), QStringLiteral("A&valistas (2)…"));
    QCOMPARE(&entry.menuAction(entry::MenuAction::IssuedNotes), Form2->actionIssuedNotes);
    entry.setNextNumber(QStringLiteral("NP8"));
    // The next number is only offered as the placeholder; it does not replace typed text.
    QCOMPARE(Form2->numero->placeholderText(), QStringLiteral("NP8"));
}

// Opened from the menu and closed again, the dialog has moved, resized or re-ordered none of
// the window's controls; a second guarantor alone becomes the first; Cancel keeps what was.
void tst_NoteEntry::dialogLeavesTheWindowAsItIs()
{
    const QStringList before = controlsAndTabOrder();
    QCOMPARE(Form2->actionGuarantors->text(), QStringLiteral("A&valistas…"));
    whenShown<GuarantorsDialog>([](GuarantorsDialog &dialog) {
        QCOMPARE(QApplication::focusWidget(), &dialog.nameField(0));
        // Row 0 stays blank. The note must leave it out, so that Rui, typed in row 1, comes out as
        // the only guarantor and the menu counts 1.
        QTest::keyClicks(&dialog.nameField(1), QStringLiteral("Rui"));
        QTest::keyClicks(&dialog.documentField(1), QStringLiteral("529.982.247-25"));
        QTest::keyClick(&dialog.documentField(1), Qt::Key_Return);
    });
    Form2->actionGuarantors->trigger();
    QCOMPARE(Form2->enteredNote().avalistas.size(), 1);
    QCOMPARE(Form2->enteredNote().avalistas.front().nome, QStringLiteral("Rui"));
    QCOMPARE(Form2->actionGuarantors->text(), QStringLiteral("A&valistas (1)…"));
    whenShown<GuarantorsDialog>([](GuarantorsDialog &dialog) {
        // A refused document is red with its reason, as in the window, until it is valid.
        QLineEdit &document = dialog.documentField(1);
        // The document has to have the focus first, since it is judged when the focus moves on to
        // the name. Backspace takes the last digit of 529.982.247-25, which leaves the 10 that the
        // message counts.
        document.setFocus();
        QTest::keyClick(&document, Qt::Key_Backspace);
        dialog.nameField(1).setFocus();
        QCOMPARE(document.toolTip(),
                 QStringLiteral("CPF ou CNPJ inválido: um CPF tem 11 algarismos e um CNPJ 14 "
                                "caracteres; aqui há 10."));
        QCOMPARE(document.palette().color(QPalette::Text), QColor(Qt::red));
        // Puts the lost digit back; the reason must go at once, without the field being left
        // again.
        QTest::keyClick(&document, Qt::Key_5);
        QCOMPARE(document.toolTip(), QString());
        QTest::keyClicks(&dialog.nameField(1), QStringLiteral("Bia"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    Form2->actionGuarantors->trigger();
    QCOMPARE(Form2->enteredNote().avalistas.size(), 1);
    QCOMPARE(controlsAndTabOrder(), before);
}

void tst_NoteEntry::printTakesThenClearsThem_data()
{
    QTest::addColumn<bool>("changedWhilePreviewing");
    QTest::newRow("unchanged: cleared as the payee and the maker") << false;
    QTest::newRow("changed while the preview was open: they stay") << true;
}

void tst_NoteEntry::printTakesThenClearsThem()
{
    QFETCH(bool, changedWhilePreviewing);
    Form2->emitente->setText(QStringLiteral("Maria"));
    Form2->VALOR->setText(QStringLiteral("10,00"));
    Form2->takeGuarantors(twoGuarantors());
    QList<note::Guarantor> onPage;
    whenShown<report::TPreviewWindow>([&](report::TPreviewWindow &window) {
        // Read before any change below, so it holds what went onto the page.
        onPage = Form1->currentNote().avalistas;
        if (changedWhilePreviewing)
            Form2->takeGuarantors({twoGuarantors().back()});
        // Stands in for an accepted print job, so the test needs no printer. Closing the window
        // afterwards lets the click below return.
        emit Form1->QuickRep2->AfterPrint();
        emit Form1->QuickRep2->Delivered(report::Delivery{});
        window.close();
    });
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    QCOMPARE(onPage, twoGuarantors());
    QCOMPARE(Form2->emitente->text(), QString());
    // Clearing goes field by field: the maker is emptied in both rows, but a list that no longer
    // equals the printed one stays. Here that is the company alone, hence 1.
    QCOMPARE(Form2->enteredNote().avalistas.size(), changedWhilePreviewing ? 1 : 0);
}

// Nota > Carnê…: every instalment has the form's guarantors, and choosing two per page says
// that such notes go one per page.
void tst_NoteEntry::carneCarriesThem()
{
    Form2->numero->setText(QStringLiteral("NP5"));
    Form2->VALOR->setText(QStringLiteral("1200"));
    Form2->vencimento->setDate(QDate::currentDate().addMonths(1));
    Form2->takeGuarantors(twoGuarantors());
    std::vector<note::Note> notes;
    bool saidSo = false;
    QString said;
    whenShown<CarneDialog>([&](CarneDialog &dialog) {
        QCOMPARE(dialog.problem(), QString());
        // Copied out, like the label's state below, because the checks run after the dialog has
        // gone.
        notes = dialog.notes();
        auto *perPage = dialog.findChild<QComboBox *>(QStringLiteral("perPage"));
        // Chosen by the item's data, not its position, so the order of the choices does not
        // matter.
        perPage->setCurrentIndex(perPage->findData(2));
        saidSo = dialog.findChild<QLabel *>(QStringLiteral("perPageNote"))->isVisible();
        said = dialog.findChild<QLabel *>(QStringLiteral("perPageNote"))->text();
        dialog.reject();
    });
    Form2->actionCarne->trigger();
    QCOMPARE(notes.size(), size_t(12));
    for (const note::Note &note : notes)
        QCOMPARE(note.avalistas, twoGuarantors());
    QVERIFY(saidSo);
    QCOMPARE(said, QStringLiteral("Notas com avalistas não cabem duas por folha: as 12 notas saem uma por folha."));
}

// The guarantors' findings join the window's one question; "Não" prints nothing.
void tst_NoteEntry::oneQuestionNamesTheGuarantors()
{
    Form2->emissor->setText(QStringLiteral("Ana Pereira"));
    Form2->emitente->setText(QStringLiteral("Maria"));
    Form2->cpf->setText(QStringLiteral("123.456.789-09"));
    Form2->VALOR->setText(QStringLiteral("10,00"));
    // setText moves no focus, so the handler for leaving the value is called by hand.
    Form2->VALORExit(nullptr);
    note::Guarantor guarantor = twoGuarantors().front();
    // The same digits as the maker's 123.456.789-09 but without punctuation, so the match must not
    // depend on how the document is written.
    guarantor.documento = QStringLiteral("12345678909"); // the maker's
    guarantor.conjugeCpf.clear();
    Form2->takeGuarantors({guarantor});
    m_boxes->answerQuestions(rtl::MessageAnswer::No);
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    const QString question = m_boxes->onlyText();
    QVERIFY2(question.contains(QStringLiteral("O avalista 1 tem o documento do próprio emitente")),
             qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("sem a assinatura do cônjuge o aval não alcança a meação")),
             qPrintable(question));
    // After No there must be no preview, and the guarantor must still be in the form.
    QVERIFY(!report::previewWindow(*Form1->QuickRep2));
    QCOMPARE(Form2->enteredNote().avalistas.size(), 1);
}

// Supplies a main() with the QApplication that widgets need. The .moc is included below because
// the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(tst_NoteEntry)
#include "tst_noteentry.moc"
