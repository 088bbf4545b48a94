// The checks in the entry window: a refused CPF or CNPJ marked in its field, and the one
// question before printing, answered through the message-box seam.
#include "entryforms.h"
#include "messagecapture.h"
#include "report/preview.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "unit1.h"
#include "unit2.h"

#include <QDeadlineTimer>
#include <QFont>
#include <QRawFont>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Serves as both input and expectation: initTestCase() makes it the application title, and
// question() expects it back as the caption of the box.
const QString kTitle = QStringLiteral("Emissão de Notas Promissórias");
// The words for 2.345,67, the amount typeGoodNote() types. They have to change together with that
// figure.
const QString kWords = QStringLiteral("Dois Mil, e Trezentos e Quarenta e Cinco Reais, e Sessenta e Sete Centavos.");

// Closes the note's preview as soon as it has been generated, noting the number it shows;
// the note counts as printed. Gives up after 10 s.
class PreviewCloser
{
public:
    // Starts polling and the 10 s limit at once, so it is built just before press(). The tests
    // read previews() as soon as press() returns, so the timer has to fire while the click is
    // still being handled.
    PreviewCloser()
    {
        m_poll.setInterval(10);
        // Capturing this without a context object holds because the sender m_poll is a member: the
        // connection ends when the closer does.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            // Looked up afresh on each tick, since a window exists only once the print action has
            // opened one.
            report::TPreviewWindow *window = report::previewWindow(*Form1->QuickRep2);
            if (window && window->isGenerated()) {
                // Read before the signal and the close, so it is the caption as it stood while the
                // preview was open.
                m_number = Form1->qrnumero->Caption();
                // Polling goes on after a close, so a second preview would be counted too. A count
                // of 1 therefore means exactly one.
                ++m_previews;
                emit Form1->QuickRep2->Delivered(report::Delivery{});
                window->close();
            } else if (m_deadline.hasExpired()) {
                // The limit is looked at only on ticks without a generated preview. After it the
                // timer is silent and the count stays as it is, which the caller's QCOMPARE then
                // reports.
                m_poll.stop();
            }
        });
        m_poll.start();
    }
    int previews() const { return m_previews; }
    QString number() const { return m_number; }

private:
    QTimer m_poll;
    QDeadlineTimer m_deadline{10000};
    int m_previews = 0;
    QString m_number;
};

} // namespace

class tst_PrintChecks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void documentField_data();
    void documentField();
    void markGoesWithAValidOrClearedText();

    void question_data();
    void question();
    void noKeepsTheForm();
    void yesPrintsAsToday();
    void typedValidNoteAsksNothing();
    void addedChecksJoinTheQuestion();
    void noteFromFormIsWhatPrints();

private:
    // Types a whole note that has nothing to find, leaving the value field by Tab.
    void typeGoodNote();
    // mouseClick() delivers press and release directly, so the button's handler has run when this
    // returns, along with any question it asked.
    void press() { QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton); }
    // Reads the palette's Text role, which is where the tests expect the red mark to be set.
    QColor textColour(const QWidget *w) const { return w->palette().color(QPalette::Text); }

    // Lives for one test: created in init() and dropped in cleanup(), so counts start from zero
    // each time.
    std::unique_ptr<MessageCapture> m_boxes;
};

// Fixes what the expected texts depend on. With the clock at 22/12/2026, a due date of 21/12/2026
// is one day past, and the pt_BR settings make "10,00" ten reais with a decimal comma.
void tst_PrintChecks::initTestCase()
{
    rtl::setApplicationTitle(kTitle);
    rtl::setClock([] { return QDate(2026, 12, 22); });
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR"))));
}

// Waits for the window to be active because the tests move the focus: without an active window
// QApplication::focusWidget() is null and the typed keys would have no target.
void tst_PrintChecks::init()
{
    entryforms::open();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    m_boxes = std::make_unique<MessageCapture>();
}

// Undoes init() in reverse order, so the capture is gone before the forms close.
void tst_PrintChecks::cleanup()
{
    m_boxes.reset();
    entryforms::close();
}

