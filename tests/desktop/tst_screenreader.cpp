// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is given of the entry window, and that the window draws none of it:
// the frames' controls in reading order (the real desktop's tree through AT-SPI is e2e_access),
// and the window pixel for pixel as its stored layout alone draws it, without any accessible
// name or label buddy.
#include "messagecapture.h"
#include "readingorder.h"
#include "rtl/regional.h"
#include "unit2.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <memory>

class tst_ScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void framesInReadingOrder_data();
    void framesInReadingOrder();
    void readingOrder_data();
    void readingOrder();
    void namesDrawNothing_data();
    void namesDrawNothing();

private:
    static QImage picture(QWidget &window, QWidget &client, QWidget &first);

    std::unique_ptr<MessageCapture> m_boxes;
    std::unique_ptr<TForm2> m_form;
};

void tst_ScreenReader::initTestCase()
{
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR"))));
    // A caret that does not blink: two pictures of one window are the same.
    QApplication::setCursorFlashTime(0);
}

void tst_ScreenReader::init()
{
    m_boxes = std::make_unique<MessageCapture>();
    m_form = std::make_unique<TForm2>();
    // Some frames' interfaces made before, as a screen reader already listening would.
    QVERIFY(QAccessible::queryAccessibleInterface(m_form->GroupBox2));
    desktop::readFramesInReadingOrder(*m_form);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void tst_ScreenReader::cleanup()
{
    m_form.reset();
    m_boxes.reset();
}

void tst_ScreenReader::framesInReadingOrder_data()
{
    QTest::addColumn<QStringList>("children");
    // The window's own children are the menu bar and the outer frame, the menu bar first.
    QTest::newRow("Form2") << QStringList{"QMenuBar", "GroupBox1"};
    QTest::newRow("GroupBox1") << QStringList{"Label1",    "numero",    "BitBtn1",   "GroupBox2",
                                              "GroupBox6", "GroupBox3", "GroupBox4", "GroupBox5"};
    // The due date's editor sits between the city's row and the state's.
    QTest::newRow("GroupBox2") << QStringList{"Label3", "cidade", "Label2", "vencimento", "Label4", "estado"};
    QTest::newRow("GroupBox6") << QStringList{"Label9", "emissor", "Label10", "cnpj"};
    QTest::newRow("GroupBox3") << QStringList{"Label5", "emitente", "Label6", "cpf"};
    QTest::newRow("GroupBox4") << QStringList{"Label7", "VALOR", "Label8", "extenso"};
    QTest::newRow("GroupBox5") << QStringList{"endereco"};
}

// Each frame's accessible children in reading order, each of them knowing its place and its
// parent as a reader moving from one to the next asks them; the frame keeps its role and name.
void tst_ScreenReader::framesInReadingOrder()
{
    QFETCH(QStringList, children);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QWidget *parent = name == m_form->objectName() ? m_form.get() : m_form->findChild<QWidget *>(name);
    QVERIFY(parent);
    // On a screen too small for the window its controls sit in a scrolled area.
    if (parent == m_form.get() && m_form->clientArea() != m_form.get())
        children.replace(1, QStringLiteral("clientScroll"));
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(parent);
    QVERIFY(frame);
    QStringList met;
    for (int i = 0; i < frame->childCount(); ++i) {
        QAccessibleInterface *child = frame->child(i);
        QVERIFY(child);
        const QObject *object = child->object();
        met.append(object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                                  : object->objectName());
        QCOMPARE(frame->indexOfChild(child), i);
        QCOMPARE(child->parent(), frame);
    }
    QCOMPARE(met, children);
    if (name.startsWith(QStringLiteral("GroupBox"))) {
        QCOMPARE(frame->role(), QAccessible::Grouping);
        QCOMPARE(frame->text(QAccessible::Name),
                 name == QStringLiteral("GroupBox5") ? QStringLiteral("Endereço:") : QString());
    }
}

void tst_ScreenReader::readingOrder_data()
{
    // Widgets of one parent, each "name x y width height", in the order created.
    QTest::addColumn<QStringList>("created");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("a row made right to left")
        << QStringList{"field 88 16 401 22", "label 14 19 61 16"} << QStringList{"label", "field"};
    QTest::newRow("a label a little above its field's middle, to its left")
        << QStringList{"field 88 10 100 36", "label 10 14 60 16"} << QStringList{"label", "field"};
    QTest::newRow("rows made from the bottom")
        << QStringList{"second 88 48 401 22", "first 88 16 401 22"} << QStringList{"first", "second"};
    // Beside two fields one above the other, one halfway between them: three rows.
    QTest::newRow("a column beside one field")
        << QStringList{"left 88 40 105 21", "upper 264 24 225 22", "lower 264 56 225 22"}
        << QStringList{"upper", "left", "lower"};
    QTest::newRow("one place: as created")
        << QStringList{"one 0 0 10 10", "two 0 0 10 10"} << QStringList{"one", "two"};
}

void tst_ScreenReader::readingOrder()
{
    QFETCH(QStringList, created);
    QFETCH(QStringList, read);
    QWidget parent;
    QList<QWidget *> widgets;
    for (const QString &row : created) {
        const QStringList f = row.split(QLatin1Char(' '));
        auto *w = new QWidget(&parent);
        w->setObjectName(f.at(0));
        w->setGeometry(f.at(1).toInt(), f.at(2).toInt(), f.at(3).toInt(), f.at(4).toInt());
        widgets.append(w);
    }
    QStringList order;
    for (const QWidget *w : desktop::inReadingOrder(widgets))
        order.append(w->objectName());
    QCOMPARE(order, read);
}

// The client area (the outer frame with every control) of a window made active, the focus in
// its first field, its caret shown.
QImage tst_ScreenReader::picture(QWidget &window, QWidget &client, QWidget &first)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return {};
    first.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    return client.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void tst_ScreenReader::namesDrawNothing_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("the stored layout alone") << false;
    // The comparison sees a change: one letter typed differs, where it is typed.
    QTest::newRow("the stored layout, a letter typed") << true;
}

