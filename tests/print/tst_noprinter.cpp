// A printing system without printers: the preview works, its print button does nothing.
#include "messagecapture.h"
#include "printsupport.h"
#include "report/preview.h"
#include "report/printing.h"
#include "samplenote.h"
#include "unit1.h"

#include <QAction>
#include <QTest>

#include <cups/cups.h>

// Presses the preview's print button while no printer is installed and checks that nothing comes
// of it. The test confirms the empty private scheduler, fills a note, then lets a PreviewScript
// press, wait and close within Preview(). Only after that call returns does it compare messages,
// AfterPrint signals, the note's number and the scheduler's job list.
class tst_NoPrinter : public QObject
{
    Q_OBJECT

private slots:
    void printButtonDoesNothing();
};

void tst_NoPrinter::printButtonDoesNothing()
{
    QVERIFY2(PrivateCups::available(), "needs the private scheduler of the cups_empty fixture");
    QCOMPARE(report::printerInstalled(), false);
    samplenote::useSampleEnvironment();
    TForm1 form;
    samplenote::fill(form);
    const QString number = form.qrnumero->Caption();
    // Offers a number that differs from the filled one, so the caption comparison after the
    // preview shows whether the press took it over.
    form.setNumberSource([] { return QStringLiteral("typed since"); });
    int afterPrint = 0;
    connect(form.QuickRep2, &TQuickRep::AfterPrint, this, [&] { ++afterPrint; });
    MessageCapture messages;

    PreviewScript script(*form.QuickRep2);
    script.onPage([&](report::TPreviewWindow &window) {
        QVERIFY(previewAction(window, "print")->isEnabled());
        previewAction(window, "print")->trigger();
    });
    // Time for the posted request to be delivered, and for anything it might start.
    script.after(300, [&] { QVERIFY(report::previewWindow(*form.QuickRep2)); });
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QVERIFY(script.finished());

    QCOMPARE(messages.count(), 0);
    QCOMPARE(afterPrint, 0);
    QCOMPARE(form.qrnumero->Caption(), number);
    cups_job_t *jobs = nullptr;
    // Asks for jobs of all queues, all users and all states, finished ones included. The list is
    // freed before the comparison, which returns on failure.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    QCOMPARE(count, 0);
}

QTEST_MAIN(tst_NoPrinter)
#include "tst_noprinter.moc"
