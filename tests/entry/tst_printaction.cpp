#include "entryforms.h"
#include "messagecapture.h"
#include "report/preview.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <optional>

#include <functional>

namespace {

// Read through Form1 on each call and not kept, since the forms are opened and closed around every
// test.
TQuickRep *noteReport()
{
    return Form1->QuickRep2;
}

// Runs `whilePreviewing` once the preview window is up, then closes that window unless told
// to leave it. The watch ends with the entry window; after 10 s it closes any preview.
void whenPreviewOpens(std::function<void()> whilePreviewing, bool closeAfter = true)
{
    // As a child of Form2 the timer cannot outlive the entry window.
    auto *poll = new QTimer(Form2);
    poll->setInterval(10);
    QDeadlineTimer deadline(10000);
    // The callback and the deadline are captured by value because this function returns long
    // before the timer fires. What a caller's lambda captures by reference must live until its
    // press returns.
    QObject::connect(poll, &QTimer::timeout, [poll, whilePreviewing, closeAfter, deadline] {
        report::TPreviewWindow *window = report::previewWindow(*noteReport());
        // Checked before anything else, so a preview that opens but never finishes generating also
        // runs into the limit. Closing it ends the loop in which the press is waiting; QFAIL then
        // records the failure and leaves only this lambda.
        if (deadline.hasExpired()) {
            poll->deleteLater();
            if (window)
                window->close();
            QFAIL("the preview did not open in time");
        }
        // The window can exist before its pages do; the next tick looks again.
        if (!window || !window->isGenerated())
            return;
        // Stopped before the callback runs: callbacks process events themselves, and a live timer
        // would enter this lambda again 10 ms later.
        poll->stop();
        poll->deleteLater();
        whilePreviewing();
        if (!closeAfter)
            return;
        // Looked up again, since the callback may already have closed the window, as the Esc test
        // does.
        if (QWidget *still = report::previewWindow(*noteReport()))
            still->close();
    });
    poll->start();
}

// What the preview reports when a job was accepted (the preview's own tests print for real).
void deliver()
{
    // Only signals are emitted, so no printer is needed. AfterPrint comes before Delivered.
    emit noteReport()->AfterPrint();
    emit noteReport()->Delivered(report::Delivery{});
}

// The expected lists in the tests follow this order. Due date, city and state each appear in two
// labels. qrcpf takes the text of the cnpj field and QRCPF2 that of cpf, so the payee's number
// comes before the maker's.
QStringList dataCaptions()
{
    return {Form1->qrnumero->Caption(),   Form1->Qrvencimento->Caption(), Form1->Qrvencimento2->Caption(),
            Form1->Qrcidade->Caption(),   Form1->qrcidade2->Caption(),    Form1->qrestado->Caption(),
            Form1->qrestado2->Caption(),  Form1->qremissor->Caption(),    Form1->qremitente2->Caption(),
            Form1->qrcpf->Caption(),      Form1->QRCPF2->Caption(),       Form1->qrextenso->Caption(),
            Form1->qrendereco->Caption(), Form1->qrvalor->Caption()};
}

} // namespace

class tst_PrintAction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshFormPrintsCityAndStateOnly();
    void copiesTheFormThenClearsIt();
    void closingWithoutPrintingKeepsTheForm();
    void fieldsChangedWhilePreviewingStay_data();
    void fieldsChangedWhilePreviewingStay();
    void leavingTheValueRunsFirst();
    void refusedValueDoesNotPrint_data();
    void refusedValueDoesNotPrint();
    void decimalsPastTheCentavosAsked_data();
    void decimalsPastTheCentavosAsked();
    void secondPressWhilePreviewingLosesNothing();
    void longPayeePreviewsAtOnce();
    void closingTheEntryWindowEndsThePreview();

private:
    // Returns only when the preview has closed, or straight away if none opens. Arm
    // whenPreviewOpens before calling it.
    void press() { QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton); }
    void fillNote();
    QStringList fieldTexts() const;
    // These notes are incomplete on purpose: the question before printing is answered "Sim".
    std::optional<MessageCapture> m_boxes;
};

