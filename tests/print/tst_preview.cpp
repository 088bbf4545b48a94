// The preview window: how Preview() opens, waits and returns, and the window's own functions.
// Only the presses of its print button print, on a private queue of their own ("preview").
#include "pdftext.h"
#include "messagecapture.h"
#include "printsupport.h"
#include "report/preview.h"
#include "rtl/dates.h"
#include "rtl/regional.h"
#include "samplenote.h"
#include "unit1.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTest>
#include <QStyleHints>
#include <QThread>
#include <QToolButton>

#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Runs `action` once when the preview window is first shown: before its page is generated.
class OnPreviewShown : public QObject
{
public:
    // The filter goes on the application because the window does not exist yet when a test creates
    // this object. The object has to stay alive until the window is shown; its destruction takes
    // the filter away with it.
    explicit OnPreviewShown(std::function<void(report::TPreviewWindow &)> action)
        : m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_action) {
            // The action is taken out of the member before it is called, so a Show event that the
            // action itself causes, as a nested Preview() could, finds the member empty and does
            // not run it twice. Other widgets fail the cast and leave the action waiting for the
            // preview window.
            if (auto *window = qobject_cast<report::TPreviewWindow *>(watched))
                std::exchange(m_action, nullptr)(*window);
        }
        // The event is only watched: false lets the window handle its own Show as usual.
        return false;
    }

private:
    std::function<void(report::TPreviewWindow &)> m_action;
};

// Where the top edge of the (first) page is in the view, in pixels from the view's top.
int pageTopInView(QPrintPreviewWidget &preview)
{
    auto *view = preview.findChild<QGraphicsView *>();
    // Starts beyond any real coordinate, so that the first item without a parent replaces it.
    // Children are skipped, and of several top-level items the uppermost counts.
    qreal top = 1e9;
    for (QGraphicsItem *item : view->scene()->items())
        if (!item->parentItem())
            top = std::min(top, item->sceneBoundingRect().top());
    // The mapping takes in zoom and scroll position: 0 is a page flush with the view's top, and a
    // negative value means its top edge is scrolled out above.
    return view->mapFromScene(QPointF(0, top)).y();
}

} // namespace

class tst_Preview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensMaximizedAndWaitsUntilClosed();
    void closing_data();
    void closing();
    void closingBeforeThePageIsGeneratedCancels();
    void previewRequestsWhileOpenReturnAtOnce();
    void offersZoomPagesAndKeys_data();
    void offersZoomPagesAndKeys();
    void savesThePageAsPdf();
    void showsTheFrameWhenZoomedOut();
    void savingAPdfThatCannotBeWritten_data();
    void savingAPdfThatCannotBeWritten();
    void destroyingTheReportEndsThePreview();
    void secondPressTimedFromTheFirst_data();
    void secondPressTimedFromTheFirst();

private:
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<MessageCapture> m_messages;
    // Counts the AfterPrint signals of the current form's report. cleanup() insists on 0, so a
    // test that prints has to check the count and set it back itself.
    int m_afterPrint = 0;
};

void tst_Preview::init()
{
    samplenote::useSampleEnvironment();
    m_form = std::make_unique<TForm1>();
    samplenote::fill(*m_form);
    m_messages = std::make_unique<MessageCapture>();
    m_afterPrint = 0;
    // Each test has a new form and so a new report, which is why the connection is made here and
    // not once for the whole class.
    connect(m_form->QuickRep2, &TQuickRep::AfterPrint, this, [this] { ++m_afterPrint; });
}

void tst_Preview::cleanup()
{
    // These checks apply to every test: no preview left open, no message box left unaccounted for,
    // no unexpected print. A test that provokes one of them has to clear it before it ends. A
    // failed check leaves this function early; init() then replaces the old form and capture by
    // assigning new ones.
    QCOMPARE(report::previewWindow(*m_form->QuickRep2), nullptr);
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_afterPrint, 0);
    m_messages.reset();
    m_form.reset();
}

