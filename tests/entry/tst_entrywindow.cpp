/*
 * Checks the entry window of class TForm2 as a user meets it: its place, size and controls, the
 * order of focus, what the fields accept by typing and by pasting, and when VALOR raises its exit
 * signal. A new window and a new message capture are made before each test and dropped after it,
 * so no test sees text, focus or boxes left by another. The _data functions fill tables whose row
 * names are often the object name of the control under test, and the test looks that control up by
 * the row's name. Keys go to whichever widget holds the focus, so the window has to be active
 * before a test starts, and the tests that activate another window bring this one back before they
 * look at the focus. One list of names gives the tab order, and the neighbours of a field are
 * worked out from it.
 */
#include "messagecapture.h"
#include "rtl/regional.h"
#include "unit2.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// The full Tab cycle, starting at the control that has the focus when the window opens. The tests
// compute neighbours and whole rounds from positions in this list, so a control added to the
// window's tab order has to be added here at the same place.
const QStringList kTabOrder = {"numero",   "cidade", "estado", "vencimento", "emissor",  "cnpj",
                               "emitente", "cpf",    "VALOR",  "extenso",    "endereco", "BitBtn1"};

// Finds a control by object name, or gives null when nothing bears it. The form is compared first
// because findChild() looks only below the object it is called on and would not return the form
// itself.
QWidget *control(QWidget *form, const QString &name)
{
    return name == form->objectName() ? form : form->findChild<QWidget *>(name);
}

// The control of the tab order that holds the focus (the date editor through its inner edit).
QString focusedControl()
{
    // Climbs from the focused widget to the first ancestor named in kTabOrder. With no focus at
    // all, or a focus outside those controls, the climb ends at null and the result is "(none)",
    // which shows up readably in a failed comparison.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (kTabOrder.contains(w->objectName()))
            return w->objectName();
    }
    return QStringLiteral("(none)");
}

// Sends the key to the widget focused at the moment of the call, so a run of calls follows the
// focus as each key moves it.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

// Qt Test calls init() and cleanup() around each row of a data table too, not just around each
// function, so a row may change the window freely.
class tst_EntryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowStartState();
    void wholeOnTheScreen();
    void controls_data();
    void controls();
    void creationOrder_data();
    void creationOrder();
    void fonts_data();
    void fonts();
    void printButton_data();
    void printButton();

    void tabCycle();
    void backtabCycle();
    void selectionOnEntry_data();
    void selectionOnEntry();
    void fieldsTakeAnyText_data();
    void fieldsTakeAnyText();
    void singleLineFields_data();
    void singleLineFields();
    void pasteAtTheLimit_data();
    void pasteAtTheLimit();
    void addressLines();
    void calendarButtonNamed();
    void addressPastes_data();
    void addressPastes();
    void addressWrapsWithoutBreaks();

    void exitRaisedByFocusMove_data();
    void exitRaisedByFocusMove();
    void exitNotRaised_data();
    void exitNotRaised();
    void exitRaisedByClickThatActivates();

private:
    std::unique_ptr<TForm2> m_form;
    std::unique_ptr<MessageCapture> m_boxes; // leaving VALOR may show one
};

void tst_EntryWindow::initTestCase()
{
    // Set once, before the first window is built, so that the results do not depend on the locale
    // of the machine running the tests.
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR"))));
}