// Sets the fields from code, without entering or leaving them, so the exit action of VALOR does
// not run here.
void tst_PrintAction::fillNote()
{
    Form2->numero->setText("17");
    Form2->vencimento->setDate(QDate(2027, 5, 15));
    Form2->cidade->setText("Anápolis");
    Form2->estado->setText("GO");
    Form2->emissor->setText("Payee Ltda");
    Form2->cnpj->setText("12.345.678/0001-90");
    Form2->emitente->setText("Maker");
    Form2->cpf->setText("123.456.789-09");
    Form2->VALOR->setText("10,00");
    // Differs from what the amount alone would give, which shows that the report copies the words
    // field and does not work the words out again.
    Form2->extenso->setText("Dez Reais (typed over)");
    Form2->endereco->setPlainText("Rua A, 1\nCentro\nAnápolis");
}

// The eleven fields, the due date as its editor shows it, and the due-date text.
QStringList tst_PrintAction::fieldTexts() const
{
    return {Form2->numero->text(),  Form2->vencimento->text(), Form2->cidade->text(),   Form2->estado->text(),
            Form2->emissor->text(), Form2->cnpj->text(),       Form2->emitente->text(), Form2->cpf->text(),
            Form2->VALOR->text(),   Form2->extenso->text(),    Form2->endereco->text(), VencimentoTexto};
}

void tst_PrintAction::initTestCase()
{
    rtl::setApplicationTitle(QStringLiteral("Emissão de Notas Promissórias"));
    rtl::setClock([] { return QDate(2026, 12, 22); });
    // Has to precede the first init, which opens the windows that use these settings.
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR"))));
}

void tst_PrintAction::init()
{
    entryforms::open();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    m_boxes.emplace();
    m_boxes->answerQuestions(rtl::MessageAnswer::Yes);
}

void tst_PrintAction::cleanup()
{
    // The capture goes before the forms close, the reverse of init.
    m_boxes.reset();
    entryforms::close();
}

void tst_PrintAction::freshFormPrintsCityAndStateOnly()
{
    QStringList seen;
    whenPreviewOpens([&] { seen = dataCaptions(); });
    press();
    // A new form already holds Inhumas and Goiás, each shown in two labels. If no preview opened,
    // seen would stay empty and the comparison would fail.
    const QStringList expected{{}, {}, {}, "Inhumas", "Inhumas", "Goiás", "Goiás",
                               {}, {}, {}, {},        {},        {},      {}};
    QCOMPARE(seen, expected);
}

void tst_PrintAction::copiesTheFormThenClearsIt()
{
    fillNote();
    QStringList seen;
    bool previewingWithFilledForm = false;
    whenPreviewOpens([&] {
        seen = dataCaptions();
        // Recorded while the preview is up: opening it must not clear the form yet. Clearing
        // follows the delivered job.
        previewingWithFilledForm = Form2->numero->text() == "17";
        deliver();
    });
    press();

    const QString due = QStringLiteral("sábado, 15 de maio de 2027 ");
    // The address is entered with plain line feeds and reaches its label with carriage return and
    // line feed.
    const QStringList expected{"17",
                               due,
                               due,
                               "Anápolis",
                               "Anápolis",
                               "GO",
                               "GO",
                               "Payee Ltda",
                               "Maker",
                               "12.345.678/0001-90",
                               "123.456.789-09",
                               "Dez Reais (typed over)",
                               "Rua A, 1\r\nCentro\r\nAnápolis",
                               "10,00"};
    QCOMPARE(seen, expected);
    QVERIFY(previewingWithFilledForm);

    // Printed, then closed: cleared, but for city and state; the labels keep the note.
    for (QLineEdit *cleared :
         {static_cast<QLineEdit *>(Form2->numero), static_cast<QLineEdit *>(Form2->emitente),
          static_cast<QLineEdit *>(Form2->cpf), static_cast<QLineEdit *>(Form2->extenso),
          static_cast<QLineEdit *>(Form2->VALOR), static_cast<QLineEdit *>(Form2->emissor),
          static_cast<QLineEdit *>(Form2->cnpj)})
        QCOMPARE(cleared->text(), QString());
    QCOMPARE(Form2->endereco->text(), QString());
    QVERIFY(!Form2->vencimento->date().isValid());
    QCOMPARE(Form2->cidade->text(), QStringLiteral("Anápolis"));
    QCOMPARE(Form2->estado->text(), QStringLiteral("GO"));
    // A cleared due date is no due date.
    QCOMPARE(VencimentoTexto, QString());
    QCOMPARE(dataCaptions(), expected);
    // Asks the window for its focus widget, which does not depend on the window being active.
    // Clearing the fields must not move the focus off the button.
    QCOMPARE(Form2->focusWidget(), Form2->BitBtn1);
}

