#pragma once
// One print job of a page source: the pages of the job rendered as PDF and handed to the
// spooler through the CUPS adapter. Shared by the preview's print button and printDocument.
#include "quickrep.h"

#include <QPageLayout>

#include <functional>

namespace report::detail {

struct PrintHooks
{
    // After each page but the last of the job: (pages done, pages of the job); false cancels
    // the job at the spooler before the next page.
    std::function<bool(int, int)> nextPage;
    // Runs every 50 ms while the spooler keeps the program waiting; false gives up (cancels).
    std::function<bool()> waiting;
};

struct PrintOutcome
{
    bool cancelled = false;
    // The printer is stopped: the job waits in its queue.
    bool held = false;
    Delivery delivery;
};

// Prints `pages` on `printer` (as cups::jobPrinter names it) with the copies and page range
// of `settings`; throws rtl::Exception naming the printer on failure.
PrintOutcome printPages(const QString &printer, const PrinterSettings &settings,
                        QPageLayout::Orientation orientation, const QString &title, PageSource &pages,
                        const PrintHooks &hooks);

// report::printDocument, in the module.
void printDocument(const PrinterSettings &settings, PageSource &pages, Delivery *delivered);

} // namespace report::detail