void tst_EntryWindow::init()
{
    // The capture is made before the window and, in cleanup(), dropped after it, so it is there
    // for the window's whole life, construction and destruction included.
    m_boxes = std::make_unique<MessageCapture>();
    m_form = std::make_unique<TForm2>();
    // The print action opens a preview; these tests only watch the button's click.
    QObject::disconnect(m_form->BitBtn1, &QPushButton::clicked, m_form.get(), nullptr);
    m_form->show();
    // QApplication::focusWidget() is null while no window of the program is active, so the tests
    // that press keys or read the focus cannot start before this.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void tst_EntryWindow::cleanup()
{
    // The window goes first: a box shown while it is being torn down still meets the capture.
    m_form.reset();
    m_boxes.reset();
}

void tst_EntryWindow::windowStartState()
{
    TForm2 &form = *m_form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Emissão Nota Promissória"));
    // The place is the outer window's, where the screen has room for it; the size is the
    // client area's, below the menu bar, in logical pixels at any scale.
    const QRect room = form.screen()->availableGeometry();
    // With a frame 529 wide the right column is x = 900 (372 + 529 - 1), so a screen 800 pixels
    // wide skips this check. The whole frame has to fit, title bar and borders included.
    if (room.contains(QRect(QPoint(372, 161), form.frameGeometry().size())))
        QCOMPARE(form.pos(), QPoint(372, 161));
    QCOMPARE(form.clientSize(), QSize(529, 513));
    QVERIFY(form.menuBar());
    QCOMPARE(form.clientOrigin(), QPoint(0, form.menuBar()->height()));
    // On a screen too small for it the client area scrolls (a bar takes room beside it).
    if (!form.scrolls())
        QCOMPARE(form.width(), 529);
    // The bar spans the window's full width and ends exactly where the client area begins.
    QCOMPARE(form.menuBar()->geometry(), QRect(0, 0, form.width(), form.clientOrigin().y()));
    // The visible children together cover the window exactly: no strip is left bare beside or
    // below them, and none of them sticks out.
    QCOMPARE(form.childrenRect(), QRect(QPoint(0, 0), form.size()));
    // Asking for another size leaves the client area as laid out.
    form.resize(700, 600);
    QCOMPARE(form.clientSize(), QSize(529, 513));

    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    // The window's background has the colour of a button's face.
    QCOMPARE(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
    QCOMPARE(focusedControl(), QStringLiteral("numero"));
    // Labels and frames must refuse the focus, or a click on one would take it from the field
    // being edited.
    for (QWidget *w : form.findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(w) || qobject_cast<QGroupBox *>(w))
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }
}

void tst_EntryWindow::wholeOnTheScreen()
{
    TForm2 &form = *m_form;
    const QRect room = form.screen()->availableGeometry();
    // Gives an empty string when the whole frame lies on the screen, else a description for the
    // failure message. It reads the frame anew at each call, so it serves again after the window
    // has moved.
    const auto whole = [&] {
        const QRect frame = form.frameGeometry();
        return room.contains(frame) ? QString()
                                    : QStringLiteral("window at %1,%2 %3x%4 on %5x%6")
                                          .arg(frame.x())
                                          .arg(frame.y())
                                          .arg(frame.width())
                                          .arg(frame.height())
                                          .arg(room.width())
                                          .arg(room.height());
    };
    QVERIFY2(whole().isEmpty(), qPrintable(whole()));
    // Taller or wider than the screen, its client area scrolls; the print button is on it.
    const QSize laidOut = form.clientSize() + QSize(0, form.clientOrigin().y());
    // laidOut counts the client area and the menu bar but not the window manager's frame, hence
    // the slack of 20 and 40. With a menu bar 22 high it is 535 high: on a room 560 high neither
    // check on scrolling applies, as 535 + 40 is more than 560 but 535 is not.
    if (laidOut.width() + 20 <= room.width() && laidOut.height() + 40 <= room.height())
        QVERIFY(!form.scrolls());
    if (laidOut.height() > room.height())
        QVERIFY(form.scrolls());
    // Global coordinates are used because the button may sit inside a scrolled area, where its own
    // position says nothing about the screen.
    const QRect button(form.BitBtn1->mapToGlobal(QPoint(0, 0)), form.BitBtn1->size());
    QVERIFY(room.contains(button));
    // Started off the screen's right edge, it comes back whole.
    form.move(room.right() - 100, room.top() + 10);
    // A window 529 wide placed there reaches 428 pixels past the right edge. Hiding and showing it
    // makes the window go through its showing again, and the result is polled below because a
    // window manager may move it some time after it is exposed.
    form.hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY2(whole().isEmpty(), qPrintable(whole()));
}

// The stored layout, one row for each control: class, parent, place within the parent and the text
// shown at start. The row's name is the control's object name.
void tst_EntryWindow::controls_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // A row given no text expects the control to start empty. For labels only left and top are
    // compared with the table, since controls() takes their size from the font in use.
    const auto row = [](const char *name, const char *className, const char *parent, int left, int top,
                        int width, int height, const QString &text = {}) {
        QTest::newRow(name) << QString::fromLatin1(className) << QString::fromLatin1(parent)
                            << QRect(left, top, width, height) << text;
    };
    row("GroupBox1", "TGroupBox", "Form2", 0, 0, 529, 513);
    row("Label1", "TLabel", "GroupBox1", 16, 16, 210, 29, "Nota Promissória:");
    row("numero", "TEdit", "GroupBox1", 232, 12, 121, 36);
    row("GroupBox2", "TGroupBox", "GroupBox1", 16, 56, 497, 97);
    row("Label2", "TLabel", "GroupBox2", 2, 42, 86, 16, "Vencimento:");
    row("Label3", "TLabel", "GroupBox2", 200, 24, 55, 16, "Cidade:");
    row("Label4", "TLabel", "GroupBox2", 201, 59, 54, 16, "Estado:");
    row("cidade", "TEdit", "GroupBox2", 264, 24, 225, 22, "Inhumas");
    row("estado", "TEdit", "GroupBox2", 264, 56, 225, 22, "Goiás");
    // No text is given for the date editor: controls() checks instead that its date is null.
    row("vencimento", "TDateEdit", "GroupBox2", 88, 40, 105, 21);
    row("GroupBox3", "TGroupBox", "GroupBox1", 16, 232, 497, 97);
    row("Label5", "TLabel", "GroupBox3", 14, 19, 65, 16, "Emitente:");
    row("Label6", "TLabel", "GroupBox3", 9, 51, 72, 16, "Cpf / Cnpj:");
    row("emitente", "TEdit", "GroupBox3", 88, 16, 401, 22);
    row("cpf", "TEdit", "GroupBox3", 88, 48, 401, 22);
    row("GroupBox4", "TGroupBox", "GroupBox1", 16, 329, 497, 88);
    row("Label7", "TLabel", "GroupBox4", 38, 19, 42, 16, "Valor:");
    row("Label8", "TLabel", "GroupBox4", 20, 48, 60, 16, "Extenso:");
    row("extenso", "TEdit", "GroupBox4", 88, 48, 401, 22);
    row("VALOR", "TMaskEdit", "GroupBox4", 88, 16, 401, 22);
    row("GroupBox5", "TGroupBox", "GroupBox1", 16, 419, 497, 89, "Endereço:");
    row("endereco", "TMemo", "GroupBox5", 16, 21, 465, 52);
    row("BitBtn1", "TBitBtn", "GroupBox1", 368, 12, 145, 37, "Imprimir...");
    row("GroupBox6", "TGroupBox", "GroupBox1", 16, 154, 497, 81);
    row("Label9", "TLabel", "GroupBox6", 14, 19, 61, 16, "Emissor:");
    row("Label10", "TLabel", "GroupBox6", 37, 51, 36, 16, "Cnpj:");
    row("emissor", "TEdit", "GroupBox6", 88, 16, 401, 22);
    row("cnpj", "TEdit", "GroupBox6", 88, 48, 401, 22);
}