void tst_PrintAction::closingWithoutPrintingKeepsTheForm()
{
    fillNote();
    // The snapshot includes VencimentoTexto, so a due-date text lost on the way back would show as
    // well.
    const QStringList before = fieldTexts();
    whenPreviewOpens([] {
        // Esc in the preview: back to the form to correct a typo.
        QTest::keyClick(report::previewWindow(*noteReport()), Qt::Key_Escape);
    });
    press();
    // Esc alone must have closed the preview; without a call to deliver nothing may be cleared.
    QVERIFY(!report::previewWindow(*noteReport()));
    QCOMPARE(fieldTexts(), before);
}

// A field is cleared only while it still holds what was printed. With "np" the page carries 17 and
// the field already 18, so 18 stays; with "npp" the second page carries 18, so the number is
// cleared.
void tst_PrintAction::fieldsChangedWhilePreviewingStay_data()
{
    QTest::addColumn<QString>("steps"); // n: the number field set to the next note's, p: a job printed
    QTest::addColumn<QString>("numberAfter");
    QTest::newRow("next number typed, then printed once: the page had the old one, the new stays") << "np"
                                                                                                   << "18";
    QTest::newRow("printed, then the next number typed: it stays") << "pn"
                                                                   << "18";
    QTest::newRow("next number typed, printed twice: the second page had it, cleared") << "npp"
                                                                                       << "";
}

void tst_PrintAction::fieldsChangedWhilePreviewingStay()
{
    QFETCH(QString, steps);
    QFETCH(QString, numberAfter);
    fillNote();
    QStringList printedNumbers;
    whenPreviewOpens([&] {
        // The next note is begun while this one is previewed.
        for (const QChar step : steps) {
            if (step == u'n') {
                Form2->numero->setText("18");
                Form2->emitente->setText("Next Maker");
                Form2->VALOR->setText("20,00");
            } else {
                // Read before the job is delivered, so it is the number on the page being printed.
                printedNumbers << Form1->qrnumero->Caption();
                deliver();
            }
        }
    });
    press();
    // Needs at least one p in every row, as front() requires an element.
    QCOMPARE(printedNumbers.front(), QStringLiteral("17"));
    QCOMPARE(Form2->numero->text(), numberAfter);
    // Changed during the preview, these two stay in every row, even after a second job; the payee
    // and the words below were not touched and are cleared.
    QCOMPARE(Form2->emitente->text(), QStringLiteral("Next Maker"));
    QCOMPARE(Form2->VALOR->text(), QStringLiteral("20,00"));
    QCOMPARE(Form2->emissor->text(), QString());
    QCOMPARE(Form2->extenso->text(), QString());
    QVERIFY(!Form2->vencimento->date().isValid());
}

void tst_PrintAction::leavingTheValueRunsFirst()
{
    Form2->VALOR->setFocus();
    // Typed but not left: the press itself has to take the focus away. The labels then show
    // 1.234,50 and the words, so the exit ran before the fields were copied.
    QTest::keyClicks(Form2->VALOR, "1234,5");
    QString figure, words;
    whenPreviewOpens([&] {
        figure = Form1->qrvalor->Caption();
        words = Form1->qrextenso->Caption();
    });
    press();
    QCOMPARE(figure, QStringLiteral("1.234,50"));
    QCOMPARE(words, QStringLiteral("Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta Centavos."));
}

