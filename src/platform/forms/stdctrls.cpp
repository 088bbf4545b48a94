#include "stdctrls.h"

#include "screenfit.h"

#include "rtl/textcontrols.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace forms {

namespace {
void substituteFonts()
{
    // The old layouts name "MS Sans Serif"; where it is missing, a sans-serif of the same
    // pixel heights stands in.
    static const bool done = [] {
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
        return true;
    }();
    Q_UNUSED(done);
}
} // namespace

// Over the style's sunken frame of `frameWidth` pixels (and its focus line just inside it):
// a one-pixel line in the window-frame colour, the rest in the edit's background. Painted
// over the style's frame rather than through a style sheet, which would stop the fonts of
// the layout from passing on to the controls inside.
void paintFlatBorder(QWidget *widget, int frameWidth)
{
    QPainter painter(widget);
    const QRect outer = widget->rect().adjusted(0, 0, -1, -1);
    painter.setPen(widget->palette().color(QPalette::WindowText));
    painter.drawRect(outer);
    painter.setPen(widget->palette().color(QPalette::Base));
    for (int i = 1; i < qMax(frameWidth, 2); ++i)
        painter.drawRect(outer.adjusted(i, i, -i, -i));
}

namespace {
// A line break of any kind, or a tab: one blank in a single-line field.
bool breaksLine(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// Control characters and the controls of direction: nothing in a field.
bool dropped(QChar c)
{
    return c.category() == QChar::Other_Control || rtl::isDirectionControl(c);
}

bool singleLineChanges(QChar c)
{
    return breaksLine(c) || dropped(c);
}
} // namespace

QString singleLine(const QString &text, int *position)
{
    QString result;
    result.reserve(text.size());
    const int cursor = position ? *position : -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == cursor)
            *position = int(result.size());
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            if (i + 1 == cursor)
                *position = int(result.size()) + 1;
            result += u' ';
            ++i;
        } else if (breaksLine(c)) {
            result += u' ';
        } else if (!dropped(c)) {
            result += c;
        }
    }
    if (cursor >= text.size())
        *position = int(result.size());
    return result;
}

QString memoLines(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            result += u'\n';
            ++i;
        } else if (c == u'\t') {
            result += u' ';
        } else if (breaksLine(c)) {
            result += u'\n';
        } else if (!dropped(c)) {
            result += c;
        }
    }
    return result;
}

// Keeps a field's text on one line and within kMaxFieldLength, whatever way it arrives
// (typed, pasted, dropped, set).
class SingleLineValidator : public QValidator
{
public:
    explicit SingleLineValidator(TEdit *edit)
        : QValidator(edit)
        , m_edit(edit)
    {
    }

    State validate(QString &input, int &position) const override
    {
        if (std::any_of(input.cbegin(), input.cend(), singleLineChanges))
            input = singleLine(input, &position);
        if (input.size() > kMaxFieldLength) {
            const qsizetype offered = input.size();
            input.truncate(kMaxFieldLength);
            position = std::min(position, kMaxFieldLength);
            m_edit->cutTo(offered);
        }
        return Acceptable;
    }

private:
    TEdit *m_edit;
};

int fontHeight(const QWidget *widget)
{
    const int pixels = widget->font().pixelSize();
    return pixels > 0 ? -pixels : 0;
}

void setFontHeight(QWidget *widget, int height)
{
    substituteFonts();
    QFont font = widget->font();
    font.setPixelSize(qMax(1, qAbs(height)));
    widget->setFont(font);
}

bool ctl3D(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *box = qobject_cast<const TGroupBox *>(w); box && !box->m_ctl3D)
            return false;
    }
    return true;
}

} // namespace forms

TForm::TForm(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    forms::substituteFonts();
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
}

void TForm::setMenuBar(QMenuBar *bar)
{
    Q_ASSERT(!m_menuBar);
    const QSize client = size();
    const int height = bar->sizeHint().height();
    const QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        if (control != bar && !control->isWindow())
            control->move(control->pos() + QPoint(0, height));
    }
    bar->setParent(this);
    bar->setGeometry(0, 0, client.width(), height);
    m_menuBar = bar;
    const QSize window(client.width(), client.height() + height);
    m_laidOut = window;
    if (minimumSize() == maximumSize())
        setFixedSize(window);
    else
        resize(window);
}

