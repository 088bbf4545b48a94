#include "printjob.h"

#include "cupsadapter.h"
#include "pdfwriter.h"
#include "rtl/errors.h"

#include <QBuffer>

#include <algorithm>

namespace report::detail {

PrintOutcome printPages(const QString &printer, const PrinterSettings &settings,
                        QPageLayout::Orientation orientation, const QString &title, PageSource &pages,
                        const PrintHooks &hooks)
{
    const int count = pages.pageCount();
    int first = 1;
    int last = count;
    if (settings.firstPage > 0 || settings.lastPage > 0) {
        first = std::max(settings.firstPage, 1);
        last = std::min(std::max(settings.lastPage, first), count);
    }
    if (first > last)
        throw rtl::Exception(QStringLiteral("The page range %1 to %2 holds no page of the report")
                                 .arg(settings.firstPage)
                                 .arg(settings.lastPage));

    PrintOutcome outcome;
    cups::Job job(printer, settings.copies, title, hooks.waiting);
    if (!job.id()) {
        outcome.cancelled = true;
        return outcome;
    }
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    bool stopped = false;
    const auto next = [&](int done, int total) {
        stopped = hooks.nextPage && !hooks.nextPage(done, total);
        return !stopped;
    };
    if (!writePdfPages(document, pages, first - 1, last - 1, orientation, next)) {
        job.cancel();
        if (!stopped)
            throw rtl::Exception(
                QStringLiteral("The print job for the printer \"%1\" could not be completed").arg(printer));
        outcome.cancelled = true;
        return outcome;
    }
    if (!job.send(document.data())) {
        outcome.cancelled = true;
        return outcome;
    }
    outcome.held = job.held();
    outcome.delivery.held = outcome.held;
    outcome.delivery.kind = Delivery::Kind::Printed;
    outcome.delivery.printer = printer;
    outcome.delivery.copies = std::max(settings.copies, 1);
    outcome.delivery.jobId = job.id();
    outcome.delivery.sequence = 1;
    return outcome;
}

void printDocument(const PrinterSettings &settings, PageSource &pages, Delivery *delivered)
{
    const std::optional<QString> printer = cups::jobPrinter(settings.printerName);
    if (!printer)
        throw rtl::Exception(settings.printerName.isEmpty()
                                 ? QStringLiteral("No printer is installed")
                                 : QStringLiteral("The printer \"%1\" is not available").arg(settings.printerName));
    const PrintOutcome outcome =
        printPages(*printer, settings, QPageLayout::Portrait, QString(), pages, PrintHooks());
    // Nobody cancelled here: a job the spooler never numbered or took is no delivery.
    if (outcome.cancelled)
        throw rtl::Exception(
            QStringLiteral("The print job for the printer \"%1\" could not be completed").arg(*printer));
    if (delivered)
        *delivered = outcome.delivery;
}

} // namespace report::detail
