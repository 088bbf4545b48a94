// Printing from the preview onto the queues of a private CUPS scheduler, reading back what
// the scheduler received.
#include "pdftext.h"
#include "messagecapture.h"
#include "printsupport.h"
#include "report/preview.h"
#include "report/printing.h"
#include "report/reportpages.h"
#include "rtl/clock.h"
#include "rtl/errors.h"
#include "rtl/dates.h"
#include "rtl/regional.h"
#include "samplenote.h"
#include "texts.h"
#include "unit1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QStyleHints>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <cups/cups.h>

#include <memory>

namespace {

// The day after the preview was made.
QDate printDate()
{
    return samplenote::issueDate().addDays(1);
}

// Jobs on `queue` newer than the ones seen when created.
class NewJobs
{
public:
    explicit NewJobs(QString queue)
        : m_queue(std::move(queue))
    {
        // Relies on the list being newest first and on job numbers that grow. An empty queue gives
        // 0, below any real job number, so whatever comes later is new. The object must therefore
        // be created before the print it is to observe.
        const QList<PrintJob> jobs = PrivateCups::jobs(m_queue);
        m_newestBefore = jobs.isEmpty() ? 0 : jobs.front().id;
    }
    // Oldest first.
    QList<PrintJob> list() const
    {
        // Asks the scheduler again on each call. With 7 as the newest before and the queue now
        // listing 9, 8, 7, the loop prepends 9 and then 8 and returns 8, 9.
        QList<PrintJob> result;
        for (const PrintJob &job : PrivateCups::jobs(m_queue))
            if (job.id > m_newestBefore)
                result.prepend(job);
        return result;
    }

private:
    QString m_queue;
    int m_newestBefore = 0;
};

// A document of numbered pages; `onPage` runs before a page is drawn.
class NumberedPages : public report::PageSource
{
public:
    explicit NumberedPages(int count)
        : m_count(count)
    {
    }
    int pageCount() const override { return m_count; }
    void drawPage(int index, QPainter &painter, double dpi) override
    {
        // Gets the zero-based index and may be left empty. It runs for each page drawn, for the
        // preview as well as for a print, so a test that wants to count printed pages sets it only
        // after the preview has its pages.
        if (onPage)
            onPage(index);
        QFont font(QStringLiteral("Liberation Sans"));
        // A sixth of an inch, or 12 points, at any resolution: 100 pixels at 600 dpi. The text
        // starts one inch from the left and from the top, and index 0 is written as page 1.
        font.setPixelSize(int(dpi / 6));
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi), QStringLiteral("Folha %1 de %2").arg(index + 1).arg(m_count));
    }
    std::function<void(int)> onPage;

private:
    int m_count;
};

} // namespace

// Sends Ctrl+P to `window` as a key held down repeats it.
extern Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                      const QString &text, bool autorep, ushort count);

class tst_Print : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printsThePageFromTheLabels();
    void printsAnewEachTimeWithTheEditedNumber();
    void printerSetupStoresItsChoices();
    void printerSetupCancelledChangesNothing();
    void printerFaults_data();
    void printerFaults();
    void requestsDuringAJobAreRefused();
    void onePressOneNote_data();
    void onePressOneNote();
    void manyPagesPrintAsOneJob();
    void cancelStopsAManyPageJob();
    void printDocumentWithoutAWindow_data();
    void printDocumentWithoutAWindow();
    void jobsSayTheirPaper_data();
    void jobsSayTheirPaper();
    void printerThatCutsTheFrameIsToldOnce();

private:
    void print(report::TPreviewWindow &window);
    QStringList dataTexts() const;

    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<MessageCapture> m_messages;
    // Stands for the number in the entry form. The report's form reads it through the source set
    // in init(), so a test edits the number by assigning here.
    QString m_number;
    int m_afterPrint = 0;
};

void tst_Print::initTestCase()
{
    // When this function fails, Qt Test runs none of the tests, so nothing is sent to a real
    // printer by mistake. Several tests leave the printer name empty and expect their job on
    // "pdf", which therefore has to be the default queue.
    QVERIFY2(PrivateCups::available(), "needs the private scheduler of the cups fixture");
    QCOMPARE(QString::fromUtf8(cupsGetDefault()), QStringLiteral("pdf"));
}

