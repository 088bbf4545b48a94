#include "messagecapture.h"
#include "report/preview.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "unit1.h"
#include "unit2.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

TQuickRep *noteReport()
{
    return Form1->QuickRep2;
}

// Runs `whilePreviewing` once the preview window is up, then closes that window unless told
// to leave it. The watch ends with the entry window; after 10 s it closes any preview.
void whenPreviewOpens(std::function<void()> whilePreviewing, bool closeAfter = true)
{
    auto *poll = new QTimer(Form2);
    poll->setInterval(10);
    QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, whilePreviewing, closeAfter, deadline] {
        report::TPreviewWindow *window = report::previewWindow(*noteReport());
        if (deadline.hasExpired()) {
            poll->deleteLater();
            if (window)
                window->close();
            QFAIL("the preview did not open in time");
        }
        if (!window || !window->isGenerated())
            return;
        poll->stop();
        poll->deleteLater();
        whilePreviewing();
        if (!closeAfter)
            return;
        if (QWidget *still = report::previewWindow(*noteReport()))
            still->close();
    });
    poll->start();
}

QStringList dataCaptions()
{
    return {Form1->qrnumero->Caption(),  Form1->Qrvencimento->Caption(), Form1->Qrvencimento2->Caption(),
            Form1->Qrcidade->Caption(),  Form1->qrcidade2->Caption(),    Form1->qrestado->Caption(),
            Form1->qrestado2->Caption(), Form1->qremissor->Caption(),    Form1->qremitente2->Caption(),
            Form1->qrcpf->Caption(),     Form1->QRCPF2->Caption(),       Form1->qrextenso->Caption(),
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
    void leavingTheValueRunsFirst();
    void refusedValueShowsItsBoxBeforeThePreview();
    void secondPressWhilePreviewingLosesNothing();
    void closingTheEntryWindowEndsThePreview();

private:
    void press() { QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton); }
    // These notes are incomplete on purpose: the question before printing is answered "Sim".
    std::optional<MessageCapture> m_boxes;
};

void tst_PrintAction::initTestCase()
{
    rtl::setApplicationTitle(QStringLiteral("Emissão de Notas Promissórias"));
    rtl::setClock([] { return QDate(2026, 12, 22); });
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR"))));
}

void tst_PrintAction::init()
{
    VencimentoTexto.clear();
    Form2 = new TForm2;
    Form1 = new TForm1;
    Form1->setNumberSource([] { return Form2->numero->text(); });
    Form2->show();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    m_boxes.emplace();
    m_boxes->answerQuestions(rtl::MessageAnswer::Yes);
}

void tst_PrintAction::cleanup()
{
    m_boxes.reset();
    delete Form1;
    Form1 = nullptr;
    delete Form2;
    Form2 = nullptr;
}

void tst_PrintAction::freshFormPrintsCityAndStateOnly()
{
    QStringList seen;
    whenPreviewOpens([&] { seen = dataCaptions(); });
    press();
    const QStringList expected{{}, {}, {}, "Inhumas", "Inhumas", "Goiás", "Goiás", {}, {}, {}, {}, {}, {}, {}};
    QCOMPARE(seen, expected);
}

void tst_PrintAction::copiesTheFormThenClearsIt()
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
    Form2->extenso->setText("Dez Reais (typed over)");
    Form2->endereco->setPlainText("Rua A, 1\nCentro\nAnápolis");

    QStringList seen;
    bool previewingWithFilledForm = false;
    whenPreviewOpens([&] {
        seen = dataCaptions();
        previewingWithFilledForm = Form2->numero->text() == "17";
    });
    press();

    const QString due = QStringLiteral("sábado, 15 de maio de 2027 ");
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

    // Cleared after the preview closed, but for city and state; the labels keep the note.
    for (QLineEdit *cleared : {static_cast<QLineEdit *>(Form2->numero), static_cast<QLineEdit *>(Form2->emitente),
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
    QCOMPARE(Form2->focusWidget(), Form2->BitBtn1);
}

void tst_PrintAction::leavingTheValueRunsFirst()
{
    Form2->VALOR->setFocus();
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

void tst_PrintAction::refusedValueShowsItsBoxBeforeThePreview()
{
    // The box is answered at once, so the click that moved the focus still completes; the
    // question before printing comes after it.
    QStringList order;
    Form2->VALOR->setFocus();
    QTest::keyClicks(Form2->VALOR, "12.50");
    QString figure;
    whenPreviewOpens([&] {
        for (const rtl::MessageBoxRequest &request : m_boxes->requests())
            order << (request.buttons == rtl::MessageButtons::YesNo ? QStringLiteral("question") : request.text);
        order << "preview";
        figure = Form1->qrvalor->Caption();
    });
    press();
    const QStringList expected{"'12.50' is not a valid floating point value.", "question", "preview"};
    QCOMPARE(order, expected);
    QCOMPARE(figure, QStringLiteral("12.50"));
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
        press();
        stillOpen = report::previewWindow(*noteReport()) != nullptr;
        numberAfterSecondPress = Form2->numero->text();
        labelAfterSecondPress = Form1->qrnumero->Caption();
    });
    press();
    QCOMPARE(previews, 1);
    QVERIFY(stillOpen);
    QCOMPARE(numberAfterSecondPress, QStringLiteral("2"));
    QCOMPARE(labelAfterSecondPress, QStringLiteral("1"));
}

// Last: once the application has been told to exit, no event loop of this process runs again.
void tst_PrintAction::closingTheEntryWindowEndsThePreview()
{
    Form2->numero->setText("9");
    whenPreviewOpens([] { Form2->close(); }, false); // ends the preview's loop, as it ends the program
    press();
    QCOMPARE(Form2->numero->text(), QString());
    QVERIFY(!Form2->isVisible());
}

QTEST_MAIN(tst_PrintAction)
#include "tst_printaction.moc"