void tst_Preview::opensMaximizedAndWaitsUntilClosed()
{
    TQuickRep &report = *m_form->QuickRep2;
    bool returned = false;
    struct Shown
    {
        // The flags start as the opposite of what is expected below, so the comparisons fail if
        // the window was never shown and the action never ran.
        bool busy = false, generated = true, printEnabled = true, setupEnabled = true;
        QString status;
    } shown;
    OnPreviewShown onShown([&](report::TPreviewWindow &window) {
        shown = {report.isBusy(), window.isGenerated(), previewAction(window, "print")->isEnabled(),
                 previewAction(window, "printerSetup")->isEnabled(),
                 window.findChild<QLabel *>(QStringLiteral("pageStatus"))->text()};
    });
    // A QPointer turns null by itself when the window is destroyed, so the last check can ask
    // whether the window is gone without touching a dangling pointer.
    QPointer<report::TPreviewWindow> opened;
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        opened = &window;
        // `returned` is set only after run() has come back, so false at this point means the page
        // is on view while the call is still waiting.
        QCOMPARE(returned, false);
        QCOMPARE(report.isBusy(), false);
        QCOMPARE(window.windowTitle(), QStringLiteral("Print Preview"));
        // Tested as a bit, since the state of an active window also carries Qt::WindowActive and
        // would not equal WindowMaximized.
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        // The preview waits in a loop of its own but must not block the application's other
        // windows, so it may be neither modal itself nor have a modal widget active.
        QCOMPARE(window.windowModality(), Qt::NonModal);
        QVERIFY(window.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(window.previewWidget()->pageCount(), 1);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("pageStatus"))->text(),
                 QStringLiteral("Page 1 of 1"));
        QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("generationProgress"))->value(), 100);
        QVERIFY(previewAction(window, "print")->isEnabled());
        QVERIFY(previewAction(window, "printerSetup")->isEnabled());
    });
    // The loop inside Preview() keeps serving timers: the call has not returned.
    script.after(200, [&] { QCOMPARE(returned, false); }).close();
    script.run();
    returned = true;

    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
    QCOMPARE(shown.busy, true);
    QCOMPARE(shown.generated, false);
    QCOMPARE(shown.printEnabled, false);
    QCOMPARE(shown.setupEnabled, false);
    QCOMPARE(shown.status, QStringLiteral("Generating page..."));
    // The window and its page images are gone.
    QVERIFY(opened.isNull());
}

void tst_Preview::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close button") << "close button";
    QTest::newRow("window close box") << "window close box";
}

void tst_Preview::closing()
{
    QFETCH(QString, how);
    TQuickRep &report = *m_form->QuickRep2;
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        // Esc reaches the window as the shortcut of its close action, and Qt matches such
        // shortcuts only in the active window. Without this wait the key could be lost.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (how == u"Esc")
            QTest::keyClick(&window, Qt::Key_Escape);
        else if (how == u"close button")
            QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        else
            window.close();
    });
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
}

void tst_Preview::closingBeforeThePageIsGeneratedCancels()
{
    TQuickRep &report = *m_form->QuickRep2;
    // Tells three outcomes apart: -1 means the window was never shown, 0 that it was shown and
    // closed with no page requested, and more than 0 that pages were generated after all. The
    // comparison with 0 at the end therefore proves both the showing and the cancelling.
    int generated = -1;
    QPointer<report::TPreviewWindow> opened;
    OnPreviewShown onShown([&](report::TPreviewWindow &window) {
        opened = &window;
        generated = 0;
        connect(window.previewWidget(), &QPrintPreviewWidget::paintRequested, this, [&] { ++generated; });
        window.close();
    });
    // No steps are added, because the filter above closes the window. What matters is that run()
    // comes back before the script times out.
    PreviewScript script(report, 5000);
    script.run();
    QVERIFY(!script.timedOut());
    QCOMPARE(generated, 0);
    QVERIFY(opened.isNull());
    QCOMPARE(report.isBusy(), false);
}

void tst_Preview::previewRequestsWhileOpenReturnAtOnce()
{
    TQuickRep &report = *m_form->QuickRep2;
    // Adds 1 for each top-level widget that is a preview window. It has to give 1 while the nested
    // requests are made, so no second window was opened, and 0 after the run, so the window was
    // deleted and not just hidden.
    const auto previewWindows = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<report::TPreviewWindow *>(widget) != nullptr;
        return count;
    };
    bool returnedWhileGenerating = false;
    // The nested call is made from inside the Show event, while the outer Preview() is still
    // preparing its page. The flag on the next line is reached only if that call does not start a
    // wait of its own.
    OnPreviewShown onShown([&](report::TPreviewWindow &) {
        report.Preview();
        returnedWhileGenerating = true;
    });
    bool returnedWhileOpen = false;
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        report.Preview();
        returnedWhileOpen = true;
        QCOMPARE(previewWindows(), 1);
        QCOMPARE(report::previewWindow(report), &window);
    });
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(returnedWhileGenerating);
    QVERIFY(returnedWhileOpen);
    QCOMPARE(previewWindows(), 0);
}

