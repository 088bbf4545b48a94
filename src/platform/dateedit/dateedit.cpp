/*
 * Provides a date field: a masked line edit with a calendar button inside it and a drop-down month
 * calendar. The text of the line edit is the only place the date is kept; date() parses it on each
 * call, and shortcuts, calendar and setDate() all end by writing text. Key presses pass through
 * eventFilter() first, which handles shortcuts, refuses characters the mask would not take and
 * lets typeDigit() choose where a digit goes. Every change of the text arrives in textChanged(),
 * which emits change() only when the shown text differs from the last one.
 */
#include "dateedit.h"

#include "forms/stdctrls.h"

#include <algorithm>
#include <functional>

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/stdctrls.h"

#include "rtl/clock.h"
#include "rtl/regional.h"

namespace {

// Its width is also the margin kept free of text at the right end of the edit.
constexpr QSize buttonSize(21, 17);

QIcon calendarIcon()
{
    QPixmap pixmap(13, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(0, 1, 13, 11, QColor(64, 64, 64));
    p.fillRect(1, 2, 11, 9, Qt::white);
    p.fillRect(1, 2, 11, 2, QColor(0, 0, 128));
    p.fillRect(3, 0, 1, 3, QColor(64, 64, 64));
    p.fillRect(9, 0, 1, 3, QColor(64, 64, 64));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The last of the four columns of day marks is red.
            const QColor colour = column == 3 ? QColor(Qt::red) : QColor(Qt::black);
            p.fillRect(2 + column * 3, 5 + row * 2, 2, 1, colour);
        }
    }
    // The painter lets go of the pixmap before the icon takes it.
    p.end();
    return QIcon(pixmap);
}

// The line edit of the editor, with the calendar button inside its right end.
class DateLineEdit : public QLineEdit
{
public:
    explicit DateLineEdit(QWidget *parent)
        : QLineEdit(parent)
        , m_button(new QToolButton(this))
    {
        m_button->setObjectName(QStringLiteral("dateEditButton"));
        m_button->setFixedSize(buttonSize);
        m_button->setIcon(calendarIcon());
        m_button->setIconSize(QSize(13, 12));
        // Without a focus policy a click on the button leaves the focus, and with it the caret, in
        // the text.
        m_button->setFocusPolicy(Qt::NoFocus);
        // The button would otherwise inherit the text cursor of the line edit it lies in.
        m_button->setCursor(Qt::ArrowCursor);
        setTextMargins(0, 0, buttonSize.width(), 0);
    }

    QToolButton *button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first, so that the flat border is drawn over its frame.
        QLineEdit::paintEvent(event);
        if (hasFrame() && !forms::ctl3D(this))
            forms::paintFlatBorder(this, style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        // With an input mask QLineEdit only moves the cursor to the first blank; select the
        // whole text, as every single-line field does when entered by keyboard.
        switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            selectAll();
            break;
        default:
            // With the mouse or from code, a partly filled date keeps the caret where it is; an
            // empty one starts at its first position.
            if (!holdsDigits())
                setCursorPosition(0);
            break;
        }
    }

    // A click puts the caret where it lands, but an empty editor fills from its first
    // position.
    void mousePressEvent(QMouseEvent *event) override
    {
        // The base class places the caret at the click, so the correction has to follow it.
        QLineEdit::mousePressEvent(event);
        if (event->button() == Qt::LeftButton && !holdsDigits())
            setCursorPosition(0);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QLineEdit::resizeEvent(event);
        placeButton();
    }

    // A style sheet set later changes the frame without resizing the edit.
    void changeEvent(QEvent *event) override
    {
        QLineEdit::changeEvent(event);
        if (event->type() == QEvent::StyleChange)
            placeButton();
    }

private:
    // The shown text is never empty under an input mask, as blanks and separators remain; only a
    // digit tells that something was entered.
    bool holdsDigits() const
    {
        const QString shown = displayText();
        return std::any_of(shown.cbegin(), shown.cend(), [](QChar c) { return c.isDigit(); });
    }

    void placeButton()
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        // right() is the last pixel inside: with contents ending at 99 the button starts at 99 + 1
        // - 21 = 79 and fills up to 99. In a height of 21 it stands 2 below the top.
        m_button->move(contents.right() + 1 - buttonSize.width(),
                       contents.top() + (contents.height() - buttonSize.height()) / 2);
    }

    QToolButton *m_button;
};

} // namespace