void tst_PrintAction::refusedValueDoesNotPrint_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // click, action (Ctrl+P, the menu's click) or keys (Alt+N, I)
    // Compared as the beginning of the message, which is why the range rows give only its first
    // words.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("figureAfter");
    const QString conversion = QStringLiteral("'12.50' is not a valid floating point value.");
    QTest::newRow("conversion error, click") << "12.50"
                                             << "click" << conversion << "12.50";
    QTest::newRow("conversion error, menu") << "12.50"
                                            << "action" << conversion << "12.50";
    QTest::newRow("conversion error, Alt+N then I") << "12.50"
                                                    << "keys" << conversion << "12.50";
    QTest::newRow("out of range, click") << "-5"
                                         << "click"
                                         << "O valor está fora"
                                         << "-5,00";
    QTest::newRow("out of range, Alt+N then I") << "-5"
                                                << "keys"
                                                << "O valor está fora"
                                                << "-5,00";
    QTest::newRow("overflow, menu") << "1e400"
                                    << "action"
                                    << "Floating point overflow."
                                    << "1e400";
}

void tst_PrintAction::refusedValueDoesNotPrint()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, box);
    QFETCH(QString, figureAfter);

    fillNote();
    const QStringList labelsBefore = dataCaptions();
    MessageCapture boxes;
    boxes.answerQuestions(rtl::MessageAnswer::Yes);
    int previews = 0;
    whenPreviewOpens([&] { ++previews; });
    Form2->VALOR->setFocus();
    Form2->VALOR->selectAll();
    QTest::keyClicks(Form2->VALOR, typed);
    if (how == u"action") {
        Form2->actionPrint->trigger();
    } else if (how == u"keys") {
        QTest::keyClick(Form2->VALOR, Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(boxes.count(), 0); // opening the menu leaves nothing
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_I);
    } else {
        press();
    }
    QTRY_COMPARE(boxes.count(), 1);
    // Nothing further comes: no second box, no preview.
    QTest::qWait(50);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.requests().front().text.startsWith(box));
    QCOMPARE(previews, 0);
    QCOMPARE(dataCaptions(), labelsBefore);
    QCOMPARE(Form2->VALOR->text(), figureAfter);
    QCOMPARE(Form2->numero->text(), QStringLiteral("17"));
    // The window's focus (the offscreen platform leaves the activation with a closed menu).
    QCOMPARE(Form2->focusWidget(), Form2->VALOR);

    // Corrected, the next click prints as usual: once the menu, if one was open, has gone, and
    // a moment later, as a hand's click comes (a click within a few milliseconds of the menu's
    // key is lost about one time in ten, before the window has settled from the menu).
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTest::qWait(100);
    Form2->VALOR->selectAll();
    QTest::keyClicks(Form2->VALOR, "12,50");
    QString figure;
    whenPreviewOpens([&] { figure = Form1->qrvalor->Caption(); });
    press();
    QTRY_COMPARE(figure, QStringLiteral("12,50"));
    // Only the question before printing (the payee's CNPJ is refused) came since.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.requests().back().buttons, rtl::MessageButtons::YesNo);
}

void tst_PrintAction::secondPressWhilePreviewingLosesNothing()
{
    Form2->numero->setText("1");
    int previews = 0;
    bool stillOpen = false;
    QString numberAfterSecondPress, labelAfterSecondPress;
    whenPreviewOpens([&] {
        ++previews;
        Form2->numero->setText("2"); // the next note, typed while the first is previewed
        Form2->activateWindow();
        // Runs while the first press is still waiting for its preview. It must neither close that
        // preview nor copy the new number to the report: the field keeps 2 and the label 1.
        press();
        stillOpen = report::previewWindow(*noteReport()) != nullptr;
        numberAfterSecondPress = Form2->numero->text();
        labelAfterSecondPress = Form1->qrnumero->Caption();
    });
    press();
    // Also shows that the callback ran at all.
    QCOMPARE(previews, 1);
    QVERIFY(stillOpen);
    QCOMPARE(numberAfterSecondPress, QStringLiteral("2"));
    QCOMPARE(labelAfterSecondPress, QStringLiteral("1"));
}