void tst_Print::init()
{
    samplenote::useSampleEnvironment();
    m_form = std::make_unique<TForm1>();
    samplenote::fill(*m_form);
    m_number = m_form->qrnumero->Caption();
    // The source captures `this` and reads the member when it is asked, not now, so later changes
    // to m_number are seen.
    m_form->setNumberSource([this] { return m_number; });
    m_messages = std::make_unique<MessageCapture>();
    m_afterPrint = 0;
    connect(m_form->QuickRep2, &TQuickRep::AfterPrint, this, [this] { ++m_afterPrint; });
}

void tst_Print::cleanup()
{
    // Message boxes and prints are not checked here, since many tests expect them; each test
    // compares its own counts.
    QCOMPARE(report::previewWindow(*m_form->QuickRep2), nullptr);
    m_messages.reset();
    m_form.reset();
}

// Delivered by the preview's loop, after the action has returned.
void tst_Print::print(report::TPreviewWindow &window)
{
    QAction *print = previewAction(window, "print");
    // A failed check in here leaves only this helper, and the calling test goes on. The missing
    // print then shows up in the caller's own checks or as a script that times out.
    QVERIFY(print->isEnabled());
    print->trigger();
}

QStringList tst_Print::dataTexts() const
{
    QStringList texts;
    for (TQRLabel *label :
         {m_form->qrnumero, m_form->Qrvencimento, m_form->Qrvencimento2, m_form->Qrcidade, m_form->qremissor,
          m_form->qrcpf, m_form->qrextenso, m_form->qrcidade2, m_form->qrestado, m_form->qremitente2,
          m_form->QRCPF2, m_form->qrendereco, m_form->qrvalor, m_form->qrestado2})
        texts.append(label->printedText());
    // The date of the print, not that of the preview, so this list fits only a page printed after
    // the clock was moved to printDate().
    texts.append(rtl::formatShortDate(printDate(), rtl::regionalSettings()));
    return texts;
}

void tst_Print::printsThePageFromTheLabels()
{
    TQuickRep &report = *m_form->QuickRep2;
    // Set after the preview was generated: the print takes the labels as they stand then.
    const QString lateCity = QStringLiteral("Jundiaí");
    // Filled in while AfterPrint is being emitted, when the job is handed over but the progress
    // window is still up and the report still busy. The values are compared after the run, and
    // their defaults would fail if the signal never came.
    struct During
    {
        bool progressShown = false;
        QString caption;
        int percent = -1;
        bool busy = false;
    } during;
    connect(&report, &TQuickRep::AfterPrint, this, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"printingProgress" && widget->isVisible()) {
                during.progressShown = true;
                during.caption = widget->windowTitle();
                during.percent = widget->findChild<QProgressBar *>()->value();
                QVERIFY(widget->windowFlags() & Qt::WindowStaysOnTopHint);
                QVERIFY(widget->findChild<QWidget *>(QStringLiteral("cancelButton")));
            }
        during.busy = report.isBusy();
    });
    NewJobs jobs(QStringLiteral("pdf"));
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        m_form->qrcidade2->setCaption(lateCity);
        // Moved on a day only after the preview was generated. The printed page must then carry
        // the new date and not the issue date, which shows that the page was made anew and not
        // copied from the preview.
        rtl::setClock([] { return printDate(); });
        print(window);
        // Posted, not yet delivered.
        QCOMPARE(m_afterPrint, 0);
    });
    // Runs once the job is done: the preview is still open, its print action can be used again,
    // and no progress window remains, not even a hidden one.
    script.when([&] { return m_afterPrint > 0; },
                [&] {
                    QVERIFY(report::previewWindow(report));
                    QVERIFY(previewAction(*report::previewWindow(report), "print")->isEnabled());
                    for (QWidget *widget : QApplication::topLevelWidgets())
                        QVERIFY(widget->objectName() != u"printingProgress");
                });
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());

    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_afterPrint, 1);
    QVERIFY(during.progressShown);
    QCOMPARE(during.caption, QStringLiteral("Printing progress"));
    QCOMPARE(during.percent, 100);
    QVERIFY(during.busy);
    const QList<PrintJob> printed = jobs.list();
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].copies, 1);
    const QString text = withoutBlanks(PrivateCups::text(printed[0]));
    QVERIFY2(!text.isEmpty(), qPrintable(printed[0].document));
    for (const QString &expected : dataTexts())
        QVERIFY2(text.contains(withoutBlanks(expected)), qPrintable(expected));
    QVERIFY(text.contains(withoutBlanks(lateCity)));
    QVERIFY(!text.contains(rtl::formatShortDate(samplenote::issueDate(), rtl::regionalSettings())));
}