// Each text goes to whichever widget has the focus, and Tab moves on to the next, so the list must
// follow the window's tab order. The ninth Tab leaves the value field, which fills in the words
// and puts the focus on them.
void tst_PrintChecks::typeGoodNote()
{
    Form2->numero->setFocus(Qt::TabFocusReason);
    // Key events carry ASCII only.
    const QStringList typed{"4711", "Goiania",        "Goias", "15052027", "Araujo Ltda", "12.345.678/0001-95",
                            "Jose", "123.456.789-09", "2345,67"};
    for (const QString &text : typed) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// Both fields take either document, told apart by length. The refused rows differ from valid ones
// by little: the nine digits 123.456.789 give the check digits 09, so "-00" fails, and
// 11.222.333/0001 gives 81, so "-80" fails.
void tst_PrintChecks::documentField_data()
{
    QTest::addColumn<bool>("payee"); // cnpj, else cpf
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("toolTip"); // empty: looks as today

    QTest::newRow("payee cnpj") << true << "11.222.333/0001-81" << "";
    QTest::newRow("payee cpf") << true << "123.456.789-09" << "";
    QTest::newRow("payee wrong") << true << "11.222.333/0001-80"
                                 << "CNPJ inválido: os dígitos verificadores não conferem.";
    // A CNPJ may contain letters, and small ones are accepted. The text must also stay in small
    // letters, since documentField() compares it with what was typed.
    QTest::newRow("maker alphanumeric") << false << "12.abc.345/01de-35" << "";
    QTest::newRow("maker wrong") << false << "123.456.789-00" << "CPF inválido: os dígitos verificadores não conferem.";
    // Needs a message of its own because the arithmetic accepts it: the first sum is 2 × 54 = 108,
    // which leaves 9 modulo 11 and gives the digit 2, and the second, 2 × 65 = 130, does the same.
    QTest::newRow("maker repeated") << false << "222.222.222-22" << "CPF inválido: todos os algarismos são iguais.";
    // Only the digits are counted, not the point: "123.456" has 6.
    QTest::newRow("maker short") << false << "123.456"
                                 << "CPF ou CNPJ inválido: um CPF tem 11 algarismos e um CNPJ 14 caracteres; aqui há 6.";
    // Blanks count as an empty field, which is not an error, and they are left in place.
    QTest::newRow("blanks") << false << "   " << "";
}

// Types into one of the two document fields, leaves it by Tab and compares its look before and
// after. The check belongs to leaving the field: it must show nothing earlier, must not open a box
// and must not alter the text.
void tst_PrintChecks::documentField()
{
    QFETCH(bool, payee);
    QFETCH(QString, typed);
    QFETCH(QString, toolTip);
    TEdit *field = payee ? Form2->cnpj : Form2->cpf;
    // The name field beside the document; it shows that the mark stays on one field.
    TEdit *neighbour = payee ? Form2->emissor : Form2->emitente;
    // Taken from the field before typing, since the ordinary text colour depends on the desktop's
    // palette.
    const QColor normal = textColour(field);

    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, typed);
    // Nothing while typing.
    QCOMPARE(textColour(field), normal);
    QCOMPARE(field->toolTip(), QString());
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(!field->hasFocus());

    QCOMPARE(field->toolTip(), toolTip);
    QCOMPARE(textColour(field), toolTip.isEmpty() ? normal : QColor(Qt::red));
    // The rest of the window as it was.
    QCOMPARE(textColour(neighbour), normal);
    QCOMPARE(neighbour->toolTip(), QString());
    QCOMPARE(field->text(), typed);
    QCOMPARE(m_boxes->count(), 0);
}