// The drop-down month calendar. It reports the day taken; Esc or a click outside closes it.
class CalendarPopup : public QFrame
{
public:
    // The popup only reports a day through `take`; hiding it after a pick is left to the receiver.
    // `button` is needed just for its place on the screen.
    CalendarPopup(QWidget *owner, QWidget *button, const QLocale &names, std::function<void(QDate)> take)
        : QFrame(owner, Qt::Popup)
        , m_button(button)
        , m_names(names)
        , m_take(std::move(take))
        , m_calendar(new QCalendarWidget(this))
        , m_title(new QLabel(this))
    {
        setObjectName(QStringLiteral("dateEditPopup"));
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setAutoFillBackground(true);
        QPalette face = palette();
        const QColor buttonFace = face.color(QPalette::Button);
        // Popup and calendar draw their backgrounds from different roles, so all three get the
        // button colour.
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase})
            face.setColor(role, buttonFace);
        setPalette(face);

        m_calendar->setObjectName(QStringLiteral("dateEditCalendar"));
        m_calendar->setLocale(names);
        m_calendar->setMinimumDate(QDate(1, 1, 1));
        m_calendar->setMaximumDate(QDate(9999, 12, 31));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        // The bar built below, with its own title and step buttons, takes its place.
        m_calendar->setNavigationBarVisible(false);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
        // Qt draws Saturdays red too; only Sundays are.
        QTextCharFormat sunday;
        sunday.setForeground(QColor(Qt::red));
        m_calendar->setWeekdayTextFormat(Qt::Saturday, QTextCharFormat());
        m_calendar->setWeekdayTextFormat(Qt::Sunday, sunday);

        m_title->setObjectName(QStringLiteral("dateEditTitle"));
        m_title->setAlignment(Qt::AlignCenter);
        QFont bold = m_title->font();
        bold.setBold(true);
        m_title->setFont(bold);

        auto *bar = new QHBoxLayout;
        bar->setSpacing(1);
        // Steps are counted in months, so a year is 12 of them.
        bar->addWidget(stepButton(QStringLiteral("previousYear"), QStringLiteral("«"),
                                  QStringLiteral("Previous year"), -12));
        bar->addWidget(stepButton(QStringLiteral("previousMonth"), QStringLiteral("‹"),
                                  QStringLiteral("Previous month"), -1));
        bar->addWidget(m_title, 1);
        bar->addWidget(
            stepButton(QStringLiteral("nextMonth"), QStringLiteral("›"), QStringLiteral("Next month"), 1));
        bar->addWidget(
            stepButton(QStringLiteral("nextYear"), QStringLiteral("»"), QStringLiteral("Next year"), 12));

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
        layout->addLayout(bar);
        layout->addWidget(m_calendar);

        connect(m_calendar, &QCalendarWidget::currentPageChanged, this,
                [this](int year, int month) { showTitle(year, month); });
        // A double click may raise both signals; the second report then carries the date the
        // editor already has and changes nothing.
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) { m_take(date); });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) { m_take(date); });
    }

    void open(QDate date, const QWidget *anchor)
    {
        m_calendar->setSelectedDate(date);
        // Selecting a date in the month already shown does not signal a page change, so the title
        // is set here as well.
        showTitle(m_calendar->yearShown(), m_calendar->monthShown());
        // The size must be settled before the popup is shown, since the placement below depends on
        // its width and height.
        ensurePolished();
        adjustSize();

        const QRect screen = anchor->screen()->availableGeometry();
        const QPoint corner = anchor->mapToGlobal(QPoint(0, 0));
        int y = corner.y() + anchor->height();
        // Opens above the editor when there is no room below. With the screen's last row at 1079,
        // an editor at 1000 that is 21 high and a popup of 180, 1021 + 180 exceeds 1080, so the
        // popup goes to 1000 - 180 = 820.
        if (y + height() > screen.bottom() + 1)
            y = std::max(screen.top(), corner.y() - height());
        // The inner max() matters for a popup wider than the screen: std::clamp() must not get an
        // upper bound below the lower one.
        const int x =
            std::clamp(corner.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - width()));
        // Client geometry: move() would place a frame that popups do not have.
        setGeometry(QRect(QPoint(x, y), size()));
        m_calendar->setFocus(Qt::PopupFocusReason);
        show();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            // Nothing is reported, so the editor keeps its date.
            hide();
            return;
        }
        QFrame::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A press on the editor's button closes the calendar; replayed there, it would open
        // it again at once.
        const QRect buttonArea(m_button->mapToGlobal(QPoint(0, 0)), m_button->size());
        // Set anew on each press, so that after a press on the button a later press elsewhere is
        // replayed as usual.
        setAttribute(Qt::WA_NoMouseReplay, buttonArea.contains(event->globalPosition().toPoint()));
        QFrame::mousePressEvent(event);
    }