void tst_Print::printsAnewEachTimeWithTheEditedNumber()
{
    TQuickRep &report = *m_form->QuickRep2;
    const QString first = QStringLiteral("4711");
    const QString edited = QStringLiteral("4712");
    // Caption and source agree at first, so the preview is generated with 4711.
    m_form->qrnumero->setCaption(first);
    m_number = first;
    NewJobs jobs(QStringLiteral("pdf"));
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        // Typed into the entry form while the preview is open.
        m_number = edited;
        print(window);
    });
    // The print takes the caption as it stands and the source is read afterwards. The first job
    // therefore still says 4711 although m_number is already 4712; then the caption changes, and
    // the second job says 4712.
    script.when([&] { return m_afterPrint == 1; }, [&] { QCOMPARE(m_form->qrnumero->Caption(), edited); });
    // A deliberate second press, later than a double click.
    script.after(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50,
                [&] {
                    report::TPreviewWindow &window = *report::previewWindow(report);
                    // Ctrl+P is matched as a shortcut of the active window, so the window must
                    // have become active before the key is sent.
                    QVERIFY(QTest::qWaitForWindowActive(&window));
                    QTest::keySequence(&window, QKeySequence::Print);
                });
    script.when([&] { return m_afterPrint == 2; }, [] {});
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());

    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_afterPrint, 2);
    const QList<PrintJob> printed = jobs.list();
    QCOMPARE(printed.size(), 2);
    const QString firstText = PrivateCups::text(printed[0]);
    const QString secondText = PrivateCups::text(printed[1]);
    QVERIFY2(firstText.contains(first) && !firstText.contains(edited), qPrintable(firstText));
    QVERIFY2(secondText.contains(edited) && !secondText.contains(first), qPrintable(secondText));
}

void tst_Print::printerSetupStoresItsChoices()
{
    TQuickRep &report = *m_form->QuickRep2;
    struct Preset
    {
        QString printer;
        int copies = 0;
        bool allPages = false;
    } preset;
    NewJobs jobs(QStringLiteral("pdf"));
    // Arranges the answer first and then opens the dialog, since trigger() returns only when the
    // dialog is closed. The dialog is always accepted here; `choose` reads or changes its fields
    // before that.
    const auto setUp = [&](report::TPreviewWindow &window, std::function<void(QDialog &)> choose) {
        answerModalDialog([choose](QWidget *modal) {
            auto *dialog = qobject_cast<QDialog *>(modal);
            QVERIFY(dialog && dialog->objectName() == u"printerSetupDialog");
            choose(*dialog);
            dialog->accept();
        });
        previewAction(window, "printerSetup")->trigger();
    };

    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        setUp(window, [&](QDialog &dialog) {
            // Read before any field is changed. On the first note these are the defaults: the
            // default queue by its name although none was set, one copy, and all pages.
            preset = {dialog.findChild<QComboBox *>(QStringLiteral("printers"))->currentText(),
                      dialog.findChild<QSpinBox *>(QStringLiteral("copies"))->value(),
                      dialog.findChild<QRadioButton *>(QStringLiteral("printAll"))->isChecked()};
            // Only what a print honours, and a confirm button that does not say "Print".
            QCOMPARE(dialog.findChildren<QComboBox *>().size(), 1);
            // The three are the copies and the two ends of the page range.
            QCOMPARE(dialog.findChildren<QSpinBox *>().size(), 3);
            QCOMPARE(dialog.findChildren<QRadioButton *>().size(), 4);
            for (QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
                QVERIFY2(!button->text().contains(u"Print", Qt::CaseInsensitive), qPrintable(button->text()));
            dialog.findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(2);
            dialog.findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
            dialog.findChild<QSpinBox *>(QStringLiteral("from"))->setValue(1);
            dialog.findChild<QSpinBox *>(QStringLiteral("to"))->setValue(1);
            dialog.findChild<QRadioButton *>(QStringLiteral("landscape"))->setChecked(true);
        });
        // The dialog itself prints nothing.
        QCOMPARE(m_afterPrint, 0);
        // Accepting the dialog only stores the choices. The one job comes from the print action
        // triggered further down.
        QCOMPARE(jobs.list().size(), 0);
        QCOMPARE(report.PrinterSettings.copies, 2);
        // The preview follows the orientation.
        QCOMPARE(window.previewWidget()->orientation(), QPageLayout::Landscape);
        print(window);
    });
    script.when([&] { return m_afterPrint == 1; }, [] {});
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
    QCOMPARE(preset.printer, QStringLiteral("pdf"));
    QCOMPARE(preset.copies, 1);
    QVERIFY(preset.allPages);
    QCOMPARE(report.PrinterSettings.printerName, QStringLiteral("pdf"));
    QCOMPARE(report.PrinterSettings.firstPage, 1);
    QCOMPARE(report.PrinterSettings.lastPage, 1);
    QCOMPARE(report.Orientation, QPageLayout::Landscape);

    // A later note keeps the choices, and the dialog shows them.
    PreviewScript later(report);
    later.onPage([&](report::TPreviewWindow &window) {
        setUp(window, [&](QDialog &dialog) {
            preset = {dialog.findChild<QComboBox *>(QStringLiteral("printers"))->currentText(),
                      dialog.findChild<QSpinBox *>(QStringLiteral("copies"))->value(),
                      dialog.findChild<QRadioButton *>(QStringLiteral("printAll"))->isChecked()};
        });
        print(window);
    });
    later.when([&] { return m_afterPrint == 2; }, [] {});
    later.close();
    later.start();
    report.Preview();
    QVERIFY(!later.timedOut());
    QCOMPARE(preset.printer, QStringLiteral("pdf"));
    QCOMPARE(preset.copies, 2);
    QVERIFY(!preset.allPages);

    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_afterPrint, 2);
    const QList<PrintJob> printed = jobs.list();
    QCOMPARE(printed.size(), 2);
    // The copies are an attribute of the job: two prints of two copies give two jobs, not four.
    QCOMPARE(printed[0].copies, 2);
    QCOMPARE(printed[1].copies, 2);
    QVERIFY(PrivateCups::text(printed[1]).contains(m_form->qrnumero->Caption()));
}