// The entry window as the program builds it (every field named, every label its field's
// buddy, the calendar button named, the frames read in reading order) against a window of the
// stored layout alone, as it is drawn without any of that, pixel for pixel. (Taking names and
// buddies from a built window would prove less: a label keeps its mnemonic once it had a
// buddy.)
void tst_ScreenReader::namesDrawNothing()
{
    QFETCH(bool, typed);
    int named = 0;
    int buddies = 0;
    for (const QWidget *w : m_form->findChildren<QWidget *>()) {
        named += !w->accessibleName().isEmpty();
        if (const auto *label = qobject_cast<const QLabel *>(w))
            buddies += label->buddy() != nullptr;
    }
    // What the plain window lacks: the eleven fields' names and the calendar button's, ten
    // buddies.
    QCOMPARE(named, 12);
    QCOMPARE(buddies, 10);
    const QImage built = picture(*m_form, *m_form->GroupBox1, *m_form->numero);
    QVERIFY(!built.isNull());
    m_form->hide();

    TForm plain;
    Ui::TForm2 layout;
    layout.setupUi(&plain);
    if (typed) {
        picture(plain, *layout.GroupBox1, *layout.numero);
        QTest::keyClick(layout.numero, Qt::Key_1);
    }
    const QImage bare = picture(plain, *layout.GroupBox1, *layout.numero);
    QCOMPARE(bare.size(), built.size());
    int changed = 0;
    QRect where;
    for (int y = 0; y < built.height(); ++y) {
        for (int x = 0; x < built.width(); ++x) {
            if (built.pixel(x, y) != bare.pixel(x, y)) {
                ++changed;
                where |= QRect(x, y, 1, 1);
            }
        }
    }
    const qreal ratio = built.devicePixelRatio();
    const QRect field(layout.numero->mapTo(layout.GroupBox1, QPoint()), layout.numero->size());
    if (typed) {
        QVERIFY(changed > 0);
        QVERIFY2(field.contains((QPointF(where.center()) / ratio).toPoint()),
                 qPrintable(QStringLiteral("the letter showed at %1,%2").arg(where.x()).arg(where.y())));
        return;
    }
    if (changed) {
        built.save(QStringLiteral("namesDrawNothing-built.png"));
        bare.save(QStringLiteral("namesDrawNothing-plain.png"));
    }
    QVERIFY2(changed == 0,
             qPrintable(QStringLiteral("%1 pixels differ within %2,%3 %4x%5 (pictures in the test's folder)")
                            .arg(changed)
                            .arg(where.x())
                            .arg(where.y())
                            .arg(where.width())
                            .arg(where.height())));
}

QTEST_MAIN(tst_ScreenReader)
#include "tst_screenreader.moc"