void tst_EntryWindow::controls()
{
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    QWidget *w = control(m_form.get(), QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // The name comes from the meta-object, so it is the exact class: a plain QLineEdit where a
    // TEdit belongs fails here, though a cast to QLineEdit would accept both.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    // On a small screen the outer frame's parent is the scrolled client area and not the form.
    // Both cases count as "Form2", the name used in the table.
    QWidget *parent = w->parentWidget() == m_form->clientArea() ? m_form.get() : w->parentWidget();
    QCOMPARE(parent->objectName(), parentName);
    QVERIFY(w->isVisible());

    // Places are the client area's: below the menu bar for the window's own controls.
    const QPoint origin = w->parentWidget() == m_form.get() ? m_form->clientOrigin() : QPoint();
    // Stays empty for a kind of control that has no branch below, which then matches a row without
    // text.
    QString shown;
    if (auto *label = qobject_cast<TLabel *>(w)) {
        // Labels size themselves to their text in whatever font stands in.
        QCOMPARE(w->pos() - origin, geometry.topLeft());
        // The size must be the label's own hint for its text, so a caption is neither cut nor
        // padded, whatever its width is with the font found.
        QCOMPARE(w->size(), label->sizeHint());
        shown = label->text();
    } else {
        // Only a direct child of the form has an origin other than zero. With a menu bar 22 high
        // the outer frame sits at (0, 22) in the window and is compared as (0, 0).
        QCOMPARE(w->geometry().translated(-origin), geometry);
        // One cast on a base class serves several kinds: TEdit and TMaskEdit are both read as
        // QLineEdit. The date editor leaves the text empty and is checked by its date.
        if (auto *box = qobject_cast<QGroupBox *>(w))
            shown = box->title();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            shown = edit->text();
        else if (auto *memo = qobject_cast<TMemo *>(w))
            shown = memo->text();
        else if (auto *button = qobject_cast<QPushButton *>(w))
            shown = button->text();
        else if (auto *dates = qobject_cast<TDateEdit *>(w))
            QVERIFY(dates->date().isNull());
    }
    QCOMPARE(shown, text);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        QVERIFY(!edit->isReadOnly());
}

// The children of each frame in the order they were added to it. This differs from the order on
// the screen: GroupBox6 comes last although it lies between GroupBox2 and GroupBox3 (its top is
// 154, theirs 56 and 232).
void tst_EntryWindow::creationOrder_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::newRow("Form2") << QStringList{"GroupBox1"};
    QTest::newRow("GroupBox1") << QStringList{"Label1",    "numero",    "GroupBox2", "GroupBox3",
                                              "GroupBox4", "GroupBox5", "BitBtn1",   "GroupBox6"};
    QTest::newRow("GroupBox2") << QStringList{"Label2", "Label3", "Label4", "cidade", "estado", "vencimento"};
    QTest::newRow("GroupBox3") << QStringList{"Label5", "Label6", "emitente", "cpf"};
    QTest::newRow("GroupBox4") << QStringList{"Label7", "Label8", "extenso", "VALOR"};
    QTest::newRow("GroupBox5") << QStringList{"endereco"};
    QTest::newRow("GroupBox6") << QStringList{"Label9", "Label10", "emissor", "cnpj"};
}

