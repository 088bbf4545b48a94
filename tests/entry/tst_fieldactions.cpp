/*
 * Drives the entry window with simulated keys and clicks and checks two things: what leaving the
 * amount field VALOR does to its own figure, to the words in extenso and to the message boxes, and
 * what the due-date editor puts in the global VencimentoTexto. Each test builds its window through
 * openForm, which installs the regional settings before the window is constructed. The clock stays
 * fixed for the whole run. Because VencimentoTexto outlives the window, it is cleared around every
 * test so that no row sees the text of the one before.
 */
#include "messagecapture.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "unit2.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Compared whole with the text of the box, so punctuation and spacing count.
const QString kRangeNotice = QStringLiteral(
    "O valor está fora do intervalo permitido.O número deve ser maior ou igual a zero e menor que "
    "999.999,99. Se não for corrigido o número não será escrito por extenso.");
// Shared by the pt_BR and en_US rows: the locale changes how a figure is read and shown, while the
// words stay Portuguese.
const QString kWords1234_50 =
    QStringLiteral("Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta Centavos.");
// What the words field holds before the exit; a row expecting it expects no change.
const QString kEarlierWords = QStringLiteral("(palavras anteriores)");

// The refused text is quoted exactly as typed, blanks included, so a single blank gives "' ' is
// not a valid floating point value."
QString invalidFloat(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value.").arg(text);
}

// Searches afresh on each call and counts only a visible popup, so the same function serves to
// wait for the calendar to open and, once it returns null, to see that it has closed.
QCalendarWidget *openCalendar()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String("dateEditPopup"))
            return w->findChild<QCalendarWidget *>(QStringLiteral("dateEditCalendar"));
    }
    return nullptr;
}

// Clicks the cell of `day` in the month the calendar shows (days 7 to 22 appear only once).
bool clickDay(QCalendarWidget *calendar, int day)
{
    auto *view = calendar->findChild<QTableView *>();
    if (!view)
        return false;
    // Takes the first cell whose displayed text is the day. A number that also appears among the
    // days of a neighbouring month could match the wrong cell, which is why callers keep to the
    // days named above.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QModelIndex index = view->model()->index(row, column);
            if (index.data().toString() == QString::number(day)) {
                // visualRect gives viewport coordinates, so the click has to go to the viewport
                // and not to the view.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
                return true;
            }
        }
    }
    return false;
}

} // namespace

class tst_FieldActions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: the TestCase pair runs once around the whole class, init
    // and cleanup run around each test and each data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // A slot ending in _data is no test of its own; it fills the table whose rows the slot of the
    // same name then runs through.
    void leavingTheValue_data();
    void leavingTheValue();
    void exitActionEndsBeforeTheClick();
    void wordsSelectedWhenEnteredByTab();
    void ownBoxClosingRaisesNoSecondExit();

    void dueDateText_data();
    void dueDateText();

private:
    void openForm(const char *locale);
    void leaveValue();

    // Owned here, one window per test: openForm creates it and cleanup destroys it, so it is null
    // between tests.
    std::unique_ptr<TForm2> m_form;
};

void tst_FieldActions::initTestCase()
{
    rtl::setApplicationTitle(QStringLiteral("Emissão de Notas Promissórias"));
    // Fixing today at 20 May 2024 makes the calendar rows repeatable: picking the 15th is expected
    // to give 15 May 2024.
    rtl::setClock([] { return QDate(2024, 5, 20); });
}

void tst_FieldActions::init()
{
    VencimentoTexto.clear();
}

void tst_FieldActions::cleanup()
{
    // The window goes first, so the text is cleared after anything the window might still do to
    // it.
    m_form.reset();
    VencimentoTexto.clear();
}

void tst_FieldActions::cleanupTestCase()
{
    // An empty function takes the place of the fixed clock.
    rtl::setClock({});
}

// The regional settings are read when the window is created, as at start-up.
void tst_FieldActions::openForm(const char *locale)
{
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(QLocale(QString::fromLatin1(locale))));
    m_form = std::make_unique<TForm2>();
    // The print action opens a preview; these tests only watch the button's click.
    QObject::disconnect(m_form->BitBtn1, &QPushButton::clicked, m_form.get(), nullptr);
    m_form->show();
    // Focus moves and QApplication::focusWidget() depend on an active window, so no key is sent
    // before this.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// From VALOR with Tab, after coming back to it from the words field with Shift+Tab.
void tst_FieldActions::leaveValue()
{
    // Expects the focus in extenso, where the first Tab left it. The focus is checked after each
    // key, so that a key sent to the wrong field cannot pass for an exit from VALOR.
    QTest::keyClick(m_form->extenso, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), m_form->VALOR);
    QTest::keyClick(m_form->VALOR, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->extenso);
}