bool TForm::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Show) {
        forms::keepWhole(this);
        forms::watchFrame(this);
    }
    return result;
}

void TForm::fitTo(QSize most)
{
    if (!m_laidOut.isValid())
        m_laidOut = size();
    const QSize full = m_laidOut;
    QSize fitted = full.boundedTo(most);
    if (fitted != full) {
        scrollClientArea();
        // A scroll bar along one edge takes room from the other.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
        if (fitted.height() < full.height())
            fitted.setWidth(std::min(most.width(), full.width() + bar));
        if (fitted.width() < full.width())
            fitted.setHeight(std::min(most.height(), full.height() + bar));
    }
    if (minimumSize() == maximumSize())
        setFixedSize(fitted);
    else
        resize(fitted);
}

void TForm::scrollClientArea()
{
    if (m_scroll)
        return;
    QWidget *focus = QApplication::focusWidget();
    const bool hadFocus = focus && isAncestorOf(focus);
    const QPoint origin = clientOrigin();
    const QSize client = m_laidOut - QSize(0, origin.y());
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("clientScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_client = new QWidget;
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setFixedSize(client);
    m_scroll->setWidget(m_client); // inside the window before the controls move: their tab order stays
    const QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        if (control == m_menuBar || control == m_scroll || control->isWindow())
            continue;
        const bool shown = !control->isHidden();
        const QPoint place = control->pos() - origin;
        control->setParent(m_client);
        control->move(place);
        if (shown)
            control->show();
    }
    m_scroll->setGeometry(QRect(origin, size() - QSize(0, origin.y())));
    m_scroll->show();
    // The control that takes the focus comes into view, however it takes it.
    connect(qApp, &QApplication::focusChanged, m_scroll, [this](QWidget *, QWidget *now) {
        if (now && m_client->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 4, 4);
    });
    if (hadFocus)
        focus->setFocus(Qt::OtherFocusReason);
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_menuBar)
        m_menuBar->resize(width(), m_menuBar->height());
    if (m_scroll)
        m_scroll->setGeometry(QRect(clientOrigin(), size() - QSize(0, clientOrigin().y())));
}

QPoint TForm::clientOrigin() const
{
    return m_menuBar ? QPoint(0, m_menuBar->height()) : QPoint();
}

QSize TForm::clientSize() const
{
    if (m_client)
        return m_client->size();
    return size() - QSize(0, clientOrigin().y());
}

QWidget *TForm::clientArea() const
{
    return m_client ? m_client : const_cast<TForm *>(this);
}

TGroupBox::TGroupBox(QWidget *parent)
    : QGroupBox(parent)
{
}

bool TGroupBox::ctl3D() const
{
    return forms::ctl3D(this);
}

void TGroupBox::setCtl3D(bool on)
{
    m_ctl3D = on;
    update();
    for (QWidget *w : findChildren<QWidget *>())
        w->update();
}

void TGroupBox::paintEvent(QPaintEvent *event)
{
    if (ctl3D()) {
        QGroupBox::paintEvent(event);
        return;
    }
    // The frame line runs through the middle of the caption's height, caption or not.
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int top = metrics.height() / 2 - 1;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(0, top, width() - 1, height() - 1 - top);
    if (!title().isEmpty()) {
        const QRect caption(8, 0, metrics.horizontalAdvance(title()), metrics.height());
        painter.fillRect(caption, palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
    }
}

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TLabel::setText(const QString &text)
{
    QLabel::setText(text);
    adjustSize();
}

void TLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The validator holds the length: QLineEdit's own limit would cut a paste silently.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new forms::SingleLineValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_length = text.size(); });
    // Focus moves are seen application-wide: a focus-out event alone cannot tell a move to
    // another control of the window from the window losing activation. The field stays the
    // window's current control while the window is inactive or a box is open, so a click on
    // another control that also activates the window still leaves it.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The menu bar is no control: opening a menu from the keyboard leaves nothing, and
        // the field stays current until the focus goes on from there to a control.
        if (now == this) {
            m_entered = true;
        } else if (m_entered && now && now->window() == window() && !qobject_cast<QMenuBar *>(now)) {
            m_entered = false;
            emit exit();
        }
    });
}

