#pragma once
// Standard controls of the form library: thin Qt widgets under the old controls' names, so
// a stored layout (.ui) names them and sets their properties; the form's handlers bind to
// their signals with bindEvent (events.h). A font height is stored as in the old layouts,
// negative for a character height in pixels. A group box with ctl3D off draws a plain
// one-pixel frame, and so do the group boxes and edits inside it (they look it up at paint
// time, so the setting may come before or after them).
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace forms {

// Character height in pixels as a negative number; 0 when the font has no pixel size.
int fontHeight(const QWidget *widget);
void setFontHeight(QWidget *widget, int height);

// The text a single-line field holds for `text`: every line break (CR, LF, VT, FF, NEL, the
// line and paragraph separators) and tab becomes one blank (a CR LF pair, one line break, one
// blank), other control characters and the controls of direction (rtl/textcontrols.h) go.
// `position`, an index into `text`, follows to the same place in the result.
QString singleLine(const QString &text, int *position = nullptr);
// The text of a memo for `text`, its lines joined by LF: every line break of singleLine()
// breaks a line (a CR LF pair once), a tab becomes one blank, other control characters and
// the controls of direction go.
QString memoLines(const QString &text);

// False inside a group box whose three-dimensional look is off.
bool ctl3D(const QWidget *widget);
// The flat border of an edit with the three-dimensional look off: one dark pixel, painted
// over the style's frame of `frameWidth` pixels. Call from the widget's paint event.
void paintFlatBorder(QWidget *widget, int frameWidth);

} // namespace forms

class QMenuBar;
class QScrollArea;

// A window: button-face background; its font is inherited by every control. A menu bar
// lies above the client area: the layout's places and size are the client area's. Places
// and sizes are logical pixels (the desktop's scale applies). Shown on a screen too small
// for it, frame included, it takes the screen's free area and its client area scrolls; it
// is placed whole on the screen (forms/screenfit.h).
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
public:
    explicit TForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    int fontHeight() const { return forms::fontHeight(this); }
    void setFontHeight(int height) { forms::setFontHeight(this, height); }

    // Puts `bar` above the client area: the window grows by its height and every control
    // keeps its place in the client area. Call once, after the layout is loaded.
    void setMenuBar(QMenuBar *bar);
    QMenuBar *menuBar() const { return m_menuBar; }
    // The client area's top-left corner in the window, and its size as laid out.
    QPoint clientOrigin() const;
    QSize clientSize() const;
    // The parent of the layout's top controls: the window, or the client area scrolling in it.
    QWidget *clientArea() const;
    bool scrolls() const { return m_scroll != nullptr; }

    // Takes at most `most` (without the frame): the whole layout where it fits, else that
    // much of it, scrolling.
    void fitTo(QSize most);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scrollClientArea();

    QMenuBar *m_menuBar = nullptr;
    QSize m_laidOut;                 // the window as laid out, menu bar included
    QScrollArea *m_scroll = nullptr; // once the screen was too small
    QWidget *m_client = nullptr;     // the client area inside m_scroll
};

class TGroupBox : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool ctl3D READ ctl3D WRITE setCtl3D)
public:
    explicit TGroupBox(QWidget *parent = nullptr);

    int fontHeight() const { return forms::fontHeight(this); }
    void setFontHeight(int height) { forms::setFontHeight(this, height); }
    // Off for this box and everything inside it.
    bool ctl3D() const;
    void setCtl3D(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend bool forms::ctl3D(const QWidget *widget);
    bool m_ctl3D = true;
};

// Plain text, no accelerator; sizes itself to its text.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
public:
    explicit TLabel(QWidget *parent = nullptr);

    int fontHeight() const { return forms::fontHeight(this); }
    void setFontHeight(int height) { forms::setFontHeight(this, height); }
    void setText(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
};

namespace forms {
// The most characters a single-line field holds, as a batch file's field.
constexpr int kMaxFieldLength = 2000;
class SingleLineValidator;
} // namespace forms

// Single-line edit; entered by keyboard, it selects its whole text, also a text set while it
// is being entered so. Its text is always one line (singleLine): what it shows is what it
// holds, at most kMaxFieldLength characters.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
public:
    explicit TEdit(QWidget *parent = nullptr);
    ~TEdit() override;

    int fontHeight() const { return forms::fontHeight(this); }
    void setFontHeight(int height) { forms::setFontHeight(this, height); }
    // The caret goes to the start, so a long text shows its beginning; entered by keyboard
    // and not yet edited, the field selects the new text whole.
    void setText(const QString &text);

signals:
    // The focus moved from this edit to another control of its window. Not raised when the
    // window merely loses activation, another window (a message box) or the window's menu
    // bar takes the focus.
    void exit();
    // A paste or drop of `offered` characters was cut to kMaxFieldLength (raised after the
    // edit, not for setText()).
    void textCut(qsizetype offered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend class forms::SingleLineValidator;
    void cutTo(qsizetype offered);

    QMetaObject::Connection m_focusWatch;
    qsizetype m_length = 0; // of the text before the edit under way
    bool m_setting = false;
    bool m_cutPending = false;
    bool m_entered = false;     // the window's current control: the next move elsewhere leaves it
    bool m_selectOnSet = false; // entered by keyboard, untouched since
};

// Used without a mask: a single-line edit that takes any characters.
class TMaskEdit : public TEdit
{
    Q_OBJECT
public:
    using TEdit::TEdit;
};

// Multi-line edit wrapping at its right edge, without scroll bars; Enter breaks the line,
// Tab leaves it. Its text joins the lines with CR LF; breaks made by wrapping are not in it.
// Pasted, dropped or set, a text keeps its lines (memoLines): a tab in it is one blank.
// A paste (keys, middle click, context menu) takes the clipboard's text, or the text of its
// HTML; a clipboard without either, or without an owner, pastes nothing. It holds at most
// kMaxFieldLength characters, a line break counting one.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);

    QString text() const;
    // Every line break of memoLines() breaks a line.
    void setText(const QString &text);

signals:
    // As TEdit::textCut.
    void textCut(qsizetype offered);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Qt's own paste reads a clipboard without an owner past its end: every paste comes here.
    void pasteFrom(int mode);
    // The room left for a text in place of the selection.
    qsizetype room() const;
};

// Caption only; never the window's default button. Space and Enter click it.
class TBitBtn : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
public:
    explicit TBitBtn(QWidget *parent = nullptr);

    int fontHeight() const { return forms::fontHeight(this); }
    void setFontHeight(int height) { forms::setFontHeight(this, height); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
