/*
 * Drives a report's print preview from a timer, answers modal dialogs, and reads back what a
 * private CUPS server received and printed. A PreviewScript is filled with steps first and then
 * run; tick() takes them in order, one at a time, until they are done or the deadline passes. For
 * printing, jobs() lists what reached a queue, waitForJob() polls that list, and printedSheet()
 * turns the queue's output into an image in which measured() looks for the frame. The server is
 * found through one environment variable.
 */
#include "printsupport.h"

#include "report/preview.h"
#include "report/quickrep.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <cups/cups.h>
#include <cups/raster.h>

#include <memory>
#include <vector>

PreviewScript::PreviewScript(TQuickRep &report, int deadlineMs)
    : m_report(report)
    , m_deadlineMs(deadlineMs)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &PreviewScript::tick);
}

PreviewScript::~PreviewScript() = default;

// Adds a step without running it. Steps run in the order added, and a condition is not asked until
// all earlier steps are through.
PreviewScript &PreviewScript::when(std::function<bool()> ready, std::function<void()> action)
{
    m_steps.append({std::move(ready), std::move(action), 0});
    return *this;
}

// The window is looked up again when the action runs, not kept from the condition. Waiting for
// isGenerated() keeps the action from seeing a preview whose pages are still being made.
PreviewScript &PreviewScript::onPage(std::function<void(report::TPreviewWindow &)> action)
{
    return when([this] { return window() && window()->isGenerated(); },
                [this, action = std::move(action)] { action(*window()); });
}

// The delay counts from the end of the previous action, or from start() for the first step: if
// that action ended at 1000 ms, after(200, ...) is due at the first tick from 1200 ms on.
PreviewScript &PreviewScript::after(int ms, std::function<void()> action)
{
    m_steps.append({{}, std::move(action), ms});
    return *this;
}

// Needs only an open window, not a generated one, so it can also close a preview that is still at
// work.
PreviewScript &PreviewScript::close()
{
    return when([this] { return window() != nullptr; }, [this] { window()->close(); });
}

report::TPreviewWindow *PreviewScript::window() const
{
    return report::previewWindow(m_report);
}

void PreviewScript::start()
{
    m_clock.start();
    m_stepStart = 0;
    m_timer.start();
}

// The timer has to be running before Preview() is called, so that steps can run from any event
// loop entered inside that call.
void PreviewScript::run()
{
    start();
    m_report.Preview();
}

void PreviewScript::tick()
{
    // Tested before m_inAction, so the deadline also ends a script whose action is stuck in a
    // modal dialog. That dialog is closed first, then the preview; the remaining steps are
    // dropped.
    if (m_clock.elapsed() > m_deadlineMs) {
        m_timedOut = true;
        m_timer.stop();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        if (window())
            window()->close();
        return;
    }
    // While an action runs (it may wait in a modal dialog) the next step waits; this timer
    // goes on ticking for the deadline because the action runs outside its timer event:
    // Qt does not fire a timer again from within its own timeout.
    if (m_inAction)
        return;
    if (finished()) {
        m_timer.stop();
        return;
    }
    const Step &step = m_steps[m_next];
    // Both must hold, and the condition is not called before the delay is over.
    if (m_clock.elapsed() - m_stepStart < step.delayMs || (step.ready && !step.ready()))
        return;
    // Advanced before the action is queued, so a step runs once at most. The action is copied into
    // the call because a step appended meanwhile could move the list's elements.
    ++m_next;
    m_inAction = true;
    QMetaObject::invokeMethod(
        this,
        [this, action = step.action] {
            action();
            m_inAction = false;
            // Taken after the action, so time spent inside it does not count towards the next
            // step's delay.
            m_stepStart = m_clock.elapsed();
        },
        Qt::QueuedConnection);
}

// Searches the window's children at any depth by object name; the result is null when no action
// has that name.
QAction *previewAction(report::TPreviewWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// Returns at once, so it is called before the code that opens the dialog. A timer then polls every
// 10 ms until an answered dialog has gone or the deadline passes, and deletes itself.
void answerModalDialog(std::function<void(QWidget *)> answer, int deadlineMs)
{
    auto *timer = new QTimer(qApp);
    struct State
    {
        QElapsedTimer clock;
        // Turns null when the dialog is destroyed. hasAnswered is kept apart from it, since a null
        // pointer alone could also mean that nothing has been answered yet.
        QPointer<QWidget> answered;
        bool hasAnswered = false;
        qint64 answeredAt = 0;
    };
    auto state = std::make_shared<State>();
    state->clock.start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (state->clock.elapsed() > deadlineMs) {
            if (modal)
                modal->close();
            timer->deleteLater();
            return;
        }
        if (state->hasAnswered && (!state->answered || !state->answered->isVisible())) {
            timer->deleteLater();
            return;
        }
        if (!modal || !modal->isVisible())
            return;
        // A dialog still busy with itself (a file dialog reading its folder) may ignore an
        // answer: it is answered again.
        if (modal == state->answered && state->clock.elapsed() - state->answeredAt < 500)
            return;
        state->answered = modal;
        state->hasAnswered = true;
        state->answeredAt = state->clock.elapsed();
        // Queued so that the timer keeps ticking while the answer runs, as in tick(). The dialog
        // may be gone by then, hence the QPointer.
        QMetaObject::invokeMethod(
            timer,
            [answer, modal = QPointer<QWidget>(modal)] {
                if (modal)
                    answer(modal);
            },
            Qt::QueuedConnection);
    });
    timer->start(10);
}

// Looks only for the socket file; it does not ask the server anything.
bool PrivateCups::available()
{
    return !directory().isEmpty() && QFile::exists(directory() + QStringLiteral("/cups.sock"));
}

