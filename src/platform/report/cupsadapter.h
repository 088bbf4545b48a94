#pragma once
// The print spooler, CUPS: the one file of the program that speaks to libcups. Errors come
// as rtl::Exception with the printer's name, worded by what happened: the spooler cannot be
// reached, the printer is not available, it refused the job, or the spooler was lost while
// the job was on its way (the job may then not have reached the queue).
#include <QByteArray>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace report::cups {

// The printer a job goes to: `requested`, else the system's default; none when no printer
// is installed.
std::optional<QString> jobPrinter(const QString &requested);

// Where `printer` prints on `paper`: the paper less the margins it cannot print, in
// millimetres from the paper's top-left corner, as the spooler knows it (the driver's
// ImageableArea, or the printer's media-*-margin attributes); none when it does not say.
std::optional<QRectF> printableArea(const QString &printer, const QPageSize &paper);

// Cancels job `id` of `printer` (a queue, or queue/instance) at the spooler when it waits there
// without a document (its sender died before the document arrived whole), and so every job of
// this user on that queue that carries `key` (a Job's) and has no document: one whose number
// never came back. A job that has its document, is done or gone, or is another user's, is
// left as it is.
void cancelJob(const QString &printer, int id, const QByteArray &key = {});

// One job at the spooler, created at once (and so refused at once by a queue that takes no
// jobs), its document sent later. A non-empty `key` goes with the job as an attribute of its
// own (kept by the spooler, not shown as its name), for cancelJob() to find it by. The job
// asks for `paper` (IPP media) and for the pages as they are, not fitted to the printable
// area, whatever the queue's defaults. While the spooler keeps the program waiting,
// `whileWaiting` runs every 50 ms; it returns false to give up (the job is then cancelled).
class Job
{
public:
    Job(const QString &printer, int copies, const QString &title, const QPageSize &paper,
        std::function<bool()> whileWaiting, const QByteArray &key = {});
    // Cancels a job whose document was not delivered; once the document began to go, only
    // while the spooler has none of it (cancelJob).
    ~Job();
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    int id() const;
    // Sends the whole PDF document, which closes the job; false when the waiting was given
    // up (the job is then cancelled).
    bool send(const QByteArray &pdf);
    // Cancels the job at the spooler.
    void cancel();
    // After send(): the printer is stopped, so the job waits in its queue until it is
    // started again.
    bool held() const;

    struct State;

private:
    void open(const QString &title, int copies, const QPageSize &paper, const QByteArray &key);
    std::unique_ptr<State> m_state;
};

} // namespace report::cups
