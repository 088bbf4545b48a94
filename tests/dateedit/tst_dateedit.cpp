/*
 * Drives the date editor with simulated keys and clicks, and checks its text, its date and the
 * number of change signals. Each test builds a window with the editor between two plain edits, so
 * that focus can enter and leave it from both sides. The day and the regional settings are fixed
 * before every row, because the editor takes its template from the short date format and falls
 * back on the current day when it holds no date. The calendar tests open the drop-down, step
 * through it and take or refuse a day. A recurring rule is that a signal means the text really
 * changed.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "dateedit/dateedit.h"
#include "rtl/clock.h"
#include "rtl/regional.h"

namespace {

const QDate fixedToday(2025, 3, 10); // a Monday
// The date that most format and calendar rows arrive at, by whatever route.
const QDate may15(2024, 5, 15);

// Builds settings that differ from the Brazilian ones only in the short date format. The separator
// is derived from that format, so the two cannot disagree: "dd.MM.yy" has to bring its dot along.
rtl::RegionalSettings settingsFor(const QString &shortFormat)
{
    auto settings = rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR")));
    settings.shortDateFormat = shortFormat;
    settings.dateSeparator = rtl::RegionalSettings::dateSeparatorOf(shortFormat);
    return settings;
}

// The editor between two edits, created in another order than the tab order, which is set
// the way a stored layout sets it.
struct Host
{
    // Declared first, hence built before the edits that take it as their parent and destroyed
    // after the plain pointers to them. It owns the three widgets, so nothing else may delete
    // them.
    QWidget window;
    QLineEdit *after;
    TDateEdit *edit;
    QLineEdit *before;

    // The edits are created in the order of their declaration: after, edit, before. Left alone,
    // Tab would follow that order; the setTabOrder() calls turn it round.
    Host()
        : after(new QLineEdit(&window))
        , edit(new TDateEdit(&window))
        , before(new QLineEdit(&window))
    {
        window.resize(200, 110);
        before->setGeometry(10, 10, 100, 21);
        edit->setObjectName(QStringLiteral("vencimento"));
        // The expected place of the button in tabOrderAndButton() is worked out from this size of
        // 105 by 21.
        edit->setGeometry(10, 40, 105, 21);
        after->setGeometry(10, 70, 100, 21);
        QWidget::setTabOrder(before, edit);
        QWidget::setTabOrder(edit, after);
    }

    // Returns the result instead of verifying it here, since a failing QVERIFY would leave only
    // this helper and the test would go on.
    bool show(QPoint position = {40, 40})
    {
        window.move(position);
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }

    // Into the editor from the field before it, as a user tabbing through the window.
    void tabIn()
    {
        // Focus is first set on the neighbour and then moved by a real Tab key, so the editor
        // receives it with the reason it reacts to by selecting its text.
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
    }

    // Found by object name, as are the calendar and the button. The result is null when there is
    // no such child, so tests look it up after opening the drop-down.
    QWidget *popup() const { return edit->findChild<QWidget *>(QStringLiteral("dateEditPopup")); }
    QCalendarWidget *calendar() const
    {
        return edit->findChild<QCalendarWidget *>(QStringLiteral("dateEditCalendar"));
    }
    QToolButton *button() const { return edit->findChild<QToolButton *>(QStringLiteral("dateEditButton")); }
};

bool calendarHasFocus(QCalendarWidget *calendar)
{
    // The keys go to a view inside the calendar, so the question is whether the focus lies on a
    // descendant, not on the calendar itself.
    QWidget *focus = QApplication::focusWidget();
    return focus && calendar->isAncestorOf(focus);
}

// Clicks the cell showing day `day` of the month on the calendar's page (unique on a page:
// the neighbouring months show at most their last 7 and first 14 days).
void clickDay(QCalendarWidget *calendar, int day)
{
    auto *view = calendar->findChild<QTableView *>();
    // A failure here returns from the helper only. It is recorded, but the calling test runs on.
    QVERIFY(view);
    QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // Cells are compared by their text, and the first match is taken. The day therefore
            // has to be one that no neighbouring month can show on the page: by the bounds given
            // above, 15 to 21.
            if (index.data(Qt::DisplayRole).toString() == QString::number(day)) {
                // visualRect() is in coordinates of the viewport, so the click has to go there and
                // not to the view.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
                return;
            }
        }
    }
    QFAIL("day not on the page");
}

} // namespace

class tst_DateEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typingFillsTheTemplate_data();
    void typingFillsTheTemplate();
    void entryByKeyboardSelectsAll();
    void clickThenTyping_data();
    void clickThenTyping();
    void tabOrderAndButton();
    void leavingChecksNothing();
    void keys_data();
    void keys();
    void changeEvent();

    void calendarOpens_data();
    void calendarOpens();
    void calendarStepButtons_data();
    void calendarStepButtons();
    void calendarTakesClickedDay();
    void calendarKeys_data();
    void calendarKeys();
    void calendarPlacement_data();
    void calendarPlacement();
};

void tst_DateEdit::init()
{
    rtl::setClock([] { return fixedToday; });
    // Set again before every row, because typingFillsTheTemplate() puts other formats in place. It
    // has to come before a Host is made.
    rtl::setRegionalSettings(settingsFor(QStringLiteral("dd/MM/yyyy")));
}

void tst_DateEdit::cleanup()
{
    rtl::setClock({});
}

void tst_DateEdit::typingFillsTheTemplate_data()
{
    QTest::addColumn<QString>("shortFormat");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("changes");

    // The signals equal the digits accepted: eight digits make eight changes, and the separators,
    // already in the template, make none.
    QTest::newRow("dd/MM/yyyy: 15052024") << "dd/MM/yyyy"
                                          << "15052024"
                                          << "15/05/2024" << may15 << 8;
    // Single letters in the format still give two places each, so May has to be typed as 05.
    QTest::newRow("M/d/yy: 051524") << "M/d/yy"
                                    << "051524"
                                    << "05/15/24" << may15 << 6;
    QTest::newRow("yyyy/MM/dd: 20240515") << "yyyy/MM/dd"
                                          << "20240515"
                                          << "2024/05/15" << may15 << 8;
    QTest::newRow("dd.MM.yy: 150524") << "dd.MM.yy"
                                      << "150524"
                                      << "15.05.24" << may15 << 6;
    // The year has four places but only two are filled. The blanks stay in the text, and the date
    // is nevertheless read as 2024.
    QTest::newRow("dd/MM/yyyy: 150524, two year digits") << "dd/MM/yyyy"
                                                         << "150524"
                                                         << "15/05/24  " << may15 << 6;
    QTest::newRow("dd/MM/yyyy: 1505, no year") << "dd/MM/yyyy"
                                               << "1505"
                                               << "15/05/    " << QDate() << 4;
    // The refused letters neither move the caret nor raise a signal: of seven keys, the four
    // digits count.
    QTest::newRow("dd/MM/yyyy: letters refused") << "dd/MM/yyyy"
                                                 << "1a5b0c5"
                                                 << "15/05/    " << QDate() << 4;
    // With the template full, the ninth digit is dropped and the date stays as it was.
    QTest::newRow("dd/MM/yyyy: 150520249, full") << "dd/MM/yyyy"
                                                 << "150520249"
                                                 << "15/05/2024" << may15 << 8;
}

void tst_DateEdit::typingFillsTheTemplate()
{
    QFETCH(QString, shortFormat);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(int, changes);

    // Must come before the Host: the next check expects the editor to show the template of these
    // settings as soon as it is built.
    rtl::setRegionalSettings(settingsFor(shortFormat));
    Host host;
    QCOMPARE(host.edit->text(), host.edit->dateFormat().emptyTemplate());
    // Attached before the window is shown, so a signal caused by showing or entering the editor
    // would spoil the count as well.
    QSignalSpy spy(host.edit, &TDateEdit::change);
    QVERIFY(host.show());
    host.tabIn();
    QTest::keyClicks(host.edit->lineEdit(), typed);
    QCOMPARE(host.edit->text(), text);
    QCOMPARE(host.edit->date(), date);
    QCOMPARE(spy.count(), changes);
}

void tst_DateEdit::entryByKeyboardSelectsAll()
{
    Host host;
    host.edit->setText(QStringLiteral("15/05/2024"));
    QVERIFY(host.show());
    QLineEdit *line = host.edit->lineEdit();

    host.tabIn();
    QCOMPARE(line->selectedText(), QStringLiteral("15/05/2024"));
    // Leaves the editor and returns with Shift+Tab, to show that entering from the far side
    // selects the text just the same.
    host.after->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(host.after, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), line);
    QCOMPARE(line->selectedText(), QStringLiteral("15/05/2024"));

    // The whole text is selected, so one digit replaces all of it: the digit takes the first
    // place, the rest goes back to blanks, and the date is gone.
    QTest::keyClick(line, Qt::Key_3);
    QCOMPARE(host.edit->text(), QStringLiteral("3 /  /    "));
    QCOMPARE(host.edit->date(), QDate());
}

void tst_DateEdit::clickThenTyping_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("clickAt");  // the position the click puts the caret before
    QTest::addColumn<int>("selected"); // characters then selected by Shift+Right
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");

    // Places in dd/MM/yyyy count from 0: day 0 and 1, month 3 and 4, year 6 to 9, with the
    // separators at 2 and 5. Caret 4 thus lies within the month, yet in an empty editor typing
    // starts at the day.
    QTest::newRow("empty, clicked on the month: 15032027 from the left") << "" << 4 << 0 << "15032027"
                                                                         << "15/03/2027" << 8;
    QTest::newRow("empty, clicked on the year: 15032027 from the left") << "" << 8 << 0 << "15032027"
                                                                        << "15/03/2027" << 8;
    QTest::newRow("empty, clicked after the last position: 15032027 from the left")
        << "" << 10 << 0 << "15032027"
        << "15/03/2027" << 8;
    // The month at places 3 and 4 is the first gap, so 03 goes there before 2027 reaches the year.
    // Six digits make six changes.
    QTest::newRow("day typed, clicked on the year: 032027 fills the month first")
        << "15/  /    " << 8 << 0 << "032027"
        << "15/03/2027" << 6;
    // Nothing before the caret is missing, so typing starts where the click landed, and the digits
    // replace 05 one by one.
    QTest::newRow("filled, clicked on the month: 11 overwrites it") << "15/05/2024" << 3 << 0 << "11"
                                                                    << "15/11/2024" << 2;
    QTest::newRow("day blanked, clicked on the year: 2 goes to the day") << "  /05/2024" << 7 << 0 << "2"
                                                                         << "2 /05/2024" << 1;
    // Shift+Right four times selects 2024. The digit blanks that year but lands in the month at
    // place 3, the first gap. Both effects together raise one signal.
    QTest::newRow("month missing, year selected: 0 blanks it and goes to the month")
        << "15/  /2024" << 6 << 4 << "0"
        << "15/0 /    " << 1;
}

// A click puts the caret where it lands; typing never leaves an unfilled position behind it.
void tst_DateEdit::clickThenTyping()
{
    QFETCH(QString, start);
    QFETCH(int, clickAt);
    QFETCH(int, selected);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, changes);

    Host host;
    if (!start.isEmpty())
        host.edit->setText(start);
    QVERIFY(host.show());
    // Puts the focus outside the editor, so that the click is what enters it.
    host.before->setFocus(Qt::OtherFocusReason);
    QLineEdit *line = host.edit->lineEdit();
    // The point left of the character at `clickAt` (the edit's own idea of its text's places).
    QPoint point(1, line->height() / 2);
    // Moves right pixel by pixel until the edit itself reports the wanted caret place, which
    // avoids assumptions about the font. It stops 22 pixels short of the end, because the 21
    // pixels wide calendar button sits there.
    while (point.x() < line->width() - 22 && line->cursorPositionAt(point) < clickAt)
        point.rx() += 1;
    // Fails the row if the search ran into the button before it reached the place, instead of
    // clicking somewhere else.
    QCOMPARE(line->cursorPositionAt(point), clickAt);
    QTest::mouseClick(line, Qt::LeftButton, {}, point);
    QCOMPARE(QApplication::focusWidget(), line);
    // In an empty editor the caret goes to the start wherever the click lands; otherwise it stays
    // where the click put it.
    QCOMPARE(line->cursorPosition(), start.isEmpty() ? 0 : clickAt);
    for (int i = 0; i < selected; ++i)
        QTest::keyClick(line, Qt::Key_Right, Qt::ShiftModifier);

    // Attached only now, so that setting the start text and clicking are not counted.
    QSignalSpy spy(host.edit, &TDateEdit::change);
    QTest::keyClicks(line, typed);
    QCOMPARE(host.edit->text(), text);
    QCOMPARE(spy.count(), changes);
}

void tst_DateEdit::tabOrderAndButton()
{
    Host host;
    QVERIFY(host.show());
    // Fixes the border at 2 pixels. With the border of the platform's style the position checked
    // at the end would vary between machines.
    host.window.setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid gray; padding: 0px; }"));
    QLineEdit *line = host.edit->lineEdit();

    host.tabIn();
    QCOMPARE(QApplication::focusWidget(), line);
    // One Tab leads straight to the next field. If the button took focus, it would be an extra
    // stop here.
    QTest::keyClick(line, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), host.after);
    QTest::keyClick(host.after, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), line);
    QTest::keyClick(line, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), host.before);

    QToolButton *button = host.button();
    QVERIFY(button);
    QCOMPARE(button->size(), QSize(21, 17));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QVERIFY(!button->icon().isNull());
    // Inside the border at the right end, centred in height.
    QCOMPARE(QRect(button->mapTo(host.edit, QPoint(0, 0)), button->size()), QRect(82, 2, 21, 17));
}

void tst_DateEdit::leavingChecksNothing()
{
    Host host;
    QSignalSpy spy(host.edit, &TDateEdit::change);
    QVERIFY(host.show());
    host.tabIn();
    // Gives 31 February with a two-digit year: a text that fills the template in part and is no
    // date.
    QTest::keyClicks(host.edit->lineEdit(), QStringLiteral("310220"));
    QTest::keyClick(host.edit->lineEdit(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), host.after);
    QCOMPARE(host.edit->text(), QStringLiteral("31/02/20  "));
    QCOMPARE(host.edit->date(), QDate());
    // One signal for each of the six digits and none for leaving: the text is neither corrected
    // nor completed.
    QCOMPARE(spy.count(), 6);
}

void tst_DateEdit::keys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");

    const int keypad = Qt::KeypadModifier;
    // The modifier is what tells the keypad's + and - from those of the main keys, which must do
    // nothing, as the later rows show.
    QTest::newRow("keypad + from 15/05/2024") << "15/05/2024" << int(Qt::Key_Plus) << keypad << "16/05/2024";
    QTest::newRow("keypad - from 15/05/2024") << "15/05/2024" << int(Qt::Key_Minus) << keypad << "14/05/2024";
    QTest::newRow("keypad + from 31/12/2024") << "31/12/2024" << int(Qt::Key_Plus) << keypad << "01/01/2025";
    // 2024 is a leap year, so the day before 1 March is the 29th: the step is made on the
    // calendar, not on the digits.
    QTest::newRow("keypad - from 01/03/2024") << "01/03/2024" << int(Qt::Key_Minus) << keypad << "29/02/2024";
    // Without a date, the step starts from the fixed day 10/03/2025 and gives the 11th. The row
    // for 31/02/2024 comes to the same result, because that text is no date either.
    QTest::newRow("keypad + without a date") << "" << int(Qt::Key_Plus) << keypad << "11/03/2025";
    QTest::newRow("keypad - without a date") << "" << int(Qt::Key_Minus) << keypad << "09/03/2025";
    QTest::newRow("keypad + from 31/02/2024") << "31/02/2024" << int(Qt::Key_Plus) << keypad << "11/03/2025";
    QTest::newRow("T from 15/05/2024") << "15/05/2024" << int(Qt::Key_T) << 0 << "10/03/2025";
    QTest::newRow("shift T without a date") << "" << int(Qt::Key_T) << int(Qt::ShiftModifier) << "10/03/2025";
    // Today again leaves the text as it is, so no signal is expected.
    QTest::newRow("T on today") << "10/03/2025" << int(Qt::Key_T) << 0 << "10/03/2025";
    QTest::newRow("main + is no key") << "15/05/2024" << int(Qt::Key_Plus) << 0 << "15/05/2024";
    QTest::newRow("main - is no key") << "15/05/2024" << int(Qt::Key_Minus) << 0 << "15/05/2024";
    QTest::newRow("ctrl T is no key")
        << "15/05/2024" << int(Qt::Key_T) << int(Qt::ControlModifier) << "15/05/2024";
}

void tst_DateEdit::keys()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);

    Host host;
    host.edit->setText(start);
    QVERIFY(host.show());
    host.tabIn();
    // Read back from the editor, since the text it shows can differ from the one set: an empty
    // start shows as the template.
    const QString before = host.edit->text();
    QSignalSpy spy(host.edit, &TDateEdit::change);
    QTest::keyClick(host.edit->lineEdit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(host.edit->text(), text);
    // A step raises a single signal however many digits it alters: 31/12/2024 to 01/01/2025 counts
    // once.
    QCOMPARE(spy.count(), text == before ? 0 : 1);
}

void tst_DateEdit::changeEvent()
{
    Host host;
    // Attached before the window is shown, so that a signal on first showing would be caught by
    // the check that follows.
    QSignalSpy spy(host.edit, &TDateEdit::change);
    QVERIFY(host.show());
    QCOMPARE(spy.count(), 0); // nothing while first shown

    const QString empty = host.edit->text();
    host.edit->setText(empty);
    host.edit->clear();
    QCOMPARE(spy.count(), 0); // equal text, clearing the empty template

    host.edit->setText(QStringLiteral("15/05/2024"));
    QCOMPARE(spy.count(), 1);
    host.edit->setText(QStringLiteral("15/05/2024"));
    // May 15 gives the text already shown. What counts is the text, so this raises no signal
    // although another method set it.
    host.edit->setDate(may15);
    QCOMPARE(spy.count(), 1);
    host.edit->setDate(may15.addDays(1));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(host.edit->text(), QStringLiteral("16/05/2024"));

    host.edit->clear();
    QCOMPARE(spy.count(), 3);
    QCOMPARE(host.edit->text(), QStringLiteral("  /  /    "));
    // A second clear() finds the bare template and has nothing to change.
    host.edit->clear();
    QCOMPARE(spy.count(), 3);

    // Backspace and Delete raise it when they blank a filled position only.
    host.tabIn();
    QLineEdit *line = host.edit->lineEdit();
    // The two digits bring the count from 3 to 5. Entering the editor adds none.
    QTest::keyClicks(line, QStringLiteral("15"));
    QCOMPARE(spy.count(), 5);
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(host.edit->text(), QStringLiteral("1 /  /    "));
    QCOMPARE(spy.count(), 6);
    // Caret 4 lies in the blank month, so neither Delete nor Backspace finds a digit to remove,
    // and the count stays at 6.
    line->setCursorPosition(4);
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(spy.count(), 6);
    line->setCursorPosition(0);
    // Removes the 1 at the first place, the last digit left. The separators remain, and the text
    // is the empty template again.
    QTest::keyClick(line, Qt::Key_Delete);
    QCOMPARE(host.edit->text(), empty);
    QCOMPARE(spy.count(), 7);
}

void tst_DateEdit::calendarOpens_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QString>("title");

    QTest::newRow("button, no date") << true << "" << fixedToday << "Março 2025";
    QTest::newRow("button, 15/05/2024") << true << "15/05/2024" << may15 << "Maio 2024";
    QTest::newRow("Alt+Down, 15/05/2024") << false << "15/05/2024" << may15 << "Maio 2024";
    // 31/02/2024 fills the template but is no date, so the calendar opens on the current day, as
    // it does for an empty editor.
    QTest::newRow("Alt+Down, 31/02/2024") << false << "31/02/2024" << fixedToday << "Março 2025";
}

void tst_DateEdit::calendarOpens()
{
    QFETCH(bool, byButton);
    QFETCH(QString, start);
    QFETCH(QDate, shown);
    QFETCH(QString, title);

    Host host;
    host.edit->setText(start);
    QVERIFY(host.show());
    host.tabIn();
    // Kept to show at the end that opening and closing the calendar leaves the text alone.
    const QString before = host.edit->text();
    if (byButton)
        QTest::mouseClick(host.button(), Qt::LeftButton);
    else
        QTest::keyClick(host.edit->lineEdit(), Qt::Key_Down, Qt::AltModifier);

    QWidget *popup = host.popup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->windowType(), Qt::Popup);
    // As the active popup it receives the keyboard and closes on a click outside.
    QCOMPARE(QApplication::activePopupWidget(), popup);
    QCalendarWidget *calendar = host.calendar();
    QVERIFY(calendar);
    QVERIFY(calendarHasFocus(calendar));
    QCOMPARE(calendar->selectedDate(), shown);
    // No default QLocale is set by the test, so Monday has to come from the editor and not from
    // the machine's locale.
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
    QCOMPARE(calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(Qt::red));
    // QCalendarWidget paints both weekend days red of its own accord, so Saturday has to be set
    // back explicitly.
    QVERIFY(calendar->weekdayTextFormat(Qt::Saturday).foreground().color() != QColor(Qt::red));
    QCOMPARE(popup->palette().color(QPalette::Window), popup->palette().color(QPalette::Button));
    QCOMPARE(calendar->palette().color(QPalette::Base), popup->palette().color(QPalette::Button));
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("dateEditTitle"))->text(), title);

    // Sent to whatever has the focus, which was checked to lie inside the calendar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QCOMPARE(host.edit->text(), before);
}

void tst_DateEdit::calendarStepButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<QString>("title");

    QTest::newRow("previousYear") << "previousYear" << QDate(2023, 5, 31) << "Maio 2023";
    // April has no 31st, so stepping back from 31/05/2024 selects the last day, the 30th. June
    // behaves alike, while steps of a year keep the 31st of May.
    QTest::newRow("previousMonth") << "previousMonth" << QDate(2024, 4, 30) << "Abril 2024";
    QTest::newRow("nextMonth") << "nextMonth" << QDate(2024, 6, 30) << "Junho 2024";
    QTest::newRow("nextYear") << "nextYear" << QDate(2025, 5, 31) << "Maio 2025";
}

void tst_DateEdit::calendarStepButtons()
{
    QFETCH(QString, button);
    QFETCH(QDate, selected);
    QFETCH(QString, title);

    Host host;
    host.edit->setText(QStringLiteral("31/05/2024"));
    QVERIFY(host.show());
    QSignalSpy spy(host.edit, &TDateEdit::change);
    // Opened by the method itself, with neither key nor button, which is a third way in.
    host.edit->showCalendar();
    QWidget *popup = host.popup();
    // The object names of the step buttons are the values in the first column, so renaming a
    // button means changing the table.
    QTest::mouseClick(popup->findChild<QToolButton *>(button), Qt::LeftButton);
    QCOMPARE(host.calendar()->selectedDate(), selected);
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("dateEditTitle"))->text(), title);
    QVERIFY(popup->isVisible());
    QCOMPARE(spy.count(), 0); // stepping takes nothing yet
    // The click on a step button must not take the focus away, or the arrow keys and Return would
    // no longer reach the calendar.
    QVERIFY(calendarHasFocus(host.calendar()));
}

void tst_DateEdit::calendarTakesClickedDay()
{
    Host host;
    QSignalSpy spy(host.edit, &TDateEdit::change);
    QVERIFY(host.show());
    host.tabIn();
    QTest::mouseClick(host.button(), Qt::LeftButton);
    QWidget *popup = host.popup();
    QVERIFY(popup && popup->isVisible());
    // The calendar opened on 10/03/2025. A year back is 10/03/2024, and two months on is
    // 10/05/2024, the page on which day 15 is clicked.
    QTest::mouseClick(popup->findChild<QToolButton *>(QStringLiteral("previousYear")), Qt::LeftButton);
    QTest::mouseClick(popup->findChild<QToolButton *>(QStringLiteral("nextMonth")), Qt::LeftButton);
    QTest::mouseClick(popup->findChild<QToolButton *>(QStringLiteral("nextMonth")), Qt::LeftButton);
    clickDay(host.calendar(), 15);

    QVERIFY(!popup->isVisible());
    QCOMPARE(host.edit->text(), QStringLiteral("15/05/2024"));
    QCOMPARE(host.edit->date(), may15);
    // The steps before the click raise nothing, so taking the day is the only change.
    QCOMPARE(spy.count(), 1);
}

void tst_DateEdit::calendarKeys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");

    QTestEventList rightEnter;
    rightEnter.addKeyClick(Qt::Key_Right);
    rightEnter.addKeyClick(Qt::Key_Return);
    QTestEventList enter;
    // Key_Enter is the one on the keypad and Key_Return the main one. Both have to take the
    // selected day.
    enter.addKeyClick(Qt::Key_Enter);
    QTestEventList rightEscape;
    rightEscape.addKeyClick(Qt::Key_Right);
    rightEscape.addKeyClick(Qt::Key_Escape);

    QTest::newRow("Right, Return takes 16/05/2024") << "15/05/2024" << rightEnter << "16/05/2024";
    QTest::newRow("Enter takes today") << "" << enter << "10/03/2025";
    QTest::newRow("Enter on the same date changes nothing") << "15/05/2024" << enter << "15/05/2024";
    // The selected day equals the date already held, so the text keeps its two-digit year and is
    // not rewritten as 2024.
    QTest::newRow("Enter on the date of 15/05/24__ keeps the text") << "15/05/24" << enter << "15/05/24  ";
    QTest::newRow("Right, Esc changes nothing") << "15/05/2024" << rightEscape << "15/05/2024";
}

void tst_DateEdit::calendarKeys()
{
    QFETCH(QString, start);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);

    Host host;
    host.edit->setText(start);
    QVERIFY(host.show());
    host.tabIn();
    const QString before = host.edit->text();
    QSignalSpy spy(host.edit, &TDateEdit::change);
    QTest::keyClick(host.edit->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    QWidget *popup = host.popup();
    QVERIFY(popup && popup->isVisible());
    // The focus widget is worked out once, so the whole list goes to that one, even after a key
    // has closed the popup.
    keys.simulate(QApplication::focusWidget());

    QVERIFY(!popup->isVisible());
    QCOMPARE(host.edit->text(), text);
    QCOMPARE(spy.count(), text == before ? 0 : 1);
    // Focus may come back only after further events have been handled, so this waits for it
    // instead of comparing once.
    QTRY_COMPARE(QApplication::focusWidget(), host.edit->lineEdit());
}

void tst_DateEdit::calendarPlacement_data()
{
    QTest::addColumn<bool>("roomBelow");
    QTest::newRow("room below") << true;
    QTest::newRow("no room below") << false;
}

void tst_DateEdit::calendarPlacement()
{
    QFETCH(bool, roomBelow);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Host host;
    // The window is 110 high and the editor ends about 60 below its top. Placed 100 above the
    // lower edge, this leaves around 40 pixels under the editor, too few for a calendar.
    QVERIFY(host.show(roomBelow ? screen.topLeft() + QPoint(20, 20) : QPoint(20, screen.bottom() - 100)));
    host.edit->showCalendar();
    QWidget *popup = host.popup();
    QVERIFY(popup->isVisible());
    // Taken in global coordinates to match the popup, whose geometry as a window of its own is
    // global too.
    const QRect editor(host.edit->mapToGlobal(QPoint(0, 0)), host.edit->size());
    const QRect dropped = popup->geometry();
    QVERIFY(screen.contains(dropped));
    QCOMPARE(dropped.left(), editor.left());
    // QRect::bottom() is the last row inside the rectangle, so one row further is the first free
    // one. The popup has to touch the editor without covering it, below or, lacking room, above.
    if (roomBelow)
        QCOMPARE(dropped.top(), editor.bottom() + 1);
    else
        QCOMPARE(dropped.bottom(), editor.top() - 1);
}

// Creates a full QApplication, since the tests depend on real windows, focus and popups.
QTEST_MAIN(tst_DateEdit)
#include "tst_dateedit.moc"
