// A spooler that answers slowly or goes away in the middle of a job, on a private scheduler
// of this test alone (it is stopped with SIGSTOP and finally killed).
#include "messagecapture.h"
#include "printsupport.h"
#include "report/preview.h"
#include "samplenote.h"
#include "unit1.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <csignal>
#include <memory>
#include <thread>

namespace {

// Reads the pid file anew at each call. Gives 0 when the file cannot be opened or holds no number,
// which initTestCase() rejects: kill() with pid 0 would signal the test's own process group.
pid_t schedulerPid()
{
    QFile file(PrivateCups::directory() + QStringLiteral("/cupsd.pid"));
    return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
}

} // namespace

// Both tests print from the preview through a PreviewScript and disturb the scheduler from
// m_onProgress.action, which is handed the progress window. The end of a job shows either as
// AfterPrint, counted in m_afterPrint, or as a message caught by m_messages.
class tst_Spooler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void progressStaysDrawnWhileTheSpoolerIsSlow();
    void spoolerLostDuringAJob();

private:
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<MessageCapture> m_messages;
    OnProgressShown m_onProgress;
    int m_afterPrint = 0;
};

void tst_Spooler::initTestCase()
{
    QVERIFY2(PrivateCups::available() && schedulerPid() > 0, "needs the private scheduler of its fixture");
    qApp->installEventFilter(&m_onProgress);
}

void tst_Spooler::init()
{
    samplenote::useSampleEnvironment();
    m_form = std::make_unique<TForm1>();
    samplenote::fill(*m_form);
    m_messages = std::make_unique<MessageCapture>();
    m_afterPrint = 0;
    // The connection ends with the form, so the next init() starts from a new form and a count of
    // 0.
    connect(m_form->QuickRep2, &TQuickRep::AfterPrint, this, [this] { ++m_afterPrint; });
}

// SIGCONT goes first: a test that failed early may have left the scheduler stopped, and whatever
// talks to it next would hang.
void tst_Spooler::cleanup()
{
    ::kill(schedulerPid(), SIGCONT);
    m_messages.reset();
    m_form.reset();
}

void tst_Spooler::progressStaysDrawnWhileTheSpoolerIsSlow()
{
    TQuickRep &report = *m_form->QuickRep2;
    const pid_t scheduler = schedulerPid();
    // Filled in by the lambdas below while script.run() spins the event loop, so it has to outlive
    // that call.
    struct Stall
    {
        int paints = 0;
        int ticks = 0;
        QString percentage;
        bool cancelShown = false;
    } stall;
    class CountPaints : public QObject
    {
    public:
        int *paints = nullptr;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*paints;
            // False lets the paint go on to the box; the filter only counts it.
            return false;
        }
    } countPaints;
    countPaints.paints = &stall.paints;
    QTimer during;
    m_onProgress.action = [&](QWidget &progress) {
        ::kill(scheduler, SIGSTOP);
        progress.installEventFilter(&countPaints);
        // While the spooler is stopped the program still serves its windows: the box is
        // painted again whenever asked to.
        connect(&during, &QTimer::timeout, &progress, [&, box = &progress] {
            ++stall.ticks;
            box->update();
            stall.percentage = box->findChild<QLabel *>(QStringLiteral("percentage"))->text();
            stall.cancelShown = box->findChild<QWidget *>(QStringLiteral("cancelButton"))->isVisible() &&
                                box->findChild<QProgressBar *>()->isVisible();
        });
        during.start(100);
        // The scheduler is resumed from this thread's own event loop, so a print call that blocked
        // the thread would never see it wake.
        QTimer::singleShot(2500, [&] {
            during.stop();
            ::kill(scheduler, SIGCONT);
        });
    };
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) { previewAction(window, "print")->trigger(); });
    script.when([&] { return m_afterPrint > 0 || m_messages->count() > 0; }, [] {});
    script.close();
    script.run();
    QVERIFY(!script.timedOut());
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_afterPrint, 1);
    // 2500 ms at one tick per 100 ms give about 25 ticks; 8 leaves room for a loaded machine.
    QVERIFY2(stall.ticks >= 8, qPrintable(QString::number(stall.ticks)));
    QVERIFY2(stall.paints >= 5, qPrintable(QString::number(stall.paints)));
    QVERIFY(stall.percentage.endsWith(u'%'));
    QVERIFY(stall.cancelShown);
}

// Last: the scheduler does not survive it.
void tst_Spooler::spoolerLostDuringAJob()
{
    TQuickRep &report = *m_form->QuickRep2;
    const pid_t scheduler = schedulerPid();
    std::thread killer;
    m_onProgress.action = [&](QWidget &) {
        ::kill(scheduler, SIGSTOP);
        // A thread of its own, since the kill must come even if the GUI thread is waiting for the
        // stopped scheduler.
        killer = std::thread([scheduler] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(scheduler, SIGKILL);
        });
    };
    PreviewScript script(report);
    script.onPage([&](report::TPreviewWindow &window) { previewAction(window, "print")->trigger(); });
    script.when([&] { return m_afterPrint > 0 || m_messages->count() > 0; }, [] {});
    script.close();
    script.run();
    // Joined before the first check, because a failing QVERIFY returns at once and destroying a
    // joinable thread ends the program. It is not joinable if the progress window never came.
    if (killer.joinable())
        killer.join();
    QVERIFY(!script.timedOut());
    QCOMPARE(m_afterPrint, 0);
    const QString text = m_messages->onlyText();
    QVERIFY2(text.contains(u"\"pdf\"") && text.contains(u"spooler was lost") &&
                 text.contains(u"may not have reached") && !text.contains(u"did not accept"),
             qPrintable(text));
}

QTEST_MAIN(tst_Spooler)
#include "tst_spooler.moc"