void tst_EntryWindow::creationOrder()
{
    QFETCH(QStringList, children);
    QStringList created;
    QWidget *parent = control(m_form.get(), QString::fromLatin1(QTest::currentDataTag()));
    // The outer frame hangs from the client area, which may be a widget of its own inside the
    // form.
    if (parent == m_form.get())
        parent = m_form->clientArea();
    // children() keeps the order of insertion, but raising or lowering a widget changes that order
    // too. Objects that are not widgets and the menu bar are left out, as they are not part of the
    // stored layout.
    for (QObject *child : parent->children()) {
        if (child->isWidgetType() && !qobject_cast<QMenuBar *>(child))
            created.append(child->objectName());
    }
    QCOMPARE(created, children);
}

void tst_EntryWindow::fonts_data()
{
    // The size is the pixel height of the font, and red tells whether the text colour is pure red.
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("red");
    for (const char *name : {"Form2", "GroupBox1"})
        QTest::newRow(name) << 11 << false << false;
    QTest::newRow("Label1") << 24 << true << true;
    QTest::newRow("numero") << 24 << true << false;
    QTest::newRow("BitBtn1") << 16 << true << true;
    for (const char *name :
         {"GroupBox2", "GroupBox3", "GroupBox4", "GroupBox5", "GroupBox6", "Label2", "Label5", "Label10",
          "cidade", "vencimento", "emitente", "VALOR", "extenso", "endereco", "cnpj"})
        QTest::newRow(name) << 13 << true << false;
}

void tst_EntryWindow::fonts()
{
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, red);
    QWidget *w = control(m_form.get(), QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    const QFontInfo font(w->font());
    QCOMPARE(font.pixelSize(), pixels); // a real font of that height, whichever family stands in
    QCOMPARE(font.bold(), bold);
    // A push button draws its caption in ButtonText, a label in WindowText, so the role depends on
    // the kind of control.
    const QPalette::ColorRole role =
        qobject_cast<QPushButton *>(w) ? QPalette::ButtonText : QPalette::WindowText;
    // Compares two truths, so it works both ways: a control marked false fails when its colour is
    // pure red, and one marked true fails on any other colour.
    QCOMPARE(w->palette().color(role) == QColor(Qt::red), red);
}

void tst_EntryWindow::printButton_data()
{
    // Key 0 stands for a mouse click, and printButton() branches on it.
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("mouse click") << 0;
}

void tst_EntryWindow::printButton()
{
    QFETCH(int, key);
    TBitBtn *button = m_form->BitBtn1;
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
    QVERIFY(button->icon().isNull());

    // init() cut only the connection from the button to the form, so the spy still receives each
    // click.
    QSignalSpy clicks(button, &QPushButton::clicked);
    if (key) {
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key(key));
    } else {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(clicks.count(), 1);
    // Enter elsewhere does not press it: it is not the default button.
    m_form->cidade->setFocus();
    // The count staying at 1 covers the first press and this one together: Return in a field adds
    // no click.
    QTest::keyClick(m_form->cidade, Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
}

// Starts on numero and presses Tab twelve times, once for each name in the list. The names visited
// run from cidade to BitBtn1 and then numero again, which shows that the cycle closes.
void tst_EntryWindow::tabCycle()
{
    QCOMPARE(focusedControl(), QStringLiteral("numero"));
    QStringList visited;
    for (int i = 0; i < kTabOrder.size(); ++i) {
        pressKey(Qt::Key_Tab);
        visited.append(focusedControl());
    }
    QCOMPARE(visited, kTabOrder.mid(1) + QStringList{"numero"});
}

void tst_EntryWindow::backtabCycle()
{
    QStringList visited;
    for (int i = 0; i < kTabOrder.size(); ++i) {
        // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so both are sent. The
        // first step from numero wraps to BitBtn1 and the twelfth ends on numero, which is the
        // list reversed.
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        visited.append(focusedControl());
    }
    QStringList expected = kTabOrder;
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(visited, expected);
}

void tst_EntryWindow::selectionOnEntry_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("next");
    for (const char *name :
         {"numero", "cidade", "estado", "emissor", "cnpj", "emitente", "cpf", "VALOR", "extenso"}) {
        // The previous control wraps around: for numero, at 0, it is (0 + 12 - 1) % 12 = 11,
        // BitBtn1. The next needs no wrap because the last field listed here, extenso at 9, still
        // has endereco after it; adding BitBtn1 to the loop would run past the end.
        const qsizetype i = kTabOrder.indexOf(QLatin1String(name));
        QTest::newRow(name) << kTabOrder.at((i + kTabOrder.size() - 1) % kTabOrder.size())
                            << kTabOrder.at(i + 1);
    }
}