TEdit::~TEdit()
{
    // Focus moves while the widget is torn down must not reach the form's handlers.
    disconnect(m_focusWatch);
}

void TEdit::cutTo(qsizetype offered)
{
    // A typed character at the limit is simply not taken; more cut at once is said.
    if (m_setting || offered - m_length <= 1 || std::exchange(m_cutPending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, offered] {
            m_cutPending = false;
            emit textCut(offered);
        },
        Qt::QueuedConnection);
}

void TEdit::setText(const QString &text)
{
    m_setting = true;
    QLineEdit::setText(text);
    m_setting = false;
    if (m_selectOnSet && hasFocus())
        selectAll();
    else
        setCursorPosition(0);
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    m_selectOnSet = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                    event->reason() == Qt::ShortcutFocusReason;
    QLineEdit::focusInEvent(event);
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    // Losing the focus to another window (a box) or the menu bar keeps the field as it was
    // entered.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason &&
        event->reason() != Qt::MenuBarFocusReason)
        m_selectOnSet = false;
    QLineEdit::focusOutEvent(event);
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    m_selectOnSet = false;
    QLineEdit::keyPressEvent(event);
}

void TEdit::mousePressEvent(QMouseEvent *event)
{
    m_selectOnSet = false;
    QLineEdit::mousePressEvent(event);
}

void TEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (hasFrame() && !forms::ctl3D(this))
        forms::paintFlatBorder(this, style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
}

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

QString TMemo::text() const
{
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    // Shift+Enter breaks a line inside a block.
    return lines.join(QStringLiteral("\r\n")).replace(QChar::LineSeparator, QStringLiteral("\r\n"));
}

bool TMemo::event(QEvent *event)
{
    // The frame is painted on the memo itself, around its viewport.
    const bool result = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint && frameWidth() > 0 && !forms::ctl3D(this))
        forms::paintFlatBorder(this, frameWidth());
    return result;
}

void TMemo::setText(const QString &text)
{
    setPlainText(forms::memoLines(text).left(forms::kMaxFieldLength));
}

qsizetype TMemo::room() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype held = document()->characterCount() - 1;
    return forms::kMaxFieldLength - (held - (cursor.selectionEnd() - cursor.selectionStart()));
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    // At the limit a typed character or line break is not taken.
    const bool adds = !event->text().isEmpty() && (event->text().at(0).isPrint() || event->key() == Qt::Key_Return ||
                                                  event->key() == Qt::Key_Enter);
    if (adds && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && room() <= 0) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        setTextCursor(cursorForPosition(event->position().toPoint()));
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void TMemo::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        pasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

void TMemo::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    // The standard menu's paste goes through Qt's own paste: it is replaced by this memo's.
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            action->disconnect();
            connect(action, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
        }
    }
    menu->exec(event->globalPos());
}

void TMemo::pasteFrom(int mode)
{
    if (isReadOnly())
        return;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Mode(mode)))
        insertFromMimeData(data);
}

bool TMemo::canInsertFromMimeData(const QMimeData *source) const
{
    return source && (source->hasText() || source->hasHtml());
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    QString text = source->hasText() ? source->text() : QString();
    if (text.isEmpty() && source->hasHtml())
        text = QTextDocumentFragment::fromHtml(source->html()).toPlainText();
    if (text.isEmpty())
        return;
    text = forms::memoLines(text);
    const qsizetype offered = text.size();
    const qsizetype fits = std::max<qsizetype>(0, room());
    if (offered > fits)
        text.truncate(fits);
    insertPlainText(text);
    ensureCursorVisible();
    if (offered > fits)
        QMetaObject::invokeMethod(this, [this, offered] { emit textCut(offered); }, Qt::QueuedConnection);
}

TBitBtn::TBitBtn(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void TBitBtn::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
