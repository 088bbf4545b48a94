#pragma once
// Test helpers for the preview and printing. PreviewScript drives what happens while
// TQuickRep::Preview() waits in its nested loop: its steps run from a polling timer, each
// once its condition holds, and a deadline closes every window so that no test can hang.
// PrivateCups reads the jobs of the private scheduler that cups-start.sh started (the test
// runs with CUPS_SERVER and NP_CUPS_DIR pointing at it).
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

#include "pdftext.h"

class QAction;
class TQuickRep;

namespace report {
class TPreviewWindow;
}

// As an application's event filter: runs `action` once with the "Printing progress" window
// when that window is shown.
class OnProgressShown : public QObject
{
public:
    std::function<void(QWidget &)> action;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == u"printingProgress" && action)
            std::exchange(action, nullptr)(*static_cast<QWidget *>(watched));
        return false;
    }
};

class PreviewScript : public QObject
{
    Q_OBJECT
public:
    explicit PreviewScript(TQuickRep &report, int deadlineMs = 30000);
    ~PreviewScript() override;

    // Runs `action` once `ready` holds and every earlier step has run.
    PreviewScript &when(std::function<bool()> ready, std::function<void()> action);
    // Runs `action` once the preview window shows its complete page.
    PreviewScript &onPage(std::function<void(report::TPreviewWindow &)> action);
    // Runs `action` once the earlier steps have run and `ms` have passed since.
    PreviewScript &after(int ms, std::function<void()> action);
    // Closes the preview window, as the user does with its close box.
    PreviewScript &close();

    // Starts polling; call it right before Preview().
    void start();
    // start(), then the report's Preview(), which returns once the preview has closed.
    void run();
    bool finished() const { return m_next == m_steps.size(); }
    bool timedOut() const { return m_timedOut; }
    report::TPreviewWindow *window() const;

private:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> action;
        int delayMs = 0;
    };
    void tick();

    TQuickRep &m_report;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_stepStart = 0;
    int m_deadlineMs;
    bool m_timedOut = false;
    bool m_inAction = false;
};

QAction *previewAction(report::TPreviewWindow &window, const char *name);

// Calls `answer` with the application's modal dialog as soon as one is open, again every
// half second while it stays open; closes it after `deadlineMs`.
void answerModalDialog(std::function<void(QWidget *)> answer, int deadlineMs = 20000);

struct PrintJob
{
    int id = 0;
    int copies = 0;
    int state = 0;    // ipp_jstate_t
    QString title;    // the job's name in the queue
    QString document; // the job's document file in the spool
};

// A sheet as a printer's driver made it, read back from the device's output: its paper and
// where the note's frame lies on it, in millimetres from the paper's top-left corner.
struct PrintedSheet
{
    QSizeF paper;
    QRectF frame; // the outer edges of the frame's lines; empty when none was found
};

class PrivateCups
{
public:
    static bool available();
    static QString directory();
    // Newest first.
    static QList<PrintJob> jobs(const QString &queue);
    // Text of the job's document, as pdftotext reads it, blanks and line breaks folded.
    static QString text(const PrintJob &job);
    // Waits up to `timeoutMs` for the job to be done (completed, or stopped, cancelled or
    // aborted); its state then.
    static int waitForJob(const QString &queue, int id, int timeoutMs = 90000);
    // The first sheet of the last job a queue with a file device printed (cups-start.sh:
    // DIR/out/QUEUE): PostScript, rendered by Ghostscript, or PWG raster.
    static PrintedSheet printedSheet(const QString &queue);
};

