#pragma once
// One print job of a page source: the pages of the job rendered as PDF and handed to the
// spooler through the CUPS adapter. Shared by the preview's print button and printDocument.
#include "quickrep.h"

#include <QPageLayout>
#include <QRectF>

#include <functional>

namespace report::detail {

struct PrintHooks
{
    // After each page but the last of the job: (pages done, pages of the job); false cancels
    // the job at the spooler before the next page.
    std::function<bool(int, int)> nextPage;
    // Runs every 50 ms while the spooler keeps the program waiting; false gives up (cancels).
    std::function<bool()> waiting;
    // With the pages rendered, just before the document goes to the spooler: false cancels
    // the job, which then never left (PrintOutcome::stopped).
    std::function<bool(const Delivery &planned)> beforeSend;
    // Just before the spooler is asked for the job (its printer and copies): the key the job
    // is to carry there, written down by then, so that a job whose number never comes back can
    // still be found and cancelled (cups::cancelJob); empty for none.
    std::function<QByteArray(const Delivery &job)> creating;
    // The job exists at the spooler (its printer and id), before its pages are rendered.
    std::function<void(const Delivery &job)> created;
    // The document may have reached the spooler without its answer: told before the
    // exception is thrown.
    std::function<void(const Delivery &planned)> lostInSending;
};

struct PrintOutcome
{
    bool cancelled = false;
    // Stopped by beforeSend (also cancelled).
    bool stopped = false;
    // Given up while the document was being sent (also cancelled): told by lostInSending,
    // since the spooler may have it.
    bool lost = false;
    // The printer is stopped: the job waits in its queue.
    bool held = false;
    Delivery delivery;
};

// Prints `pages` on `printer` (as cups::jobPrinter names it) with the copies and page range
// of `settings`; throws rtl::Exception naming the printer on failure.
PrintOutcome printPages(const QString &printer, const PrinterSettings &settings,
                        QPageLayout::Orientation orientation, const QString &title, PageSource &pages,
                        const PrintHooks &hooks);

// The paper of every job and PDF: the report's page.
QPageSize jobPaper();

// The report's frames, its bands, in millimetres from the page's top-left corner as the
// report is oriented.
QRectF framedArea(TQuickRep &report);
// What the user is told when `printer` cannot print all of `area` (millimetres from the
// corner of a page of the job's paper in `orientation`; a landscape page lies on the sheet
// turned a quarter counter-clockwise, as CUPS turns it): the margin that cuts it. Empty when
// it prints it all or the spooler does not say.
QString frameCut(const QString &printer, const QRectF &area, QPageLayout::Orientation orientation);
// frameCut, the first time for `printer` in this run of the program; empty after that.
QString frameCutOnce(const QString &printer, const QRectF &area, QPageLayout::Orientation orientation);

// report::printDocument, in the module.
bool printDocument(const PrinterSettings &settings, PageSource &pages, Delivery *delivered,
                   const DeliveryHooks &hooks);

} // namespace report::detail