void tst_Print::printerSetupCancelledChangesNothing()
{
    TQuickRep &report = *m_form->QuickRep2;
    // Differs from the default queue, so a cancelled dialog that fell back to the default or kept
    // the newly chosen "pdf" would be noticed.
    report.PrinterSettings.printerName = QStringLiteral("disabled");
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        answerModalDialog([&](QWidget *modal) {
            auto *dialog = qobject_cast<QDialog *>(modal);
            QVERIFY(dialog && dialog->objectName() == u"printerSetupDialog");
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            QVERIFY(printers);
            QCOMPARE(printers->currentText(), QStringLiteral("disabled"));
            dialog->findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(3);
            dialog->findChild<QRadioButton *>(QStringLiteral("landscape"))->setChecked(true);
            printers->setCurrentIndex(printers->findText(QStringLiteral("pdf")));
            dialog->reject();
        });
        previewAction(window, "printerSetup")->trigger();
    });
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
    QCOMPARE(report.PrinterSettings.printerName, QStringLiteral("disabled"));
    QCOMPARE(report.PrinterSettings.copies, 1);
    // Zero for both ends means no range: all pages are printed.
    QCOMPARE(report.PrinterSettings.firstPage, 0);
    QCOMPARE(report.PrinterSettings.lastPage, 0);
    QCOMPARE(report.Orientation, QPageLayout::Portrait);
    QCOMPARE(m_afterPrint, 0);
}

void tst_Print::printerFaults_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("spoolerDown");
    QTest::addColumn<int>("firstPage");
    // The beginning the message must have. Some rows stop at a colon, because the reason after it
    // is not fixed by the test.
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("jobs");
    // A stopped queue takes the job and holds it: the job was handed over, and the user is
    // told where it waits.
    QTest::newRow("disabled queue") << "disabled" << false << 0
                                    << texts::printerStopped.arg(QStringLiteral("disabled")) << 1;
    QTest::newRow("rejecting queue") << "rejecting" << false << 0
                                     << "The printer \"rejecting\" did not accept the print job: " << 0;
    QTest::newRow("vanished printer")
        << "gone" << false << 0 << "The printer \"gone\" is not available." << 0;
    QTest::newRow("spooler down") << "pdf" << true << 0
                                  << "The print spooler cannot be reached for the printer \"pdf\": " << 0;
    QTest::newRow("pages 2 to 3") << "pdf" << false << 2
                                  << "The page range 2 to 3 holds no page of the report." << 0;
}