QString PrivateCups::directory()
{
    return qEnvironmentVariable("NP_CUPS_DIR");
}

// Lists the queue's jobs of all users, finished ones included, newest first. The requests use
// libcups' default connection, so the environment must point that at the server whose files lie in
// directory().
QList<PrintJob> PrivateCups::jobs(const QString &queue)
{
    QList<PrintJob> result;
    cups_job_t *jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) {
        PrintJob job;
        job.id = jobs[i].id;
        job.state = jobs[i].state;
        job.title = QString::fromUtf8(jobs[i].title);
        // The job's first document in the spool directory, its id padded to five digits: job 7 is
        // d00007-001.
        job.document =
            QStringLiteral("%1/spool/d%2-001").arg(directory()).arg(job.id, 5, 10, QLatin1Char('0'));

        // cups_job_t has no copy count, so each job is asked for separately. cupsDoRequest() frees
        // the request; the response is ours to delete.
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(job.id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        if (ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
            if (ipp_attribute_t *copies = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
                job.copies = ippGetInteger(copies, 0);
            else
                job.copies = 1; // the printer's default
            ippDelete(response);
        }
        result.append(job);
    }
    cupsFreeJobs(count, jobs);
    std::sort(result.begin(), result.end(), [](const PrintJob &a, const PrintJob &b) { return a.id > b.id; });
    return result;
}

QString PrivateCups::text(const PrintJob &job)
{
    return pdfText(job.document);
}

// Returns the last state seen, or 0 if the job was never listed before the timeout.
int PrivateCups::waitForJob(const QString &queue, int id, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    int state = 0;
    do {
        for (const PrintJob &job : jobs(queue)) {
            if (job.id == id)
                state = job.state;
        }
        // IPP orders the states so that stopped, canceled, aborted and completed come last. The
        // wait ends on failure as well, so the caller has to compare the result with the state it
        // expects.
        if (state >= IPP_JSTATE_STOPPED)
            return state;
        QTest::qWait(100);
    } while (clock.elapsed() < timeoutMs);
    return state;
}

namespace {

// The sheet of a device page at `dpi`: dark pixels in a row across half the paper or more
// are the frame's top and bottom lines, in a column down a third of it or more its sides.
PrintedSheet measured(const QImage &page, double dpi)
{
    PrintedSheet sheet;
    if (page.isNull() || dpi <= 0)
        return sheet;
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    const double mm = 25.4 / dpi;
    sheet.paper = QSizeF(width * mm, height * mm);
    std::vector<int> rows(size_t(height), 0);
    std::vector<int> columns(size_t(width), 0);
    for (int y = 0; y < height; ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (line[x] < 128) {
                ++rows[size_t(y)];
                ++columns[size_t(x)];
            }
        }
    }
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < height; ++y) {
        // First and last long row give top and bottom. On a page 827 pixels wide a row needs at
        // least 414 dark pixels, which text lines seldom reach.
        if (rows[size_t(y)] > width / 2) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    for (int x = 0; x < width; ++x) {
        if (columns[size_t(x)] > height / 3) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    // The frame stays empty unless both directions were found. One is added because right and
    // bottom are the last dark pixels and the frame ends at their far edge: at 100 dpi, column 787
    // ends at 788 * 0.254 = 200.15 mm.
    if (top >= 0 && left >= 0)
        sheet.frame = QRectF(QPointF(left * mm, top * mm), QPointF((right + 1) * mm, (bottom + 1) * mm));
    return sheet;
}

} // namespace

PrintedSheet PrivateCups::printedSheet(const QString &queue)
{
    const QString file = directory() + QStringLiteral("/out/") + queue;
    // Unbuffered because libcups reads from the bare file handle further down. A buffer would read
    // ahead and leave the handle's position out of step with QFile's.
    QFile output(file);
    if (!output.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const QByteArray magic = output.read(2);
    if (!output.seek(0))
        return {};
    // PostScript output starts with these two characters. Ghostscript renders its first page as a
    // grey image to standard output, at the same dpi that measured() uses to get millimetres.
    if (magic == "%!") {
        constexpr double dpi = 100;
        QProcess gs;
        gs.start(QStringLiteral("gs"),
                 {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                  QStringLiteral("-dNOPAUSE"), QStringLiteral("-dFirstPage=1"),
                  QStringLiteral("-dLastPage=1"), QStringLiteral("-sDEVICE=pgmraw"),
                  QStringLiteral("-r%1").arg(dpi), QStringLiteral("-sOutputFile=-"), file});
        if (!gs.waitForFinished(60000) || gs.exitCode() != 0)
            return {};
        return measured(QImage::fromData(gs.readAllStandardOutput(), "PGM"), dpi);
    }
    // PWG raster, through libcups' reader.
    cups_raster_t *raster = cupsRasterOpen(output.handle(), CUPS_RASTER_READ);
    if (!raster)
        return {};
    PrintedSheet sheet;
    cups_page_header2_t header;
    // Only the first page is read. At 8 bits per pixel a raster row matches a Grayscale8 scan line
    // byte for byte; for other depths the sheet stays empty.
    if (cupsRasterReadHeader2(raster, &header) && header.cupsBitsPerPixel == 8 && header.cupsWidth > 0) {
        QImage page(int(header.cupsWidth), int(header.cupsHeight), QImage::Format_Grayscale8);
        for (int y = 0; y < page.height(); ++y) {
            if (cupsRasterReadPixels(raster, page.scanLine(y), header.cupsBytesPerLine) == 0)
                break;
        }
        sheet = measured(page, header.HWResolution[1]);
    }
    cupsRasterClose(raster);
    return sheet;
}