void tst_Preview::offersZoomPagesAndKeys_data()
{
    // The action's name also leads to its button: "zoom100" is looked up as the action and
    // "zoom100Button" as the tool button. An empty key sequence is a requirement too, as the
    // action must then have no shortcut. Print and Save take the platform's standard keys.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("zoomToFit") << "zoomToFit"
                               << "Zoom to fit" << QKeySequence();
    QTest::newRow("zoom100") << "zoom100"
                             << "100 %" << QKeySequence();
    QTest::newRow("pageWidth") << "pageWidth"
                               << "Page width" << QKeySequence();
    QTest::newRow("firstPage") << "firstPage"
                               << "First page" << QKeySequence(Qt::Key_Home);
    QTest::newRow("previousPage") << "previousPage"
                                  << "Previous page" << QKeySequence(Qt::Key_PageUp);
    QTest::newRow("nextPage") << "nextPage"
                              << "Next page" << QKeySequence(Qt::Key_PageDown);
    QTest::newRow("lastPage") << "lastPage"
                              << "Last page" << QKeySequence(Qt::Key_End);
    QTest::newRow("printerSetup") << "printerSetup"
                                  << "Printer setup..." << QKeySequence(Qt::ALT | Qt::Key_S);
    QTest::newRow("print") << "print"
                           << "Print" << QKeySequence(QKeySequence::Print);
    QTest::newRow("saveAsPdf") << "saveAsPdf"
                               << "Save as PDF..." << QKeySequence(QKeySequence::Save);
    QTest::newRow("close") << "close"
                           << "Close" << QKeySequence(Qt::Key_Escape);
}

void tst_Preview::offersZoomPagesAndKeys()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QKeySequence, key);
    TQuickRep &report = *m_form->QuickRep2;
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        // The temporary byte array lives to the end of this statement, which is long enough for
        // the lookup; a pointer kept from it would dangle.
        QAction *found = previewAction(window, action.toLatin1().constData());
        QVERIFY(found);
        QCOMPARE(found->text(), text);
        QCOMPARE(found->shortcut(), key);
        auto *button = window.findChild<QToolButton *>(action + QStringLiteral("Button"));
        QVERIFY(button);
        // By keys and to a screen reader: a Tab stop, named by its text.
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        QCOMPARE(button->accessibleName(), text);
        QPrintPreviewWidget *preview = window.previewWidget();
        // The names choose the checks: "zoomToFit", "zoom100" and "pageWidth" go here, and the
        // four names ending in "Page" go to the branch below. Printer setup, print, save and close
        // have only their text, key and button checked.
        if (action.startsWith(u"zoom") || action == u"pageWidth") {
            // Starting from a custom 25 % gives each zoom action something to change. "100 %" ends
            // in CustomZoom as well, so it is the factor going from 0.25 to 1.0 that shows it
            // worked.
            preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
            preview->setZoomFactor(0.25);
            found->trigger();
            const QPrintPreviewWidget::ZoomMode mode = action == u"zoomToFit" ? QPrintPreviewWidget::FitInView
                                                       : action == u"pageWidth"
                                                           ? QPrintPreviewWidget::FitToWidth
                                                           : QPrintPreviewWidget::CustomZoom;
            QCOMPARE(preview->zoomMode(), mode);
            if (action == u"zoom100")
                QCOMPARE(preview->zoomFactor(), 1.0);
            // Zoomed in, it opens on the top of the page, where the note is.
            if (mode != QPrintPreviewWidget::FitInView) {
                const int top = pageTopInView(*preview);
                QVERIFY2(top >= 0 && top <= 30, qPrintable(QString::number(top)));
            }
        } else if (action.endsWith(u"Page")) {
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // Zoomed in and scrolled to the bottom of the page.
            previewAction(window, "pageWidth")->trigger();
            auto *scroll = preview->findChild<QGraphicsView *>()->verticalScrollBar();
            scroll->setValue(scroll->maximum());
            // Makes sure that the page really is scrolled away first. Otherwise the check of the
            // top after Home or Page Up would pass even if the key had done nothing.
            QVERIFY(pageTopInView(*preview) < -100);
            QTest::keySequence(&window, key);
            // The report has one page, so all four keys must stay on page 1. Home and Page Up must
            // also bring back the top of that page, while for Page Down and End the scroll
            // position is left open.
            QCOMPARE(preview->currentPage(), 1);
            if (action == u"firstPage" || action == u"previousPage") {
                const int top = pageTopInView(*preview);
                QVERIFY2(top >= 0 && top <= 30, qPrintable(QString::number(top)));
            }
            QCOMPARE(window.findChild<QLabel *>(QStringLiteral("pageStatus"))->text(),
                     QStringLiteral("Page 1 of 1"));
        }
    });
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
}