void tst_EntryWindow::selectionOnEntry()
{
    QFETCH(QString, previous);
    QFETCH(QString, next);
    auto *edit =
        qobject_cast<QLineEdit *>(control(m_form.get(), QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(edit);
    edit->setText(QStringLiteral("Rua das Flores 12"));

    // The field is entered from the control before it by Tab and then from the one after it by
    // Shift+Tab, and either way all of its text must be selected, ready to be typed over.
    control(m_form.get(), previous)->setFocus();
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), edit->text());

    control(m_form.get(), next)->setFocus();
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), edit->text());

    // Entered by the mouse, the caret goes where the click is.
    m_form->numero == edit ? m_form->cidade->setFocus() : m_form->numero->setFocus();
    // The focus was moved to another field first, so that it is this click that brings it in. The
    // point is 2 pixels from the left edge at mid height.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(!edit->hasSelectedText());
}

// The same mix of letters, signs and digits goes into each field, those for amounts and
// registration numbers included: none of them filters what is typed.
void tst_EntryWindow::fieldsTakeAnyText_data()
{
    QTest::addColumn<QString>("typed");
    const QString any = QStringLiteral("R$ 1.2a;#/-_x");
    for (const char *name :
         {"numero", "cidade", "estado", "emissor", "cnpj", "emitente", "cpf", "VALOR", "extenso"})
        QTest::newRow(name) << any;
    QTest::newRow("endereco") << any;
}

void tst_EntryWindow::fieldsTakeAnyText()
{
    QFETCH(QString, typed);
    QWidget *w = control(m_form.get(), QString::fromLatin1(QTest::currentDataTag()));
    w->setFocus();
    // Some fields start with a text, as cidade does with "Inhumas", so they are emptied by keys
    // before typing.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, typed);
    const auto textOf = [w] {
        if (auto *memo = qobject_cast<TMemo *>(w))
            return memo->text();
        return qobject_cast<QLineEdit *>(w)->text();
    };
    QCOMPARE(textOf(), typed);

    // Every field, the address too, holds 2,000 characters, and says so when a paste is cut
    // (a text set is cut silently, a character typed at the limit not taken).
    const QString longText(40000, u'x');
    // The message expected below names 2000, so a change of this constant has to go together with
    // that text.
    const QString kept(forms::kMaxFieldLength, u'x');
    auto *edit = qobject_cast<QLineEdit *>(w);
    auto *memo = qobject_cast<TMemo *>(w);
    // No box may come from this call: the count of 1 expected further down belongs to the paste
    // alone.
    memo ? memo->setText(longText) : edit->setText(longText);
    QCOMPARE(textOf(), kept);
    // With everything selected the paste replaces the full text. The message counts the 40000
    // characters pasted, not what the field held before.
    memo ? memo->selectAll() : edit->selectAll();
    QGuiApplication::clipboard()->setText(longText);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(textOf(), kept);
    // Polled, because the box may appear only after the key press has been handled.
    QTRY_COMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->onlyText(),
             QStringLiteral("O texto colado tinha 40000 caracteres; o campo guarda só os "
                            "primeiros 2000."));
    if (memo) {
        // The caret goes to the end with nothing selected, since a letter typed over a selection
        // would replace it and be accepted.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Y);
        QCOMPARE(textOf(), kept);
        // Gives a late box time to appear before the count is compared again.
        QTest::qWait(20);
        QCOMPARE(m_boxes->count(), 1);
        return;
    }
    // The argument false moves the caret without marking text, for the same reason as in the memo.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Y);
    QCOMPARE(textOf(), kept);
    QTest::qWait(20);
    QCOMPARE(m_boxes->count(), 1);
}

void tst_EntryWindow::singleLineFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("holds");
    QTest::addColumn<int>("caret");
    // CR LF together become one blank, and a lone CR, LF, tab or NEL one blank each, while the
    // controls 01 and 7F vanish without a trace. Hence "S/A", the two controls, NEL and "!" give
    // "S/A !".
    const QString pasted = QStringLiteral("Comercial\r\nAraújo\tLtda\nME\rS/A\x01\x7f\u0085!");
    const QString oneLine = QStringLiteral("Comercial Araújo Ltda ME S/A !");
    for (const char *field : {"emissor", "VALOR", "numero"}) {
        // A paste leaves the caret after the text, at 30 here. Setting the text leaves it at 0, so
        // a long text shows from its beginning.
        QTest::addRow("%s pasted", field) << field << "paste" << pasted << oneLine << int(oneLine.size());
        QTest::addRow("%s set", field) << field << "set" << pasted << oneLine << 0;
    }
    // From "abcd" with the caret at 2, the tab becomes a blank, the 1 stays and the control goes:
    // two characters come in and the caret ends at 4.
    QTest::newRow("emissor, inserted between")
        << "emissor"
        << "insert" << QStringLiteral("\t1\x02") << QStringLiteral("ab 1cd") << 4;
    // Every other line break of Unicode, as a word processor or a web page copies it.
    const QString breaks = QStringLiteral("Loja\u2028Central\u2029Ltda\u000bME\u000cS/A\u0085Filial");
    // Here each separator turns into one blank, so no two words run together.
    const QString blanks = QStringLiteral("Loja Central Ltda ME S/A Filial");
    QTest::newRow("emitente pasted with line and paragraph separators, VT, FF, NEL")
        << "emitente"
        << "paste" << breaks << blanks << int(blanks.size());
    QTest::newRow("cidade set with line and paragraph separators, VT, FF, NEL")
        << "cidade"
        << "set" << breaks << blanks << 0;
    // Embeddings, overrides, isolates and marks of direction: what shows and prints reads in
    // the order the register keeps.
    const QString directions =
        QStringLiteral("\u202ELoja\u202A \u202BCentral\u202C\u202D \u2066Ltda\u2067\u2068\u2069 \u200EME\u200F\u061C");
    // Unlike line breaks, controls of direction are removed without a blank in their place. The
    // three blanks left are those already in the text.
    const QString logical = QStringLiteral("Loja Central Ltda ME");
    QTest::newRow("emissor pasted with controls of direction")
        << "emissor"
        << "paste" << directions << logical << int(logical.size());
    QTest::newRow("emitente set with controls of direction") << "emitente"
                                                              << "set" << directions << logical << 0;
}