private:
    QToolButton *stepButton(const QString &name, const QString &text, const QString &toolTip, int months)
    {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(text);
        button->setToolTip(toolTip);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Moving the selection also turns the page and keeps the day where the month has it: 31
        // January plus one month is the last day of February. It does not count as a click, so no
        // date is reported.
        connect(button, &QToolButton::clicked, this, [this, months] {
            m_calendar->setSelectedDate(m_calendar->selectedDate().addMonths(months));
        });
        return button;
    }

    void showTitle(int year, int month)
    {
        // Many languages write month names in lower case, so "março" becomes "Março". The test for
        // an empty name guards the access to its first letter.
        QString name = m_names.standaloneMonthName(month, QLocale::LongFormat);
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        m_title->setText(name + u' ' + QString::number(year));
    }

    const QWidget *m_button;
    QLocale m_names;
    std::function<void(QDate)> m_take;
    QCalendarWidget *m_calendar;
    QLabel *m_title;
};

// Format and names are read from the regional settings once, when the editor is made.
TDateEdit::TDateEdit(QWidget *parent)
    : QWidget(parent)
    , m_format(rtl::DateEditFormat::fromSettings(rtl::regionalSettings()))
    , m_names(rtl::regionalSettings().names)
{
    auto *edit = new DateLineEdit(this);
    m_edit = edit;
    m_button = edit->button();
    m_edit->setInputMask(m_format.inputMask());
    m_edit->setText(m_format.emptyTemplate());
    // Remembered before textChanged() is connected, so filling in the empty template does not
    // count as a change.
    m_shownText = m_edit->displayText();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    // setTabOrder() passes over widgets without a focus policy, proxy or not.
    setFocusPolicy(m_edit->focusPolicy());
    setFocusProxy(m_edit);

    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &TDateEdit::textChanged);
    connect(m_button, &QToolButton::clicked, this, &TDateEdit::showCalendar);
}

TDateEdit::~TDateEdit() = default;

QDate TDateEdit::date() const
{
    // An unfinished or impossible entry can give an invalid date, so callers need to test
    // isValid().
    return m_format.read(text(), rtl::today());
}

void TDateEdit::setDate(QDate date)
{
    setText(m_format.format(date));
}

QString TDateEdit::text() const
{
    // Under a mask QLineEdit::text() would leave out the blanks; displayText() keeps every
    // character at its position, on which typeDigit() relies.
    return m_edit->displayText();
}

void TDateEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

void TDateEdit::clear()
{
    setText(m_format.emptyTemplate());
}

QLineEdit *TDateEdit::lineEdit() const
{
    return m_edit;
}

void TDateEdit::setCalendarName(const QString &name)
{
    m_button->setAccessibleName(name);
}

void TDateEdit::showCalendar()
{
    // Made on first use and then kept. The editor is its parent, so the popup does not outlive the
    // `this` captured here.
    if (!m_popup)
        m_popup = new CalendarPopup(this, m_button, m_names, [this](QDate date) { takeFromCalendar(date); });
    // An open calendar is left alone, so that the month being browsed is not reset.
    if (m_popup->isVisible())
        return;
    const QDate current = date();
    m_popup->open(current.isValid() ? current : rtl::today(), this);
}