void tst_Preview::savesThePageAsPdf()
{
    TQuickRep &report = *m_form->QuickRep2;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Given without a suffix on purpose: the text is read from "note.pdf" below, so saving has to
    // add the ending.
    const QString fileName = dir.filePath(QStringLiteral("note"));
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        // The answer is arranged before the action is triggered, because trigger() does not return
        // until the modal dialog has been closed.
        answerModalDialog([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            // selectFile() leaves the name field alone while it has the focus.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(fileName);
            // accept() is protected in QFileDialog but public in QDialog. Being virtual, it still
            // runs the file dialog's own version, with its handling of the file name.
            static_cast<QDialog *>(dialog)->accept();
        });
        previewAction(window, "saveAsPdf")->trigger();
    });
    script.close();
    script.run();
    QVERIFY(!script.timedOut());

    // Blanks are removed from the extracted text and from the label texts it is searched for, so
    // the spacing in the PDF does not decide the result.
    const QString text = withoutBlanks(pdfText(fileName + QStringLiteral(".pdf")));
    QVERIFY2(!text.isEmpty(), "no text in the saved PDF");
    for (TQRLabel *label :
         {m_form->qrnumero, m_form->Qrvencimento, m_form->Qrvencimento2, m_form->Qrcidade, m_form->qremissor,
          m_form->qrcpf, m_form->qrextenso, m_form->qrcidade2, m_form->qrestado, m_form->qremitente2,
          m_form->QRCPF2, m_form->qrendereco, m_form->qrvalor, m_form->qrestado2})
        QVERIFY2(text.contains(withoutBlanks(label->printedText())), qPrintable(label->objectName()));
    QVERIFY(text.contains(rtl::formatShortDate(samplenote::issueDate(), rtl::regionalSettings())));
    QVERIFY(text.contains(withoutBlanks(QStringLiteral("pagar por esta única via de nota promissória"))));
}

void tst_Preview::showsTheFrameWhenZoomedOut()
{
    TQuickRep &report = *m_form->QuickRep2;
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        QCOMPARE(window.previewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
        // Format_RGB32 makes each pixel opaque, which the exact comparison with qRgb(255, 255,
        // 255) below relies on.
        const QImage shown = window.previewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The sheet is the white area of the view.
        QRect sheet;
        // Unites all pure white pixels into their bounding rectangle. This depends on the view's
        // background around the sheet not being pure white. Without any white pixel the rectangle
        // stays empty and the width check below fails.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == qRgb(255, 255, 255))
                    sheet |= QRect(x, y, 1, 1);
        QVERIFY(sheet.width() > 100);
        QVERIFY2(sheet.width() < 600, "the page should be shown well below 100 %");
        // Pixels per millimetre, from the 210 mm width of A4. A sheet 420 pixels wide gives 2, so
        // the left side of the frame is looked for 20 pixels from the sheet's edge and the right
        // side at 400.
        const double mm = sheet.width() / 210.0;
        // Darkest pixel within two pixels of a point on the band's frame, 10 mm from the edges.
        const auto darkest = [&](double xMm, double yMm, bool vertical) {
            int result = 255;
            const QPoint at(sheet.left() + qRound(xMm * mm), sheet.top() + qRound(yMm * mm));
            for (int d = -2; d <= 2; ++d)
                result = std::min(result, qGray(shown.pixel(at + (vertical ? QPoint(d, 0) : QPoint(0, d)))));
            return result;
        };
        QVERIFY(darkest(10, 80, true) < 192);            // left
        QVERIFY(darkest(200, 80, true) < 192);           // right
        QVERIFY(darkest(150, 10, false) < 192);          // top
        // The frame is 123.56 mm high and starts 10 mm down, so its bottom lies at 133.56 mm; at 2
        // pixels per millimetre that is row 267 of the sheet.
        QVERIFY(darkest(150, 10 + 123.56, false) < 192); // bottom
    });
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
}