// What a single-line field shows is what it holds (and what prints): one line.
void tst_EntryWindow::singleLineFields()
{
    QFETCH(QString, field);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, holds);
    QFETCH(int, caret);
    auto *edit = qobject_cast<TEdit *>(control(m_form.get(), field));
    QVERIFY(edit);
    edit->setFocus();
    // The fields pasted into start empty, so what they hold afterwards is the pasted text alone.
    if (how == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("set")) {
        edit->setText(text);
    } else {
        QTest::keyClicks(edit, QStringLiteral("abcd"));
        // Placing the caret also clears any selection, which insert() would otherwise replace.
        edit->setCursorPosition(2);
        edit->insert(text);
    }
    QCOMPARE(edit->text(), holds);
    // The shown text equals the held one, so no mask character or substitute glyph stands in for
    // anything.
    QCOMPARE(edit->displayText(), holds);
    QCOMPARE(edit->cursorPosition(), caret);
}

void tst_EntryWindow::pasteAtTheLimit_data()
{
    // The two rows lie on either side of the limit. Both leave 2,000 characters in the field, so
    // only the message tells them apart.
    QTest::addColumn<int>("pasted");
    QTest::addColumn<QString>("told");
    QTest::newRow("2,000 characters: kept whole, nothing said") << 2000 << QString();
    QTest::newRow("2,001 characters: cut to 2,000, and said")
        << 2001
        << QStringLiteral("O texto colado tinha 2001 caracteres; o campo guarda só os primeiros 2000.");
}

// A single-line field holds at most 2,000 characters: a longer paste is cut, and a message
// says so.
void tst_EntryWindow::pasteAtTheLimit()
{
    QFETCH(int, pasted);
    QFETCH(QString, told);
    TEdit *edit = m_form->emissor;
    edit->setFocus();
    QGuiApplication::clipboard()->setText(QString(pasted, u'x'));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString(2000, u'x'));
    // That no box came can only be seen by waiting a little: a polling comparison with 0 would
    // pass at once, before a late box could show.
    if (told.isEmpty()) {
        QTest::qWait(20);
        QCOMPARE(m_boxes->count(), 0);
    } else {
        QTRY_COMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->onlyText(), told);
    }
}

void tst_EntryWindow::addressLines()
{
    TMemo *memo = m_form->endereco;
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("Rua 7, n. 12"));
    // Return and the keypad's Enter both start a new line, and text() gives each break as CR LF.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("Centro"));
    QTest::keyClick(memo, Qt::Key_Enter);
    QTest::keyClicks(memo, QStringLiteral("75400-000"));
    QCOMPARE(memo->text(), QStringLiteral("Rua 7, n. 12\r\nCentro\r\n75400-000"));

    // Tab and Shift+Tab leave the memo instead of typing into it; the text is compared again
    // afterwards to show that no tab character came in.
    pressKey(Qt::Key_Tab);
    QCOMPARE(focusedControl(), QStringLiteral("BitBtn1"));
    memo->setFocus();
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusedControl(), QStringLiteral("extenso"));
    QCOMPARE(memo->text(), QStringLiteral("Rua 7, n. 12\r\nCentro\r\n75400-000"));

    // CR LF counts as one break, a lone CR or LF as one each, so four lines come out, all joined
    // by CR LF.
    memo->setText(QStringLiteral("a\r\nb\rc\nd"));
    QCOMPARE(memo->text(), QStringLiteral("a\r\nb\r\nc\r\nd"));
    // Pasted, every line break keeps its line; a tab is one blank, other controls go.
    memo->clear();
    // The same separators that a single-line field turns into blanks are kept here as line breaks.
    // The tab becomes a blank and the final control is dropped.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("Rua\t7\u2028Centro\u2029Quadra 2\u000bLote 4\u000cGoiás\u0085GO\x01"));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->text(), QStringLiteral("Rua 7\r\nCentro\r\nQuadra 2\r\nLote 4\r\nGoiás\r\nGO"));
    memo->setText(QStringLiteral("Rua\t7\u2029Centro"));
    QCOMPARE(memo->text(), QStringLiteral("Rua 7\r\nCentro"));
    memo->clear();
    QCOMPARE(memo->text(), QString());
}