void tst_Print::printerFaults()
{
    QFETCH(QString, printer);
    QFETCH(bool, spoolerDown);
    QFETCH(int, firstPage);
    QFETCH(QString, box);
    QFETCH(int, jobs);
    TQuickRep &report = *m_form->QuickRep2;
    report.PrinterSettings.printerName = printer;
    report.PrinterSettings.firstPage = firstPage;
    // A first page of 2 gives the range 2 to 3, which a report of one page cannot fill. Zero
    // leaves the range unset.
    report.PrinterSettings.lastPage = firstPage ? firstPage + 1 : 0;
    // A printer that does not exist has no queue to watch. The default queue is watched in its
    // place, to show that the job was not quietly sent there.
    const QString queue = printer == u"gone" ? QStringLiteral("pdf") : printer;
    NewJobs newJobs(queue);
    const QString before = m_form->qrnumero->Caption();
    // Differs from the caption, so the checks below can tell whether the number was taken over.
    // That must happen after a job was handed over and must not happen after a failure.
    m_number = QStringLiteral("999");
    const QByteArray deadServer = PrivateCups::directory().toUtf8() + "/no-such.sock";
    bool stillOpen = false;
    QList<report::Delivery> delivered;
    connect(&report, &TQuickRep::Delivered, this, [&](const report::Delivery &delivery) { delivered.append(delivery); });
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        // Switched over only when the preview is ready. The print is delivered later by the
        // preview's loop, so the dead address has to stay in force until the message box has come.
        if (spoolerDown)
            cupsSetServer(deadServer.constData());
        print(window);
    });
    script.when([&] { return m_messages->count() > 0; },
                [&] {
                    cupsSetServer(nullptr);
                    stillOpen = report::previewWindow(report) != nullptr;
                });
    script.close();
    script.run();
    // Done again here in case the step above was never reached: the job lists read below and in
    // later tests need the real scheduler.
    cupsSetServer(nullptr);
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());

    QVERIFY(stillOpen);
    QCOMPARE(newJobs.list().size(), jobs);
    QCOMPARE(m_messages->count(), 1);
    const rtl::MessageBoxRequest &shown = m_messages->requests().front();
    QVERIFY2(shown.text.startsWith(box), qPrintable(shown.text));
    // A held job counts as printed: the box only informs, AfterPrint and Delivered come once each,
    // and the caption takes the new number. In the other branch none of that may happen, and the
    // box is an error.
    if (jobs) {
        QCOMPARE(shown.icon, rtl::MessageIcon::Information);
        QCOMPARE(m_afterPrint, 1);
        QCOMPARE(m_form->qrnumero->Caption(), m_number);
        const PrintJob job = newJobs.list().front();
        QCOMPARE(job.state, int(IPP_JSTATE_PENDING));
        QVERIFY(!PrivateCups::text(job).isEmpty());
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered[0].jobId, job.id);
        QCOMPARE(delivered[0].printer, printer);
        // A stopped queue would keep this job waiting, so it is removed once it has been checked.
        cupsCancelJob(queue.toUtf8().constData(), job.id);
    } else {
        QCOMPARE(shown.icon, rtl::MessageIcon::Error);
        QVERIFY(!shown.text.contains(u"did not accept") || printer == u"rejecting");
        QCOMPARE(m_afterPrint, 0);
        QCOMPARE(delivered.size(), 0);
        QCOMPARE(m_form->qrnumero->Caption(), before);
    }
}

