// Times, in ms, of the preview request until its page is shown, and of a print request
// from the preview until the job is with the spooler (when the after-print event fires).
// Starts a private CUPS scheduler of its own for the time it runs.
#include "report/preview.h"
#include "samplenote.h"
#include "unit1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// True only when the script ends by itself within a minute with exit code 0. The exit status is
// tested first because the exit code means nothing after a crash. The script's output goes
// straight to this process's own.
bool runScript(const char *script, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(CUPS_SCRIPTS "/") + QLatin1String(script), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Takes its own copy, which it sorts. `ms` must not be empty: the first, last and middle values
// are read and the sum is divided by the count. For an even count the median is the upper of the
// two middle values, so of 30 rounds the sixteenth smallest.
void printFigures(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double value : ms)
        sum += value;
    std::printf("%-44s median %7.2f ms   min %7.2f   max %7.2f   mean %7.2f   (%zu rounds)\n", what,
                ms[ms.size() / 2], ms.front(), ms.back(), sum / double(ms.size()), ms.size());
}

// Runs `whenShown` once the preview window shows its page.
class OnPage : public QObject
{
public:
    std::function<void(report::TPreviewWindow &)> whenShown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window comes into being inside Preview(), so its signal can only be connected once
        // it shows itself to this application-wide filter. The filter returns false to let the
        // event through. `whenShown` is looked up when the signal fires, not here, so main can
        // replace it between phases.
        if (event->type() == QEvent::Show)
            if (auto *window = qobject_cast<report::TPreviewWindow *>(watched))
                connect(window, &report::TPreviewWindow::generated, window, [this, window] {
                    if (whenShown)
                        whenShown(*window);
                });
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    const QString dir = QStringLiteral(CUPS_DIR);
    // Set before the script and any CUPS call, as both take the server from the environment.
    // PRINTER and LPDEST are removed because either would override the private scheduler's default
    // printer.
    qputenv("CUPS_SERVER", (dir + QStringLiteral("/cups.sock")).toUtf8());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    if (!runScript("cups-start.sh", {dir})) {
        std::fprintf(stderr, "bench_print: the private scheduler did not start\n");
        return 1;
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        // 30 rounds by default; 0 or text that is no number gives 1.
        const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
        samplenote::useSampleEnvironment();
        TForm1 form;
        samplenote::fill(form);
        TQuickRep &note = *form.QuickRep2;
        OnPage onPage;
        app.installEventFilter(&onPage);
        // Never waits for ever.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Runs in the event loop inside Preview(). Closing the window lets that call return, and
        // the failed result ends the preview loop and suppresses the figures.
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            std::fprintf(stderr, "bench_print: no progress, giving up\n");
            result = 1;
            if (report::TPreviewWindow *window = report::previewWindow(note))
                window->close();
        });

        std::vector<double> preview;
        QElapsedTimer clock;
        onPage.whenShown = [&](report::TPreviewWindow &window) {
            preview.push_back(double(clock.nsecsElapsed()) / 1e6);
            // The time is already taken. The close waits for the next pass of the event loop, so
            // that the window is not closed in the middle of its own signal.
            QTimer::singleShot(0, &window, &QWidget::close);
        };
        for (int i = 0; i < rounds && result == 0; ++i) {
            // Restarts the countdown, so each preview has 20 seconds to itself.
            watchdog.start(20000);
            clock.start();
            note.Preview();
        }

        std::vector<double> print;
        bool inFlight = false;
        QElapsedTimer pause;
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20;
        // Stops the clock for the print in flight and lets the timer below start the next.
        QObject::connect(&note, &TQuickRep::AfterPrint, [&] {
            print.push_back(double(clock.nsecsElapsed()) / 1e6);
            inFlight = false;
        });
        onPage.whenShown = [&](report::TPreviewWindow &window) {
            QAction *printAction = window.findChild<QAction *>(QStringLiteral("print"));
            // A child of the window, so the polling ends with it. `next` and `printAction` are
            // captured by value because they are locals of this handler, which has returned before
            // the timer first fires.
            auto *next = new QTimer(&window);
            QObject::connect(next, &QTimer::timeout, &window, [&, next, printAction] {
                if (int(print.size()) == rounds) {
                    next->stop();
                    // One print at a time: the clock and `inFlight` serve a single job. The first
                    // press need not wait, as `pause` is not yet valid.
                    window.close();
                } else if (!inFlight && printAction->isEnabled() && (!pause.isValid() || pause.hasExpired(interval))) {
                    // Presses further apart than a double click: nearer ones print once.
                    pause.start();
                    // Flag and clock are set before the trigger, since the after-print event may
                    // arrive before trigger() returns.
                    inFlight = true;
                    clock.start();
                    printAction->trigger();
                }
            });
            next->start(0);
        };
        // One limit for all the prints together, replacing what was left of the last preview's.
        watchdog.start(120000);
        note.Preview();

        if (result == 0 && int(print.size()) == rounds && !preview.empty()) {
            printFigures("preview request until the page is shown", preview);
            printFigures("print request until the job is spooled", print);
        } else {
            std::fprintf(stderr, "bench_print: %zu of %d prints completed\n", print.size(), rounds);
            result = 1;
        }
    }
    runScript("cups-stop.sh", {dir});
    return result;
}