// The fields are named by their labels (checked through AT-SPI in e2e_access); the due
// date's calendar button, no Tab stop, is named too.
void tst_EntryWindow::calendarButtonNamed()
{
    // The button is a child made inside the date editor, so it is reached by its object name and
    // not through a member of the form.
    auto *button = m_form->vencimento->findChild<QToolButton *>(QStringLiteral("dateEditButton"));
    QVERIFY(button);
    QAccessibleInterface *named = QAccessible::queryAccessibleInterface(button);
    QVERIFY(named);
    QCOMPARE(named->text(QAccessible::Name), QStringLiteral("Calendário"));
    // The inner edit is what takes the focus in the date editor, so it is the one that has to
    // carry the label's text as its name.
    QCOMPARE(QAccessible::queryAccessibleInterface(m_form->vencimento->lineEdit())->text(QAccessible::Name),
             QStringLiteral("Vencimento:"));
}

void tst_EntryWindow::addressPastes_data()
{
    // The kind holds the format and, after a colon, the content: "text:" and "html:" are followed
    // by what to paste, and the other two have fixed contents.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("holds");
    QTest::addColumn<int>("boxes");
    const QString most = QString(forms::kMaxFieldLength, u'x');
    QTest::newRow("text with controls of direction: the logical order")
        << "text:\u202ERua\u202C \u2067Sete\u2069\u200F\nCentro\u061C" << "Rua Sete\r\nCentro" << 0;
    QTest::newRow("HTML only: its text") << "html:<b>Rua</b> <i>Sete</i>"
                                         << "Rua Sete" << 0;
    QTest::newRow("an image only: nothing") << "image"
                                            << "" << 0;
    QTest::newRow("no format of text: nothing") << "other"
                                                << "" << 0;
    QTest::newRow("2,000 characters: all") << "text:" + most << most << 0;
    // The one character too many is a y after 2,000 times x, so a cut at the wrong end would show
    // in the result.
    QTest::newRow("2,001 characters: the first 2,000, said") << "text:" + most + "y" << most << 1;
}

// Whatever the clipboard holds, a paste into the address takes its text, up to the most a
// field holds, and says when it cut.
void tst_EntryWindow::addressPastes()
{
    QFETCH(QString, kind);
    QFETCH(QString, holds);
    QFETCH(int, boxes);
    // Not deleted here: the clipboard takes ownership of the data in setMimeData().
    auto *data = new QMimeData;
    // Both prefixes are five characters long, hence mid(5).
    if (kind.startsWith(u"text:"))
        data->setText(kind.mid(5));
    else if (kind.startsWith(u"html:"))
        data->setHtml(kind.mid(5));
    else if (kind == u"image")
        data->setImageData(QImage(4, 4, QImage::Format_RGB32));
    else
        data->setData(QStringLiteral("application/x-other"), "x");
    QGuiApplication::clipboard()->setMimeData(data);
    TMemo *memo = m_form->endereco;
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->text(), holds);
    QTRY_COMPARE(m_boxes->count(), boxes);
    // Full, the memo takes no typed character.
    if (holds.size() == forms::kMaxFieldLength) {
        // A line break counts towards the limit like a letter, so Return is refused by a full memo
        // too.
        QTest::keyClicks(memo, QStringLiteral("z"));
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->text(), holds);
    }
}

void tst_EntryWindow::addressWrapsWithoutBreaks()
{
    TMemo *memo = m_form->endereco;
    memo->setFocus();
    const QString line =
        QStringLiteral("Avenida Bernardo Sayao, quadra 15, lote 4, Setor Central, proximo a praca");
    QTest::keyClicks(memo, line);
    QCOMPARE(memo->text(), line);
    // Counts the lines laid out within the first block. The text compared above holds no CR LF, so
    // the wrapping is only in the drawing and never reaches the stored address.
    QVERIFY(memo->document()->firstBlock().layout()->lineCount() > 1);
    QVERIFY(!memo->verticalScrollBar()->isVisible());
    QVERIFY(!memo->horizontalScrollBar()->isVisible());
    // A maximum of 0 means there is nothing to the right to scroll to, which a hidden bar alone
    // would not prove.
    QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
}

void tst_EntryWindow::exitRaisedByFocusMove_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("target");
    QTest::newRow("Tab") << "Tab"
                         << "extenso";
    QTest::newRow("Shift+Tab") << "Shift+Tab"
                               << "cpf";
    QTest::newRow("click on the print button") << "click"
                                               << "BitBtn1";
    QTest::newRow("click on another field") << "click"
                                            << "numero";
}