// Each row gives the typed text and the state expected after the exit. An empty box means that no
// message may appear; errorBox tells a conversion error, with the Error icon, from the range
// notice, which has no icon.
void tst_FieldActions::leavingTheValue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("errorBox");
    // Leaving the field a second time gives the same words and figure, with no box.
    QTest::addColumn<bool>("stableOnSecondExit");

    const auto row = [](const char *locale, const char *name, const QString &typed, const QString &words,
                        const QString &figure, const QString &box = {}, bool errorBox = false,
                        bool stable = false) {
        QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(locale), QLatin1String(name))))
            << QString::fromLatin1(locale) << typed << words << figure << box << errorBox << stable;
    };
    // The typed text also names the row, and the second exit is checked as well.
    const auto accepted = [&](const char *locale, const char *typed, const QString &words,
                              const QString &figure) {
        row(locale, typed, QString::fromUtf8(typed), words, figure, {}, false, true);
    };
    // A text that cannot be converted stays in the field as typed and leaves the earlier words
    // alone. The second exit is not tried.
    const auto refused = [&](const char *locale, const char *name, const QString &typed, const QString &box) {
        row(locale, name, typed, kEarlierWords, typed, box, true);
    };
    // The number converts, so the figure is formatted, but the words are emptied and the range
    // notice appears.
    const auto outOfRange = [&](const char *typed, const QString &figure) {
        row("pt_BR", typed, QString::fromLatin1(typed), QString(), figure, kRangeNotice);
    };

    // An empty field is left alone: the earlier words stay. A typed 0 differs, as it becomes 0,00
    // and empties the words.
    row("pt_BR", "nothing", QString(), kEarlierWords, QString(), {}, false, true);
    accepted("pt_BR", "1234,5", kWords1234_50, "1.234,50");
    // The program's own figure converts back.
    accepted("pt_BR", "1.234,50", kWords1234_50, "1.234,50");
    accepted("pt_BR", "500", "Quinhentos Reais.", "500,00");
    row("pt_BR", "0", "0", QString(), "0,00", {}, false, true);
    outOfRange("-5", "-5,00");
    // Refused although its figure rounds to 999.999,99, an amount accepted below: the limit
    // applies to the value before it is rounded. 999999,985 is under the limit and passes with
    // that same figure.
    outOfRange("999999,994", "999.999,99");
    outOfRange("1000000", "1.000.000,00");
    row("pt_BR", "blanks around 12", "  12  ", "Doze Reais.", "12,00", {}, false, true);
    accepted("pt_BR", "1e3", "Um Mil Reais.", "1.000,00");
    accepted(
        "pt_BR", "999.999,99",
        "Novecentos e Noventa e Nove Mil, e Novecentos e Noventa e Nove Reais, e Noventa e Nove Centavos.",
        "999.999,99");
    // The words state the cents the figure shows, where a third decimal rounds the figure up.
    accepted("pt_BR", "1,005", "Um Real, e Um Centavo.", "1,01");
    accepted("pt_BR", "1,0049", "Um Real.", "1,00");
    accepted("pt_BR", "0,005", "Um Centavo.", "0,01");
    // Rounds to no cents at all, so it ends like a typed 0: figure 0,00, no words and no box. One
    // thousandth more, 0,005, gives 0,01.
    row("pt_BR", "0,004", "0,004", QString(), "0,00", {}, false, true);
    // Halves go up as typed in decimal. The nearest double to 2,675 lies slightly below it, so
    // rounding the bare binary value would give 2,67.
    accepted("pt_BR", "2,675", "Dois Reais, e Sessenta e Oito Centavos.", "2,68");
    accepted("pt_BR", "2,674", "Dois Reais, e Sessenta e Sete Centavos.", "2,67");
    // Tells rounding half up from rounding half to even, which would give 2,66 here.
    accepted("pt_BR", "2,665", "Dois Reais, e Sessenta e Sete Centavos.", "2,67");
    accepted(
        "pt_BR", "999999,985",
        "Novecentos e Noventa e Nove Mil, e Novecentos e Noventa e Nove Reais, e Noventa e Nove Centavos.",
        "999.999,99");
    accepted(
        "pt_BR", "999999,984",
        "Novecentos e Noventa e Nove Mil, e Novecentos e Noventa e Nove Reais, e Noventa e Oito Centavos.",
        "999.999,98");
    accepted("en_US", "1.005", "Um Real, e Um Centavo.", "1.01");
    // In pt_BR the point separates thousands and must be followed by three digits, so 12.50 is
    // refused instead of being read as 1250.
    refused("pt_BR", "12.50", "12.50", invalidFloat("12.50"));
    refused("pt_BR", "1.23", "1.23", invalidFloat("1.23"));
    refused("pt_BR", "1..234", "1..234", invalidFloat("1..234"));
    // A blank alone is an error, unlike the empty field, though blanks around a number are
    // accepted.
    refused("pt_BR", "one blank", " ", invalidFloat(" "));
    refused("pt_BR", "plus alone", "+", invalidFloat("+"));
    refused("pt_BR", "R$ 10", "R$ 10", invalidFloat("R$ 10"));
    // Well formed but beyond the range of a double, about 1.8e308, hence a message of its own.
    refused("pt_BR", "1e400", "1e400", QStringLiteral("Floating point overflow."));
    accepted("en_US", "1234.5", kWords1234_50, "1,234.50");
    accepted("en_US", "1,234.50", kWords1234_50, "1,234.50");
    // The same grouping rule with the signs exchanged: in en_US the comma groups thousands, and
    // one digit after it is not a group.
    refused("en_US", "1234,5", "1234,5", invalidFloat("1234,5"));
}