void tst_Print::requestsDuringAJobAreRefused()
{
    TQuickRep &report = *m_form->QuickRep2;
    NewJobs jobs(QStringLiteral("pdf"));
    struct During
    {
        bool busy = false;
        bool previewReturned = false;
    } during;
    // The progress window comes up while the job is under way; the program then lets pending
    // events through, as the spooler does.
    OnProgressShown onProgress;
    qApp->installEventFilter(&onProgress);
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        onProgress.action = [&](QWidget &progress) {
            during.busy = report.isBusy();
            // Too late for a report without records between which a job could stop.
            QTest::mouseClick(progress.findChild<QPushButton *>(QStringLiteral("cancelButton")),
                              Qt::LeftButton);
            // The button is disabled meanwhile; a request that was posted anyway is refused.
            QVERIFY(!previewAction(window, "print")->isEnabled());
            // Emitting the signal goes past the disabled action and reaches the handler directly,
            // which has to refuse on its own account because a job is running.
            emit window.printRequested();
            report.Preview();
            during.previewReturned = true;
        };
        print(window);
    });
    script.when([&] { return m_afterPrint > 0; }, [] {});
    // Time for a request that was wrongly put off until after the job to produce a second one.
    script.after(300, [] {});
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());

    QVERIFY(during.busy);
    QVERIFY(during.previewReturned);
    QCOMPARE(m_afterPrint, 1);
    QCOMPARE(jobs.list().size(), 1);
    QCOMPARE(m_messages->count(), 0);
}

void tst_Print::onePressOneNote_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("double click") << "double click";
    QTest::newRow("Ctrl+P held down") << "held";
}

void tst_Print::onePressOneNote()
{
    QFETCH(QString, how);
    TQuickRep &report = *m_form->QuickRep2;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    NewJobs jobs(QStringLiteral("pdf"));
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (how == u"double click") {
            QToolButton *button = window.findChild<QToolButton *>(QStringLiteral("printButton"));
            QTest::mouseClick(button, Qt::LeftButton);
            // The last argument delays this click by 60 ms, a typical double click and well inside
            // the interval.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(), 60);
        } else {
            QTest::keySequence(&window, QKeySequence::Print);
        }
    });
    // The key goes on repeating beyond the double-click interval.
    for (int repeat = 1; how == u"held" && repeat <= 4; ++repeat)
        script.after(interval / 2, [&] {
            // Sent through Qt's own shortcut handling with the autorepeat flag set, which
            // QTest::keySequence() offers no way to do.
            qt_sendShortcutOverrideEvent(report::previewWindow(report), 0, Qt::Key_P, Qt::ControlModifier,
                                         QStringLiteral("p"), true, 1);
        });
    script.after(200, [&] { QCOMPARE(m_afterPrint, 1); });
    // A deliberate press later on prints anew.
    script.after(interval, [&] { print(*report::previewWindow(report)); });
    script.when([&] { return m_afterPrint == 2; }, [] {});
    // Leaves time for a third job to turn up before the counts are compared.
    script.after(interval / 2, [] {});
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_afterPrint, 2);
    QCOMPARE(jobs.list().size(), 2);
}

void tst_Print::manyPagesPrintAsOneJob()
{
    TQuickRep &report = *m_form->QuickRep2;
    NumberedPages pages(50);
    report.setDocument(&pages);
    // Two copies of pages 3 to 6. The copies must travel as an attribute of one job, so the
    // document holds four pages and not eight, which the count of "Folha" below confirms.
    report.PrinterSettings.copies = 2;
    report.PrinterSettings.firstPage = 3;
    report.PrinterSettings.lastPage = 6;
    QList<report::Delivery> delivered;
    connect(&report, &TQuickRep::Delivered, this, [&](const report::Delivery &delivery) { delivered.append(delivery); });
    NewJobs jobs(QStringLiteral("pdf"));
    QString status;
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        QCOMPARE(window.previewWidget()->pageCount(), 50);
        // Two steps from page 1 lead to page 3. The page on view has no bearing on what is
        // printed; the range in the settings decides that.
        previewAction(window, "nextPage")->trigger();
        previewAction(window, "nextPage")->trigger();
        status = window.findChild<QLabel *>(QStringLiteral("pageStatus"))->text();
        print(window);
    });
    script.when([&] { return m_afterPrint == 1; }, [] {});
    script.close();
    script.run();
    // The report was given the address of a local object, so it must let go of it before this
    // function ends.
    report.setDocument(nullptr);
    QVERIFY(!script.timedOut());
    QCOMPARE(status, QStringLiteral("Page 3 of 50"));
    QCOMPARE(m_messages->count(), 0);
    const QList<PrintJob> printed = jobs.list();
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].copies, 2);
    const QString text = PrivateCups::text(printed[0]);
    QCOMPARE(text.count(QStringLiteral("Folha")), 4);
    for (int page = 3; page <= 6; ++page)
        QVERIFY2(text.contains(QStringLiteral("Folha %1 de 50").arg(page)), qPrintable(text));
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(delivered[0].jobId, printed[0].id);
    QCOMPARE(delivered[0].copies, 2);
    QCOMPARE(delivered[0].sequence, 1);
}