// Both handlers write into one list, so it records the order of the exit and the click as well as
// their number. The exit entry also notes the focus at that moment, which shows that the signal
// comes when the new control already has it.
void tst_EntryWindow::exitRaisedByFocusMove()
{
    QFETCH(QString, how);
    QFETCH(QString, target);
    QStringList events;
    connect(m_form->VALOR, &TEdit::exit, this,
            [&] { events.append(QStringLiteral("exit ") + focusedControl()); });
    connect(m_form->BitBtn1, &QPushButton::clicked, this, [&] { events.append(QStringLiteral("click")); });

    m_form->VALOR->setFocus();
    QCOMPARE(focusedControl(), QStringLiteral("VALOR"));
    if (how == QLatin1String("Tab"))
        pressKey(Qt::Key_Tab);
    else if (how == QLatin1String("Shift+Tab"))
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::mouseClick(control(m_form.get(), target), Qt::LeftButton);

    // For the print button this gives "exit BitBtn1" and then "click": the press moves the focus,
    // and the click follows at the release. Work done on leaving the field is therefore finished
    // before the button acts.
    QStringList expected{QStringLiteral("exit ") + target};
    if (target == QLatin1String("BitBtn1"))
        expected.append(QStringLiteral("click"));
    QCOMPARE(events, expected);
    QCOMPARE(focusedControl(), target);
}

void tst_EntryWindow::exitNotRaised_data()
{
    QTest::addColumn<QString>("interruption");
    QTest::newRow("another window activated") << "window";
    QTest::newRow("message box opened and closed") << "box";
    QTest::newRow("focus set inside the field") << "self";
    QTest::newRow("a menu opened by Alt+N and closed by Esc") << "menu";
}

// VALOR keeps its place as the window's current control through each interruption, so none of them
// may count as leaving it.
void tst_EntryWindow::exitNotRaised()
{
    QFETCH(QString, interruption);
    QSignalSpy exits(m_form->VALOR, &TEdit::exit);
    m_form->VALOR->setFocus();

    if (interruption == QLatin1String("window")) {
        QWidget other;
        other.setGeometry(10, 10, 100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        m_form->activateWindow();
        // The window must be active again before the checks at the end, since focusedControl()
        // gives "(none)" while it is not.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    } else if (interruption == QLatin1String("box")) {
        bool wasActive = false;
        QMessageBox box(QMessageBox::Critical, QStringLiteral("t"), QStringLiteral("m"), QMessageBox::Ok);
        // exec() blocks, so the box is closed from a timer that fires inside its own event loop.
        // The outcome is kept in wasActive and verified after exec() returns, since a QVERIFY
        // inside the lambda would leave only the lambda.
        QTimer::singleShot(0, &box, [&] {
            wasActive = QTest::qWaitForWindowActive(&box);
            box.accept();
        });
        box.exec();
        QVERIFY(wasActive);
        // The window manager gives the activation back to the window.
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    } else if (interruption == QLatin1String("menu")) {
        pressKey(Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        // Checked while the menu is still open, so an exit raised by opening it is not mistaken
        // for one raised by closing it.
        QCOMPARE(exits.count(), 0);
        // Sent to the popup itself, because the focus widget need not be the menu.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        pressKey(Qt::Key_Escape); // the menu bar gives the focus back
    } else {
        // Setting the focus on the field that already has it must change nothing, whatever reason
        // is given.
        m_form->VALOR->setFocus(Qt::MouseFocusReason);
    }
    QCOMPARE(focusedControl(), QStringLiteral("VALOR"));
    QCOMPARE(exits.count(), 0);

    // The field still raises it when really left.
    pressKey(Qt::Key_Tab);
    QCOMPARE(exits.count(), 1);
}

// The window inactive, a press on the print button, then the activation: the field is
// still the window's current control, and the click leaves it.
void tst_EntryWindow::exitRaisedByClickThatActivates()
{
    QStringList events;
    connect(m_form->VALOR, &TEdit::exit, this, [&] { events.append(QStringLiteral("exit")); });
    connect(m_form->BitBtn1, &QPushButton::clicked, this, [&] { events.append(QStringLiteral("click")); });
    m_form->VALOR->setFocus();

    // Stays open until the end of the function, so it is activateWindow() below, not the closing
    // of this window, that brings the form back.
    QWidget other;
    other.setGeometry(10, 10, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // QTest delivers the press straight to the button although its window is inactive. Press and
    // release are sent apart so that the activation falls between them.
    QTest::mousePress(m_form->BitBtn1, Qt::LeftButton);
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QTest::mouseRelease(m_form->BitBtn1, Qt::LeftButton);

    // The whole list is compared: one exit, then one click. A second exit raised by the activation
    // would fail here.
    const QStringList expected{QStringLiteral("exit"), QStringLiteral("click")};
    QCOMPARE(events, expected);
}

// Supplies main() with an application object and runs the test functions. The moc output is
// included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(tst_EntryWindow)
#include "tst_entrywindow.moc"