void tst_FieldActions::leavingTheValue()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, words);
    QFETCH(QString, figure);
    QFETCH(QString, box);
    QFETCH(bool, errorBox);
    QFETCH(bool, stableOnSecondExit);

    openForm(qPrintable(locale));
    MessageCapture capture;
    // A marker text lets the rows tell words left alone from words emptied.
    m_form->extenso->setText(kEarlierWords);
    m_form->VALOR->setFocus();
    QTest::keyClicks(m_form->VALOR, typed);
    QTest::keyClick(m_form->VALOR, Qt::Key_Tab);

    QCOMPARE(m_form->extenso->text(), words);
    QCOMPARE(m_form->VALOR->text(), figure);
    // The exact count also catches a box shown twice, and it makes front() below valid.
    QCOMPARE(capture.count(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        const rtl::MessageBoxRequest request = capture.requests().front();
        QCOMPARE(request.text, box);
        QCOMPARE(request.caption, QStringLiteral("Emissão de Notas Promissórias"));
        QCOMPARE(request.icon, errorBox ? rtl::MessageIcon::Error : rtl::MessageIcon::None);
    }

    // The second exit starts from the formatted figure, not from the typed text. For 1,005 the
    // field now holds 1,01, which must convert back and give the same words.
    if (stableOnSecondExit) {
        // Forgets the first exit, so the count below covers only the second.
        capture.clear();
        leaveValue();
        QCOMPARE(m_form->extenso->text(), words);
        QCOMPARE(m_form->VALOR->text(), figure);
        QCOMPARE(capture.count(), 0);
    }
}

void tst_FieldActions::exitActionEndsBeforeTheClick()
{
    openForm("pt_BR");
    QString wordsAtClick, figureAtClick;
    // Copies both fields at the moment of the click. Comparing them only at the end would not show
    // whether the exit had finished before the click arrived. openForm has already cut the form's
    // own handler.
    connect(m_form->BitBtn1, &QPushButton::clicked, this, [&] {
        wordsAtClick = m_form->extenso->text();
        figureAtClick = m_form->VALOR->text();
    });
    m_form->VALOR->setFocus();
    QTest::keyClicks(m_form->VALOR, QStringLiteral("500"));
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(wordsAtClick, QStringLiteral("Quinhentos Reais."));
    QCOMPARE(figureAtClick, QStringLiteral("500,00"));
}