void tst_Preview::savingAPdfThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("cause");
    // The folder "missing" is not created, so the file cannot be opened at all. In the other row
    // the folder exists and the failure comes only while writing. The causes are the system's own
    // error texts.
    QTest::newRow("missing folder") << "missing/note.pdf"
                                    << "No such file or directory";
    QTest::newRow("full disk") << "note.pdf"
                               << "File too large";
}

void tst_Preview::savingAPdfThatCannotBeWritten()
{
    QFETCH(QString, where);
    QFETCH(QString, cause);
    TQuickRep &report = *m_form->QuickRep2;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(where);
    const bool fullDisk = QTest::currentDataTag() == QByteArray("full disk");
    // A full disk as the process sees it: writes beyond 4 KiB fail (EFBIG, not a signal).
    rlimit before = {};
    getrlimit(RLIMIT_FSIZE, &before);
    // By default this signal ends the process. With it ignored the write returns an error that the
    // program can report. The old handler is kept and put back after the run.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    bool delivered = false;
    connect(&report, &TQuickRep::Delivered, this, [&] { delivered = true; });
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        answerModalDialog([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(fileName);
            if (fullDisk) {
                // Lowered only now, just before the dialog is accepted, so nothing written earlier
                // is affected. Only the soft limit changes: the process may raise that again up to
                // the hard limit, which it could not do with a lowered hard limit.
                rlimit small = before;
                small.rlim_cur = 4096;
                setrlimit(RLIMIT_FSIZE, &small);
            }
            static_cast<QDialog *>(dialog)->accept();
        });
        previewAction(window, "saveAsPdf")->trigger();
        setrlimit(RLIMIT_FSIZE, &before);
    });
    script.close();
    script.run();
    // Set again outside the script, so the tests that follow have the normal limit whatever the
    // steps did.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousSignal);
    QVERIFY(!script.timedOut());

    QCOMPARE(m_messages->count(), 1);
    // Copied, because the capture is emptied on the next line, and it has to be emptied because
    // cleanup() accepts no message left over.
    const rtl::MessageBoxRequest shown = m_messages->requests().front();
    m_messages->clear();
    QCOMPARE(shown.icon, rtl::MessageIcon::Error);
    QVERIFY2(shown.text.contains(fileName) && shown.text.contains(cause), qPrintable(shown.text));
    QVERIFY(!delivered);
    // Nothing written: neither the file nor a temporary one beside it.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
}

void tst_Preview::destroyingTheReportEndsThePreview()
{
    TQuickRep *report = m_form->QuickRep2;
    QPointer<report::TPreviewWindow> window;
    // The report goes while its preview waits: the preview's session is not the report's to
    // delete, and the call returns.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (report::TPreviewWindow *open = report::previewWindow(*report); open && open->isGenerated()) {
            // The timer stops before the form goes: another timeout would follow `report`, which
            // dangles once the form is destroyed.
            poll.stop();
            window = open;
            m_form.reset();
        }
    });
    // Ends with this test: it refers to the test's own variables.
    QTimer deadline;
    // Without this bound a preview that outlived its report would hang the whole program. Closing
    // the window ends the wait, and the checks after the call can then run.
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [&] {
        if (window)
            window->close();
    });
    deadline.start(10000);
    poll.start(10);
    // The report is destroyed while this call is still running on it, so `report` must not be used
    // after this line.
    report->Preview();
    QVERIFY(!m_form);
    QVERIFY(window.isNull());
    // cleanup() reads the report through the form, so there has to be one again. It can stay
    // unfilled, as only its preview window is asked for.
    m_form = std::make_unique<TForm1>();
}