// The mark appears only on leaving the field but goes as soon as the text is valid or empty.
// Follows one field through 10 digits (marked), "-08" (still marked), "-09" (clear), back to 10
// digits (marked again) and cleared.
void tst_PrintChecks::markGoesWithAValidOrClearedText()
{
    TEdit *field = Form2->cpf;
    const QColor normal = textColour(field);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, "123.456.789-0");
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(textColour(field), QColor(Qt::red));

    // Typing on keeps the mark until the text is valid.
    field->setFocus(Qt::TabFocusReason);
    // Puts the cursor at the end with nothing selected, so the next key adds a digit instead of
    // replacing the text.
    field->end(false);
    QTest::keyClick(field, Qt::Key_8);
    QCOMPARE(textColour(field), QColor(Qt::red));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_9);
    // The focus is still in the field here: the valid eleventh digit alone has removed the mark.
    QCOMPARE(textColour(field), normal);
    QCOMPARE(field->toolTip(), QString());

    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(textColour(field), QColor(Qt::red));
    // The print action's clearing leaves an empty field that looks as today.
    field->clear();
    QCOMPARE(textColour(field), normal);
    QCOMPARE(field->toolTip(), QString());
}

// A row lists the field texts and the lines the question must hold, in order. Where the payee is
// left out, question() fills in "Loja Central", so that a missing payee does not add a line; the
// fresh form passes it empty to get that line.
void tst_PrintChecks::question_data()
{
    QTest::addColumn<QStringList>("fields"); // cnpj, cpf, due date, figure, words, maker[, payee]
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("fresh form") << QStringList{"", "", "", "", "", "", ""}
                                << QStringList{"Falta o valor da nota.", "Falta o nome do emitente.",
                                               "Falta o nome do emissor, a quem a nota deve ser paga."};
    QTest::newRow("documents") << QStringList{"11.222.333/0001-80", "123", "", "10,00", "Dez Reais.", "José"}
                               << QStringList{"Cnpj do emissor: CNPJ inválido: os dígitos verificadores não conferem.",
                                              "Cpf / Cnpj do emitente: CPF ou CNPJ inválido: um CPF tem 11 algarismos "
                                              "e um CNPJ 14 caracteres; aqui há 3."};
    // One day before the fixed clock's 22/12/2026.
    QTest::newRow("past due") << QStringList{"", "", "21/12/2026", "10,00", "Dez Reais.", "José"}
                              << QStringList{"O vencimento (21/12/2026) é anterior à data de emissão (22/12/2026)."};
    // The blank stands where the fourth digit of the year would be. What remains reads as the year
    // 202, so this is a date with an odd year and not an incomplete one.
    QTest::newRow("year typed short") << QStringList{"", "", "15/05/202 ", "10,00", "Dez Reais.", "José"}
                                      << QStringList{"O ano do vencimento (202) é anterior a 1900: a data parece incompleta."};
    QTest::newRow("due date without its year")
        << QStringList{"", "", "15/05/    ", "10,00", "Dez Reais.", "José"}
        << QStringList{"Vencimento incompleto: “15/05/” não é uma data, e a nota sairia sem vencimento."};
    QTest::newRow("impossible due date")
        << QStringList{"", "", "31/02/2027", "10,00", "Dez Reais.", "José"}
        << QStringList{"Vencimento incompleto: “31/02/2027” não é uma data, e a nota sairia sem vencimento."};
    QTest::newRow("words of an earlier amount")
        << QStringList{"", "", "", "20,00", "Dez Reais.", "José"}
        << QStringList{"O valor por extenso não corresponde ao valor 20,00."};
    // With pt_BR settings the point groups thousands, and "12.50" is no valid group. The empty
    // words add no second line.
    QTest::newRow("refused figure") << QStringList{"", "", "", "12.50", "", "José"}
                                    << QStringList{"O valor “12.50” não pode ser lido como uma quantia."};
    // Less than half a centavo, so it comes to zero; the message still quotes the figure as typed.
    QTest::newRow("zero") << QStringList{"", "", "", "0,004", "", "José"} << QStringList{"O valor 0,004 é de zero reais."};
    // The phrase has 31 characters, so 70 copies give 2170, cut to 2000. The 0,9 pt in the
    // expected line follows from this length and text, so changing either changes it.
    QTest::newRow("a payee of 2,000 characters, condensed past reading")
        << QStringList{"", "", "", "10,00", "Dez Reais.", "José",
                       QStringLiteral("Cooperativa Agropecuária Mista ").repeated(70).left(2000)}
        << QStringList{"O nome do emissor é longo demais para a nota: sairia com letra de 0,9 pt."};
    // The test machine has no CJK font (the row is skipped where one is installed).
    QTest::newRow("a payee no installed font draws")
        << QStringList{"", "", "", "10,00", "Dez Reais.", "José", "東京商事株式会社"}
        << QStringList{"O nome do emissor tem caracteres que nenhuma fonte instalada desenha: 東京商事…; instale "
                       "fonts-noto-cjk."};
}