void tst_Print::cancelStopsAManyPageJob()
{
    TQuickRep &report = *m_form->QuickRep2;
    NumberedPages pages(50);
    report.setDocument(&pages);
    int drawnForPrint = 0;
    bool delivered = false;
    connect(&report, &TQuickRep::Delivered, this, [&] { delivered = true; });
    NewJobs jobs(QStringLiteral("pdf"));
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        // Set only now that the preview has its pages, so the counter sees the drawing for the
        // print alone. The cancel button is clicked while the third page, index 2, is being drawn.
        // That page is still finished, and with indexes 0, 1 and 2 the count ends at 3.
        pages.onPage = [&](int index) {
            ++drawnForPrint;
            if (index != 2)
                return;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->objectName() == u"printingProgress" && widget->isVisible())
                    QTest::mouseClick(widget->findChild<QPushButton *>(QStringLiteral("cancelButton")),
                                      Qt::LeftButton);
        };
        print(window);
    });
    // A cancelled job gives no AfterPrint to wait for, so the script simply waits a fixed time.
    script.after(500, [] {});
    script.close();
    script.run();
    report.setDocument(nullptr);
    QVERIFY(!script.timedOut());
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_afterPrint, 0);
    QVERIFY(!delivered);
    // Stopped after the page being drawn, and cancelled at the spooler.
    QCOMPARE(drawnForPrint, 3);
    const QList<PrintJob> cancelled = jobs.list();
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(cancelled[0].state, int(IPP_JSTATE_CANCELED));
}

void tst_Print::printDocumentWithoutAWindow_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("error");
    // An empty printer name stands for the default queue, and an empty error for a print that must
    // succeed.
    QTest::newRow("default printer") << "" << "";
    QTest::newRow("rejecting queue") << "rejecting" << "The printer \"rejecting\" did not accept the print job: ";
    QTest::newRow("vanished printer") << "gone" << "The printer \"gone\" is not available";
}

void tst_Print::printDocumentWithoutAWindow()
{
    QFETCH(QString, printer);
    QFETCH(QString, error);
    NumberedPages pages(3);
    report::PrinterSettings settings;
    settings.printerName = printer;
    settings.copies = 2;
    NewJobs jobs(QStringLiteral("pdf"));
    report::Delivery delivered;
    QString thrown;
    try {
        report::printDocument(settings, pages, &delivered);
    } catch (const rtl::Exception &failure) {
        thrown = failure.message();
    }
    // Checked for failures as well as for successes: this way of printing shows neither progress
    // nor message box, and the caller learns of a failure by the exception.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    if (!error.isEmpty()) {
        QVERIFY2(thrown.startsWith(error), qPrintable(thrown));
        return;
    }
    QCOMPARE(thrown, QString());
    const QList<PrintJob> printed = jobs.list();
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].copies, 2);
    QCOMPARE(delivered.jobId, printed[0].id);
    QCOMPARE(delivered.printer, QStringLiteral("pdf"));
    QCOMPARE(delivered.copies, 2);
    // Each page appears once although two copies were asked for, since the scheduler makes the
    // copies.
    QCOMPARE(PrivateCups::text(printed[0]), QStringLiteral("Folha 1 de 3 Folha 2 de 3 Folha 3 de 3"));
}

void tst_Print::jobsSayTheirPaper_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QSizeF>("paper");
    const QSizeF a4(210, 297);
    QTest::newRow("generic PostScript driver, US Letter by default") << "letter-ps" << a4;
    QTest::newRow("PWG raster driver, US Letter by default") << "letter-raster" << a4;
    // The note's A4 page at full size, as the driver centres it on the Legal sheet.
    QTest::newRow("an instance that names its own paper (lpoptions -o media=na_legal_8.5x14in)")
        << "letter-ps/oficio" << QSizeF(215.9, 355.6);
}