// A pasted text of 100,000 characters: the field keeps 2,000 of them, says so, and the note
// previews at once.
void tst_PrintAction::decimalsPastTheCentavosAsked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("finding"); // empty: none
    QTest::newRow("1.000,001000: asked") << "1.000,001000"
                                         << "O valor tem mais de duas casas decimais: 1.000,001000 — foi lido como 1.000,00.";
    QTest::newRow("1500,567: asked") << "1500,567"
                                     << "O valor tem mais de duas casas decimais: 1500,567 — foi lido como 1.500,57.";
    QTest::newRow("10,500: zeros past the centavos, nothing to ask") << "10,500" << "";
    QTest::newRow("10,5: nothing to ask") << "10,5" << "";
}

// A figure whose digits past the centavos are lost is asked about before printing.
void tst_PrintAction::decimalsPastTheCentavosAsked()
{
    QFETCH(QString, typed);
    QFETCH(QString, finding);
    fillNote();
    Form2->cnpj->setText("11.222.333/0001-81");
    Form2->cpf->setText("529.982.247-25");
    Form2->vencimento->setDate(rtl::today().addDays(30));
    Form2->VALOR->setFocus();
    Form2->VALOR->selectAll();
    QTest::keyClicks(Form2->VALOR, typed);
    Form2->extenso->setFocus(); // leaving the value writes its words
    QTest::keyClicks(Form2->extenso, "");
    whenPreviewOpens([] {});
    press();
    const bool asked = m_boxes->count() == 1 && m_boxes->requests().front().buttons == rtl::MessageButtons::YesNo;
    if (finding.isEmpty()) {
        QCOMPARE(m_boxes->count(), 0);
        return;
    }
    QVERIFY(asked);
    QVERIFY2(m_boxes->onlyText().contains(finding), qPrintable(m_boxes->onlyText()));
}

// A pasted text of 100,000 characters: the field keeps 2,000 of them, says so, and the note
// previews at once.
void tst_PrintAction::longPayeePreviewsAtOnce()
{
    fillNote();
    QString payee;
    // Stops at the first length of 100,000 or more, so the exact length varies with the pieces;
    // the message is therefore checked against payee.size().
    for (int i = 0; payee.size() < 100000; ++i)
        payee += QStringLiteral("Distribuidora de Papéis %1 Ltda. ").arg(i);
    Form2->emissor->setFocus();
    Form2->emissor->selectAll();
    QGuiApplication::clipboard()->setText(payee);
    // Pasted with the keys instead of setText, because the notice about the cut text belongs to
    // pasting.
    QTest::keyClick(Form2->emissor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Form2->emissor->text(), payee.left(forms::kMaxFieldLength));
    // The notice may arrive only after the paste has returned, so the count is awaited.
    QTRY_COMPARE(m_boxes->count(), 1);
    QVERIFY(m_boxes->onlyText().startsWith(
        QStringLiteral("O texto colado tinha %1 caracteres").arg(payee.size())));
    QElapsedTimer timer;
    // Stays -1 if the preview never opens, which the check after the press reports.
    qint64 shownAfter = -1;
    whenPreviewOpens([&] { shownAfter = timer.elapsed(); });
    timer.start();
    press();
    QVERIFY(shownAfter >= 0);
    qInfo("a 2,000-character payee previewed %lld ms after the press", shownAfter);
    // The limit lies below the 10 s after which the watch gives up, so a slow preview fails here
    // with its time.
    QVERIFY2(shownAfter < 5000, qPrintable(QString::number(shownAfter)));
}

// Last: once the application has been told to exit, no event loop of this process runs again.
void tst_PrintAction::closingTheEntryWindowEndsThePreview()
{
    Form2->numero->setText("9");
    // With closeAfter false the watch does not look for the preview again once the entry window
    // has closed.
    whenPreviewOpens([] { Form2->close(); }, false); // ends the preview's loop, as it ends the program
    press();
    // Nothing was printed: the form keeps the note.
    QCOMPARE(Form2->numero->text(), QStringLiteral("9"));
    QVERIFY(!Form2->isVisible());
}

// The moc file is included after the class because Q_OBJECT is used in a source file and not in a
// header.
QTEST_MAIN(tst_PrintAction)
#include "tst_printaction.moc"