void tst_FieldActions::wordsSelectedWhenEnteredByTab()
{
    openForm("pt_BR");
    m_form->VALOR->setFocus();
    QTest::keyClicks(m_form->VALOR, QStringLiteral("500"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->extenso);
    // The selection covers the words that the exit has just written, so the exit must set them
    // before the Tab selects the field's content.
    QCOMPARE(m_form->extenso->selectedText(), QStringLiteral("Quinhentos Reais."));
    // The next key typed replaces the words.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
    QCOMPARE(m_form->extenso->text(), QStringLiteral("X"));
}

void tst_FieldActions::ownBoxClosingRaisesNoSecondExit()
{
    openForm("pt_BR");
    // The error box really opens, takes the focus and closes again.
    QStringList shown;
    const rtl::MessageBoxHandler previous =
        rtl::setMessageBoxHandler([&](const rtl::MessageBoxRequest &request) {
            QMessageBox box(QMessageBox::Critical, request.caption, request.text, QMessageBox::Ok);
            // Queued before exec(), which blocks; the lambda therefore runs inside the box's own
            // event loop. accept() is called even if the box never became active, so exec() still
            // returns, and the empty list then fails the comparison below.
            QTimer::singleShot(0, &box, [&] {
                if (QTest::qWaitForWindowActive(&box))
                    shown.append(request.text);
                box.accept();
            });
            box.exec();
        });
    // Counts how often VALOR reports being left. The Tab is the one real exit; the focus moving to
    // the box and back must not add another.
    QSignalSpy exits(m_form->VALOR, &TEdit::exit);
    m_form->VALOR->setFocus();
    QTest::keyClicks(m_form->VALOR, QStringLiteral("12.50"));
    QTest::keyClick(m_form->VALOR, Qt::Key_Tab);
    // The window manager gives the activation back to the window.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QTest::keyClick(m_form->extenso, Qt::Key_Backtab, Qt::ShiftModifier);
    // Put back before the comparisons, because a failing one returns at once and the handler
    // refers to locals of this test.
    rtl::setMessageBoxHandler(previous);
    QCOMPARE(shown, QStringList{invalidFloat("12.50")});
    QCOMPARE(exits.count(), 1);
    QCOMPARE(QApplication::focusWidget(), m_form->VALOR);
    QCOMPARE(m_form->VALOR->text(), QStringLiteral("12.50"));
}

// The column how selects the action: none leaves the editor untouched, type enters the digits,
// pick clicks that day in the calendar, and clear types first and then empties the editor.
void tst_FieldActions::dueDateText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // The blank at the end belongs to the expected text.
    const QString ptMay15 = QStringLiteral("quarta-feira, 15 de maio de 2024 ");
    const QString enMay15 = QStringLiteral("Wednesday, May 15, 2024 ");
    QTest::newRow("pt_BR: before any change") << "pt_BR"
                                              << "none"
                                              << ""
                                              << "";
    QTest::newRow("pt_BR: typed 15052024") << "pt_BR"
                                           << "type"
                                           << "15052024" << ptMay15;
    QTest::newRow("pt_BR: typed two-digit year 150524") << "pt_BR"
                                                        << "type"
                                                        << "150524" << ptMay15;
    QTest::newRow("pt_BR: picked 15 in the calendar") << "pt_BR"
                                                      << "pick"
                                                      << "15" << ptMay15;
    // An incomplete date gives no text, and neither does a complete but impossible one such as 31
    // February below.
    QTest::newRow("pt_BR: partly typed 1505") << "pt_BR"
                                              << "type"
                                              << "1505"
                                              << "";
    QTest::newRow("pt_BR: impossible 31022024") << "pt_BR"
                                                << "type"
                                                << "31022024"
                                                << "";
    QTest::newRow("pt_BR: cleared after 15052024") << "pt_BR"
                                                   << "clear"
                                                   << "15052024"
                                                   << "";
    QTest::newRow("en_US: before any change") << "en_US"
                                              << "none"
                                              << ""
                                              << "";
    // Only digits are typed, in the order of the locale: month first here, so 051524 is 15 May
    // 2024, where pt_BR takes 150524.
    QTest::newRow("en_US: typed 051524") << "en_US"
                                         << "type"
                                         << "051524" << enMay15;
    QTest::newRow("en_US: picked 15 in the calendar") << "en_US"
                                                      << "pick"
                                                      << "15" << enMay15;
    QTest::newRow("en_US: partly typed 0515") << "en_US"
                                              << "type"
                                              << "0515"
                                              << "";
    QTest::newRow("en_US: cleared after 051524") << "en_US"
                                                 << "clear"
                                                 << "051524"
                                                 << "";
}

void tst_FieldActions::dueDateText()
{
    QFETCH(QString, locale);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    openForm(qPrintable(locale));
    QLineEdit *edit = m_form->vencimento->lineEdit();
    if (how == QLatin1String("type") || how == QLatin1String("clear")) {
        edit->setFocus(Qt::TabFocusReason);
        // Puts the cursor at the start, so that the digits fill the date from its first position.
        edit->home(false);
        QTest::keyClicks(edit, input);
        if (how == QLatin1String("clear")) {
            // Proves that the text was there before the clearing; otherwise an empty result would
            // say nothing.
            QVERIFY(!VencimentoTexto.isEmpty());
            m_form->vencimento->clear();
        }
    } else if (how == QLatin1String("pick")) {
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = nullptr;
        // The popup opens through the event loop, so the lookup is repeated until it succeeds. The
        // loop below waits in the same way for it to close before the text is compared.
        QTRY_VERIFY((calendar = openCalendar()));
        QVERIFY(clickDay(calendar, input.toInt()));
        QTRY_VERIFY(!openCalendar());
    }
    QCOMPARE(VencimentoTexto, expected);
}

QTEST_MAIN(tst_FieldActions)
#include "tst_fieldactions.moc"