// Fills the fields with setText() instead of typing, so the findings must come from the print
// action itself. One box has to hold them all, one to a line, with No as its default answer.
void tst_PrintChecks::question()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, lines);
    // value(6) gives an empty string for the rows with six fields, so they are not skipped.
    if (fields.value(6).contains(u'東') && QRawFont::fromFont(QFont(QStringLiteral("Noto Sans CJK JP"))).supportsCharacter(U'東'))
        QSKIP("a CJK font is installed");
    Form2->cnpj->setText(fields[0]);
    Form2->cpf->setText(fields[1]);
    Form2->vencimento->setText(fields[2]);
    Form2->VALOR->setText(fields[3]);
    Form2->extenso->setText(fields[4]);
    Form2->emitente->setText(fields[5]);
    Form2->emissor->setText(fields.value(6, QStringLiteral("Loja Central")));
    press();

    QCOMPARE(m_boxes->count(), 1);
    const rtl::MessageBoxRequest &box = m_boxes->requests().front();
    QCOMPARE(box.caption, kTitle);
    QCOMPARE(box.icon, rtl::MessageIcon::Warning);
    QCOMPARE(box.buttons, rtl::MessageButtons::YesNo);
    QCOMPARE(box.defaultAnswer, rtl::MessageAnswer::No);
    QCOMPARE(box.yesText, QStringLiteral("&Sim"));
    QCOMPARE(box.noText, QStringLiteral("&Não"));
    QCOMPARE(box.text, QStringLiteral("Antes de imprimir, confira:\n\n%1\n\nImprimir a nota assim mesmo?")
                           .arg(lines.join(u'\n')));
}

// "Não", the default: nothing copied, nothing cleared, no preview.
void tst_PrintChecks::noKeepsTheForm()
{
    // These values would be copied to the note and cleared from the form if the print went ahead,
    // so both sides are compared afterwards.
    Form2->numero->setText("17");
    Form2->cpf->setText("123");
    Form2->VALOR->setText("10,00");
    // A marker: a copy of the form's number would overwrite it with 17.
    Form1->qrnumero->setCaption("earlier");
    const QString makerLabel = Form1->QRCPF2->Caption();
    PreviewCloser closer;
    press();
    QCOMPARE(m_boxes->count(), 1);
    // Leaves time for about five ticks of the closer, in case a preview opens after the click has
    // returned.
    QTest::qWait(50);
    QCOMPARE(closer.previews(), 0);
    QCOMPARE(Form1->qrnumero->Caption(), QStringLiteral("earlier"));
    QCOMPARE(Form1->QRCPF2->Caption(), makerLabel);
    QCOMPARE(Form2->numero->text(), QStringLiteral("17"));
    QCOMPARE(Form2->cpf->text(), QStringLiteral("123"));
    QCOMPARE(Form2->VALOR->text(), QStringLiteral("10,00"));
}

// The form lacks an amount and names and has a bad CPF, yet Yes prints it as it stands. Once
// delivered, the number and CPF are emptied, while the city shows "Inhumas".
void tst_PrintChecks::yesPrintsAsToday()
{
    // Set before the click, because the question is asked and answered inside press().
    m_boxes->answerQuestions(rtl::MessageAnswer::Yes);
    Form2->numero->setText("17");
    Form2->cpf->setText("123");
    PreviewCloser closer;
    press();
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(closer.previews(), 1);
    QCOMPARE(closer.number(), QStringLiteral("17"));
    QCOMPARE(Form1->QRCPF2->Caption(), QStringLiteral("123"));
    QCOMPARE(Form2->numero->text(), QString());
    QCOMPARE(Form2->cpf->text(), QString());
    QCOMPARE(Form2->cidade->text(), QStringLiteral("Inhumas"));
}