// The note on A4 at full size and in place, on queues whose paper is Letter unless a job
// says otherwise: the driver's output read back.
void tst_Print::jobsSayTheirPaper()
{
    QFETCH(QString, printer);
    QFETCH(QSizeF, paper);
    // "letter-ps/oficio" is an instance of the queue "letter-ps": it has options of its own but no
    // queue of its own, so jobs and output are looked up under the part before the slash. A name
    // without a slash stays whole.
    const QString queue = printer.section(u'/', 0, 0);
    report::PrinterSettings settings;
    settings.printerName = printer;
    report::ReportPages pages(*m_form->QuickRep2);
    report::Delivery delivered;
    QVERIFY(report::printDocument(settings, pages, &delivered));
    // The sheet is read from the driver's output, which is complete only when the job is.
    QCOMPARE(PrivateCups::waitForJob(queue, delivered.jobId), int(IPP_JSTATE_COMPLETED));
    const PrintedSheet sheet = PrivateCups::printedSheet(queue);
    const auto near = [](double value, double expected, double tolerance) {
        return std::abs(value - expected) <= tolerance;
    };
    const QString seen = QStringLiteral("paper %1 x %2 mm, frame at %3, %4 mm, %5 x %6 mm")
                             .arg(sheet.paper.width())
                             .arg(sheet.paper.height())
                             .arg(sheet.frame.left())
                             .arg(sheet.frame.top())
                             .arg(sheet.frame.width())
                             .arg(sheet.frame.height());
    QVERIFY2(near(sheet.paper.width(), paper.width(), 1) && near(sheet.paper.height(), paper.height(), 1),
             qPrintable(seen));
    // The frame 10 mm from the A4 page's top-left corner, that page centred on the paper.
    const QPointF corner = QPointF(10, 10) + QPointF(paper.width() - 210, paper.height() - 297) / 2;
    QVERIFY2(near(sheet.frame.left(), corner.x(), 0.5) && near(sheet.frame.top(), corner.y(), 0.5),
             qPrintable(seen));
    // The width is 210 mm less 10 on each side. The tolerance is tight enough to notice scaling: a
    // page shrunk to the height of Letter, 279.4 of 297 mm, would have a frame only about 179 mm
    // wide.
    QVERIFY2(near(sheet.frame.width(), 190, 0.8) && near(sheet.frame.height(), 123.56, 0.8),
             qPrintable(seen));
}

// A printer that cannot print the top 15 mm of the paper: the printer setup says so beside
// it, the first print on it says so once, and the note prints as it is.
void tst_Print::printerThatCutsTheFrameIsToldOnce()
{
    TQuickRep &report = *m_form->QuickRep2;
    const QString queue = QStringLiteral("narrow-top");
    // The full text, with the queue, the 15 mm the printer leaves out and the 10 mm at which the
    // frame begins, both with a decimal comma. The same text is expected beside the printer in the
    // dialog and in the message box.
    const QString cut = texts::printerCutsFrame.arg(queue, QStringLiteral("15,0"), QStringLiteral("10,0"));
    report.PrinterSettings.printerName = queue;
    struct Told
    {
        QString beside;
        bool hiddenForOthers = false;
    } told;
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) {
        answerModalDialog([&](QWidget *modal) {
            auto *dialog = qobject_cast<QDialog *>(modal);
            QVERIFY(dialog && dialog->objectName() == u"printerSetupDialog");
            auto *label = dialog->findChild<QLabel *>(QStringLiteral("frameCut"));
            QVERIFY(label);
            // Asks whether the label would show whenever the dialog does, so the answer does not
            // depend on the dialog being on the screen already.
            told.beside = label->isVisibleTo(dialog) ? label->text() : QString();
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            // Choosing a printer that does not cut the frame must hide the remark. The dialog is
            // then rejected, so the report keeps "narrow-top" for the prints that follow.
            printers->setCurrentIndex(printers->findText(QStringLiteral("pdf")));
            told.hiddenForOthers = !label->isVisibleTo(dialog);
            dialog->reject();
        });
        previewAction(window, "printerSetup")->trigger();
        print(window);
    });
    script.when([&] { return m_afterPrint == 1; }, [] {});
    // Later than a double click, so it counts as a press of its own and gives a second job.
    script.after(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50,
                 [&] { print(*report::previewWindow(report)); });
    script.when([&] { return m_afterPrint == 2; }, [] {});
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());
    QCOMPARE(told.beside, cut);
    QVERIFY(told.hiddenForOthers);
    // One box for two prints, and none from the setup dialog, which shows the remark only in its
    // label.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->requests().front().text, cut);
    QCOMPARE(m_messages->requests().front().icon, rtl::MessageIcon::Information);
}

QTEST_MAIN(tst_Print)
#include "tst_print.moc"