bool TDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Some platforms mark the arrow keys as keypad keys, so that flag is taken out before the
    // modifiers are compared.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
    if (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier) {
        showCalendar();
        return true;
    }
    // Only the keypad's plus and minus step the day; on the main row a minus may be the date's
    // separator and goes on to the tests below.
    if (keypad && modifiers == Qt::NoModifier &&
        (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
        stepDays(key->key() == Qt::Key_Plus ? 1 : -1);
        return true;
    }
    // Shift still counts as typing, so both "t" and "T" enter today's date, while Ctrl+T goes on
    // to the line edit.
    const bool typing = (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    if (key->key() == Qt::Key_T && typing) {
        setDate(rtl::today());
        return true;
    }
    // QLineEdit blanks the selection before refusing a character that the mask does not take;
    // refuse it without that loss. A separator still moves past the next separator.
    const QString typed = key->text();
    // Backspace and other control characters are not printable and pass through, as do Ctrl
    // combinations. Digits of other scripts are refused like letters.
    if (typing && typed.size() == 1 && typed.front().isPrint() && typed.front() != m_format.separator &&
        typed.front() != u' ' && !(typed.front() >= u'0' && typed.front() <= u'9'))
        return true;
    // When typeDigit() returns false the line edit still has to insert the digit itself, perhaps
    // at a caret that has just been moved.
    if (typing && typed.size() == 1 && typed.front() >= u'0' && typed.front() <= u'9' &&
        typeDigit(typed.front()))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TDateEdit::typeDigit(QChar digit)
{
    // Typed digits fill the positions from the left: a digit never lands behind an unfilled
    // position, wherever a click left the caret.
    const QString pattern = m_format.displayFormat();
    const QString shown = m_edit->displayText();
    const bool selected = m_edit->hasSelectedText();
    const int caret = selected ? m_edit->selectionStart() : m_edit->cursorPosition();
    int first = 0;
    // Finds the first unfilled position before the caret. Letters in the pattern mark the digit
    // positions, so the pattern must match the shown text character for character. With
    // dd/MM/yyyy, only a "1" entered and the caret in the year, it stops at 1, the second digit of
    // the day.
    while (first < caret && first < shown.size() &&
           !(pattern.at(first).isLetter() && shown.at(first) == u' '))
        ++first;
    if (first >= caret || first >= shown.size())
        return false; // at the caret, or over the selection, as QLineEdit types it
    if (!selected) {
        m_edit->setCursorPosition(first);
        return false;
    }
    // The selection blanked and the digit in the first unfilled position, as one change.
    QString text = shown;
    // For "1 /  /2024" with the year selected, typing 5 blanks positions 6 to 9 and puts the 5 at
    // 1, giving "15/  /    " with the caret at 2.
    const int end = std::min<int>(caret + int(m_edit->selectedText().size()), int(text.size()));
    for (int i = caret; i < end; ++i) {
        // Separators inside the selection stay.
        if (pattern.at(i).isLetter())
            text[i] = u' ';
    }
    text[first] = digit;
    // A single setText() lets change() go out once, not once for the blanking and again for the
    // digit.
    m_edit->setText(text);
    m_edit->setCursorPosition(first + 1);
    return true;
}

void TDateEdit::textChanged()
{
    // QLineEdit also signals edits that leave a masked text as it was (Backspace on a blank).
    const QString shown = m_edit->displayText();
    if (shown == m_shownText)
        return;
    // Updated before the signal, so that a receiver that sets the text again is compared with the
    // current one.
    m_shownText = shown;
    emit change();
}

void TDateEdit::takeFromCalendar(QDate date)
{
    m_popup->hide();
    // Picking the day the text already stands for leaves it as typed and emits no change().
    if (date != this->date())
        setDate(date);
}

void TDateEdit::stepDays(int days)
{
    const QDate current = date();
    // Without a valid date the count starts from today, so plus gives tomorrow and minus
    // yesterday.
    setDate((current.isValid() ? current : rtl::today()).addDays(days));
}