// Typing, unlike setText(), also runs what happens on leaving each field: the words are filled in
// and the documents checked. With nothing found, printing goes straight to the preview.
void tst_PrintChecks::typedValidNoteAsksNothing()
{
    typeGoodNote();
    QCOMPARE(Form2->extenso->text(), kWords);
    QCOMPARE(Form2->cnpj->toolTip(), QString());
    QCOMPARE(Form2->cpf->toolTip(), QString());
    PreviewCloser closer;
    press();
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(closer.previews(), 1);
    QCOMPARE(closer.number(), QStringLiteral("4711"));
}

// Added checks get the same note that noteFromForm() returns, and their lines join the one box.
// The questions are answered No here, so the form is still filled for the second press.
void tst_PrintChecks::addedChecksJoinTheQuestion()
{
    typeGoodNote();
    note::Note seen;
    // Holds seen by reference, so this check may run only while this method does.
    Form2->addPrePrintCheck([&](const note::Note &note) {
        seen = note;
        return QStringList{QStringLiteral("A nota nº %1 já foi emitida em 01/12/2026.").arg(note.numero)};
    });
    // A check without findings must leave no trace; the exact blank lines compared below would
    // show one.
    Form2->addPrePrintCheck([](const note::Note &) { return QStringList(); });
    const note::Note expected = Form2->noteFromForm();
    press();
    QCOMPARE(seen, expected);
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY(m_boxes->requests().front().text.contains(
        QStringLiteral("confira:\n\nA nota nº 4711 já foi emitida em 01/12/2026.\n\nImprimir")));

    // With the form's own findings, the added lines come after them.
    m_boxes->clear();
    // Gives the form one finding of its own, so the order of the two kinds of lines can be seen.
    Form2->emitente->clear();
    press();
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY(m_boxes->requests().front().text.contains(
        QStringLiteral("Falta o nome do emitente.\nA nota nº 4711 já foi emitida em 01/12/2026.")));
}

// Compares the note read from the form with the one Form1 holds after printing, field by field
// first, so that a difference can be placed.
void tst_PrintChecks::noteFromFormIsWhatPrints()
{
    typeGoodNote();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // past the words field
    QTest::keyClicks(Form2->endereco, "Rua A, 1");
    // Return in the address starts a new line, which the note stores as "\r\n".
    QTest::keyClick(Form2->endereco, Qt::Key_Return);
    QTest::keyClicks(Form2->endereco, "Centro");

    const note::Note note = Form2->noteFromForm();
    QCOMPARE(note.numero, QStringLiteral("4711"));
    // The long date ends in a blank, which is part of the text compared.
    QCOMPARE(note.vencimento, QStringLiteral("sábado, 15 de maio de 2027 "));
    QCOMPARE(note.vencimento2, note.vencimento);
    QCOMPARE(note.cidade2, QStringLiteral("Goiania"));
    QCOMPARE(note.estado2, QStringLiteral("Goias"));
    QCOMPARE(note.cnpj, QStringLiteral("12.345.678/0001-95"));
    QCOMPARE(note.cpf, QStringLiteral("123.456.789-09"));
    QCOMPARE(note.endereco, QStringLiteral("Rua A, 1\r\nCentro"));
    QCOMPARE(note.valor, QStringLiteral("2.345,67"));
    // The amount as whole centavos: 2.345,67 is 234567.
    QCOMPARE(note.cents, qint64(234567));
    QCOMPARE(note.dueDate, QDate(2027, 5, 15));
    // The note from the form has no issue date, although the clock is set.
    QVERIFY(!note.issueDate.isValid());

    PreviewCloser closer;
    press();
    QCOMPARE(closer.previews(), 1);
    // Read after the preview has closed, so Form1 must still hold the printed note then.
    QCOMPARE(Form1->currentNote(), note);
}

QTEST_MAIN(tst_PrintChecks)
#include "tst_printchecks.moc"
