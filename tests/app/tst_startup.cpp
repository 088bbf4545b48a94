/*
 * Starts the program's windows inside the test and checks what the user meets first: which forms
 * exist and show, and how error and notice boxes read and where they sit. The first test drives
 * app::startUp and app::shutDown and looks at the globals they set and clear. The exception test
 * goes through forms::bindEvent and reads the box request from MessageCapture, while the last two
 * open real modal boxes. Those block the caller, so a zero timer queued beforehand inspects and
 * closes the box from inside its own event loop. main supplies the forms::TApplication the first
 * test casts to.
 */
#include "forms/application.h"
#include "forms/events.h"
#include "messagecapture.h"
#include "project1.h"
#include "rtl/errors.h"
#include "unit1.h"
#include "unit2.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

// A form with a handler bound the way the windows bind theirs.
class FailingForm : public QObject
{
    Q_OBJECT
public:
    void ButtonClick(QObject *) { rtl::raiseInvalidFloat(QStringLiteral("12.50")); }
};

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void showsOnlyTheEntryWindow();
    void errorBoxText_data();
    void errorBoxText();
    void exceptionFromHandlerReachesTheErrorBox();
    void realErrorBoxHasTitleIconAndOneButton();
    void rangeNoticeCentredOnTheScreen();
};

void tst_Startup::showsOnlyTheEntryWindow()
{
    auto *application = static_cast<forms::TApplication *>(qApp);
    app::startUp(*application);
    QVERIFY(Form2);
    QVERIFY(Form1);
    QCOMPARE(Form2->windowTitle(), QStringLiteral("Emissão Nota Promissória"));
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QVERIFY(!Form1->isVisible());
    // After the first paint: the window icon, PNG at each size the X11 platform sends.
    QTRY_VERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(QApplication::windowIcon().availableSizes(),
             QList<QSize>({{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
    // The menu bar's drop-down menus are windows of their own.
    QList<QWidget *> windows;
    // topLevelWidgets() lists hidden windows too, so the 2 expected below are both forms, and the
    // 1 visible is Form2.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QMenu *>(w))
            windows.append(w);
    }
    QCOMPARE(windows.size(), 2);
    int visible = 0;
    for (QWidget *w : windows)
        visible += w->isVisible();
    QCOMPARE(visible, 1);
    QCOMPARE(rtl::applicationTitle(), QStringLiteral("Emissão de Notas Promissórias"));
    app::shutDown();
    QVERIFY(!Form1);
    QVERIFY(!Form2);
    QVERIFY(VencimentoTexto.isEmpty());
}

void tst_Startup::errorBoxText_data()
{
    // A full stop is added after a letter, a digit or a slash. A text that ends in a full stop,
    // comma, closing parenthesis or blank stays as it is, and so does an empty one.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends in a letter") << "Floating point overflow" << "Floating point overflow.";
    QTest::newRow("ends in a digit") << "code 7" << "code 7.";
    QTest::newRow("ends in a quote") << "'x' is" << "'x' is.";
    QTest::newRow("ends in a full stop") << "Done." << "Done.";
    QTest::newRow("ends in a comma") << "a," << "a,";
    QTest::newRow("ends in a parenthesis") << "(a)" << "(a)";
    QTest::newRow("ends in a blank") << "a " << "a ";
    QTest::newRow("ends in a slash") << "a/" << "a/.";
    QTest::newRow("empty") << "" << "";
}

void tst_Startup::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(rtl::errorBoxText(message), shown);
}

void tst_Startup::exceptionFromHandlerReachesTheErrorBox()
{
    rtl::setApplicationTitle(app::kApplicationTitle);
    MessageCapture capture;
    QPushButton button(QStringLiteral("go"));
    int after = 0;
    FailingForm form;
    forms::bindEvent(&button, &QPushButton::clicked, &form, &FailingForm::ButtonClick);
    // Qt calls slots in the order they were connected, so this one runs after the handler that
    // throws. It reaches 2 after two clicks if the exception is caught inside the bound handler
    // and does not break off the signal.
    QObject::connect(&button, &QPushButton::clicked, [&] { ++after; });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(capture.count(), 1);
    const auto request = capture.requests().front();
    QCOMPARE(request.text, QStringLiteral("'12.50' is not a valid floating point value."));
    QCOMPARE(request.caption, QStringLiteral("Emissão de Notas Promissórias"));
    QCOMPARE(request.icon, rtl::MessageIcon::Error);
    // The program goes on: a second click is shown again.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(capture.count(), 2);
    QCOMPARE(after, 2);
}

void tst_Startup::realErrorBoxHasTitleIconAndOneButton()
{
    rtl::setApplicationTitle(app::kApplicationTitle);
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    // Queued before showErrorBox(), which does not return until the box is answered. The timer
    // fires in the box's event loop, and the click on Ok lets the call return with the captured
    // values filled in.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->buttons().size();
        box->button(QMessageBox::Ok)->click();
    });
    // Should the box not be answered above, it must not keep the test waiting.
    QTimer::singleShot(5000, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    rtl::showErrorBox(QStringLiteral("Floating point overflow"));
    QCOMPARE(text, QStringLiteral("Floating point overflow."));
    QCOMPARE(title, QStringLiteral("Emissão de Notas Promissórias"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
}

void tst_Startup::rangeNoticeCentredOnTheScreen()
{
    // The longest box of the program: the box re-wraps such a text when it is shown.
    const QString notice = QStringLiteral(
        "O valor está fora do intervalo permitido.O número deve ser maior ou igual a zero e menor que "
        "999.999,99. Se não for corrigido o número não será escrito por extenso.");
    QRect shown;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // Read after the box is exposed, when the text has been wrapped and the size is settled;
        // an earlier reading could give another centre.
        shown = box->frameGeometry();
        box->close();
    });
    QTimer::singleShot(5000, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    rtl::showMessage(notice);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // manhattanLength() adds the two offsets, so one pixel across and one down still pass. That
    // leaves room for halving odd sizes.
    QVERIFY2((shown.center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                            .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
}

// Written out because QTEST_MAIN would make a plain QApplication, and the cast of qApp in the
// first test needs a forms::TApplication.
int main(int argc, char **argv)
{
    forms::TApplication application(argc, argv);
    tst_Startup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