void tst_Preview::secondPressTimedFromTheFirst_data()
{
    QTest::addColumn<bool>("byKey");     // Enter on the print button, else a click
    QTest::addColumn<int>("apart");      // ms between the presses, by the events' own clock
    QTest::addColumn<bool>("repeated");  // the second press is the key's autorepeat
    QTest::addColumn<bool>("sameMoment"); // the second press comes at the moment of the release
    QTest::addColumn<int>("jobs");
    // The rows follow the platform's own setting. With an interval of 400 ms the second press
    // comes at 350 ms and gives one job, or at 450 ms and gives two. The repeats come at 1200 ms
    // and still give one, because they are not presses of their own.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QTest::newRow("second click within the double-click interval: one note")
        << false << interval - 50 << false << false << 1;
    QTest::newRow("second click beyond the double-click interval: two notes")
        << false << interval + 50 << false << false << 2;
    QTest::newRow("second Enter within the double-click interval: one note")
        << true << interval - 50 << false << false << 1;
    QTest::newRow("second Enter beyond the double-click interval: two notes")
        << true << interval + 50 << false << false << 2;
    QTest::newRow("Enter held, its repeat long after: one note") << true << interval * 3 << true << false << 1;
    QTest::newRow("Enter held, a repeat taken for a press: one note") << true << interval * 3 << false << true << 1;
}

// The first job takes long to hand over and the second click waits meanwhile: when it is
// handled, more than the interval has passed, but it was made when its own time says.
void tst_Preview::secondPressTimedFromTheFirst()
{
    QFETCH(bool, byKey);
    QFETCH(int, apart);
    QFETCH(bool, repeated);
    QFETCH(bool, sameMoment);
    QFETCH(int, jobs);
    TQuickRep &report = *m_form->QuickRep2;
    // The queue keeps the jobs of earlier rows, so only the growth since this point is compared.
    const auto jobsBefore = PrivateCups::jobs(QStringLiteral("preview")).size();
    report.BeforeDelivery = [](const report::Delivery &) {
        QThread::msleep(700); // a slow spooler: nothing is handled meanwhile
        return true;
    };
    // An arbitrary start for the events' clock. The test stamps each event itself, so the distance
    // between the presses is exactly `apart` however long the run takes: with 350 the second press
    // is stamped 1000350.
    ulong stamp = 1000000;
    const auto click = [&](QToolButton *button, ulong at) {
        const QPointF centre = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(centre);
        // Built by hand to control the time stamp. A press lists the left button among those held
        // down and a release no longer does. sendEvent() delivers at once, so the events are
        // handled in just this order.
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, {});
        press.setTimestamp(at);
        QCoreApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, {}, {});
        release.setTimestamp(at + 60);
        QCoreApplication::sendEvent(button, &release);
    };
    // The second press of a held key is its repeat, or a release and a press of one moment
    // (the display's repeat, when the toolkit does not see it as one).
    const auto enter = [&](QToolButton *button, ulong at, bool second) {
        button->setFocus(Qt::TabFocusReason);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, {});
        if (second && sameMoment) {
            release.setTimestamp(at);
            QCoreApplication::sendEvent(button, &release);
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, {}, QString(), second && repeated);
        press.setTimestamp(at);
        QCoreApplication::sendEvent(button, &press);
        if (!second || !(repeated || sameMoment)) {
            release.setTimestamp(at + 60);
            QCoreApplication::sendEvent(button, &release);
        }
    };
    const auto pressPrint = [&](QToolButton *button, ulong at, bool second) {
        byKey ? enter(button, at, second) : click(button, at);
    };
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        pressPrint(window.findChild<QToolButton *>(QStringLiteral("printButton")), stamp, false);
    });
    // The second press is sent only after the first job has been handed over, later in real time
    // than its stamp says. The button is looked up afresh through the report's current window.
    script.when(
        [&] { return m_afterPrint == 1; },
        [&] {
            pressPrint(report::previewWindow(report)->findChild<QToolButton *>(QStringLiteral("printButton")),
                       stamp + ulong(apart), true);
        });
    // An empty step: it leaves time for a job too many to show up before the window closes.
    script.after(300, [] {});
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
    QCOMPARE(m_afterPrint, jobs);
    // Retried for a while, since the scheduler's list may lag behind the signal that the job was
    // handed over.
    QTRY_COMPARE(PrivateCups::jobs(QStringLiteral("preview")).size(), jobsBefore + jobs);
    report.BeforeDelivery = nullptr;
    m_afterPrint = 0;
}

QTEST_MAIN(tst_Preview)
#include "tst_preview.moc"
