/*
 * Turns a page source into one PDF job at the spooler and checks beforehand whether the printer's
 * margins cut into the report's frames. printDocument resolves the printer, offers the margin
 * notice and adapts its caller's hooks, then leaves the job itself to printPages. There the job is
 * created first, the pages are rendered into memory, and the document is sent only once beforeSend
 * has agreed. Each way out is told through PrintOutcome or an exception, which printDocument turns
 * into true, false or a PrintError.
 */
#include "printjob.h"

#include "cupsadapter.h"
#include "pagelayout.h"
#include "pdfwriter.h"
#include "printerror.h"
#include "rtl/errors.h"
#include "texts.h"

#include <QBuffer>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <optional>
#include <tuple>

namespace report::detail {

QPageSize jobPaper()
{
    return QPageSize(QPageSize::A4);
}

// Unites the boxes of all laid-out bands, then divides by ten to go from tenths of a millimetre to
// millimetres. Without bands the result is an empty rectangle, for which frameCut reports nothing.
QRectF framedArea(TQuickRep &report)
{
    QRectF area;
    for (const PlacedBand &band : layoutPage(report).bands)
        area = area.united(band.box);
    return QRectF(area.topLeft() / 10, area.size() / 10);
}

QString frameCut(const QString &printer, const QRectF &area, QPageLayout::Orientation orientation)
{
    if (area.isEmpty())
        return {};
    const std::optional<QRectF> printable = cups::printableArea(printer, jobPaper());
    if (!printable)
        return {};
    const QSizeF sheet = jobPaper().size(QPageSize::Millimeter);
    // The sheet's margins: top, left, right, bottom; as the page's sides when it is turned.
    double top = printable->top();
    double left = printable->left();
    double right = sheet.width() - printable->right();
    double bottom = sheet.height() - printable->bottom();
    QSizeF page = sheet;
    // Turning the sheet moves each margin to another side of the page. Sheet margins of top 5,
    // left 3, right 4 and bottom 12 become top 3, left 12, right 5 and bottom 4 on a page 297 wide
    // and 210 high. make_tuple copies the old values first, so the assignments cannot overwrite
    // one another.
    if (orientation == QPageLayout::Landscape) {
        std::tie(top, left, right, bottom) = std::make_tuple(left, bottom, top, right);
        page.transpose();
    }
    // Each side: the printer's margin there, and the frame's distance from that edge.
    const std::pair<double, double> sides[] = {
        {top, area.top()},
        {left, area.left()},
        {right, page.width() - area.right()},
        {bottom, page.height() - area.bottom()},
    };
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Only the first side that is cut is reported, in the order top, left, right, bottom.
    for (const auto &[margin, distance] : sides) {
        // Within a tenth of a millimetre: the same place.
        if (margin > distance + 0.1)
            return texts::printerCutsFrame.arg(printer, brazil.toString(margin, 'f', 1),
                                               brazil.toString(distance, 'f', 1));
    }
    return {};
}

QString frameCutOnce(const QString &printer, const QRectF &area, QPageLayout::Orientation orientation)
{
    static QSet<QString> told;
    if (told.contains(printer))
        return {};
    // A printer is remembered only once a cut was found; until then each call checks it again. The
    // area and orientation play no part in what is remembered.
    QString cut = frameCut(printer, area, orientation);
    if (!cut.isEmpty())
        told.insert(printer);
    return cut;
}

PrintOutcome printPages(const QString &printer, const PrinterSettings &settings,
                        QPageLayout::Orientation orientation, const QString &title, PageSource &pages,
                        const PrintHooks &hooks)
{
    const int count = pages.pageCount();
    int first = 1;
    int last = count;
    // With 10 pages, 0 to 3 prints pages 1 to 3, and 4 to 0 prints page 4 alone. A first page of
    // 12 leaves last at 10, so the range is empty and the check below throws before any job
    // exists.
    if (settings.firstPage > 0 || settings.lastPage > 0) {
        first = std::max(settings.firstPage, 1);
        last = std::min(std::max(settings.lastPage, first), count);
    }
    if (first > last)
        throw rtl::Exception(QStringLiteral("The page range %1 to %2 holds no page of the report")
                                 .arg(settings.firstPage)
                                 .arg(settings.lastPage));

    PrintOutcome outcome;
    Delivery created;
    created.printer = printer;
    created.copies = std::max(settings.copies, 1);
    const QByteArray key = hooks.creating ? hooks.creating(created) : QByteArray();
    cups::Job job(printer, settings.copies, title, jobPaper(), hooks.waiting, key);
    // Without an id there is no job to cancel, and the created hook is not called.
    if (!job.id()) {
        outcome.cancelled = true;
        return outcome;
    }
    created.jobId = job.id();
    if (hooks.created)
        hooks.created(created);
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    bool stopped = false;
    const auto next = [&](int done, int total) {
        // Remembers that the hook asked to stop, since writePdfPages returning false may also mean
        // that writing failed: the first ends as cancelled, the second throws.
        stopped = hooks.nextPage && !hooks.nextPage(done, total);
        return !stopped;
    };
    if (!writePdfPages(document, pages, first - 1, last - 1, orientation, next)) {
        job.cancel();
        if (!stopped)
            throw PrintError(
                PrintError::Kind::Incomplete, printer, 0,
                QStringLiteral("The print job for the printer \"%1\" could not be completed").arg(printer));
        outcome.cancelled = true;
        return outcome;
    }
    Delivery planned;
    planned.kind = Delivery::Kind::Printed;
    planned.printer = printer;
    planned.copies = std::max(settings.copies, 1);
    planned.jobId = job.id();
    planned.sequence = 1;
    if (hooks.beforeSend && !hooks.beforeSend(planned)) {
        job.cancel();
        outcome.cancelled = outcome.stopped = true;
        return outcome;
    }
    bool sent = false;
    // On an exception the hook hears of the uncertain delivery first, then the same exception goes
    // on to the caller.
    try {
        sent = job.send(document.data());
    } catch (const rtl::Exception &) {
        if (hooks.lostInSending)
            hooks.lostInSending(planned);
        throw;
    }
    if (!sent) {
        // Given up while the document was on its way: the spooler may have it all.
        if (hooks.lostInSending)
            hooks.lostInSending(planned);
        outcome.cancelled = outcome.lost = true;
        return outcome;
    }
    outcome.held = job.held();
    outcome.delivery = planned;
    outcome.delivery.held = outcome.held;
    return outcome;
}

bool printDocument(const PrinterSettings &settings, PageSource &pages, Delivery *delivered,
                   const DeliveryHooks &hooks)
{
    const std::optional<QString> printer = cups::jobPrinter(settings.printerName);
    if (!printer)
        throw PrintError(
            settings.printerName.isEmpty() ? PrintError::Kind::NoPrinter : PrintError::Kind::NotAvailable,
            settings.printerName, 0,
            settings.printerName.isEmpty()
                ? QStringLiteral("No printer is installed")
                : QStringLiteral("The printer \"%1\" is not available").arg(settings.printerName));
    // Runs before printPages, so a refused notice leaves no job behind. The orientation must match
    // the one passed to printPages below.
    if (hooks.notice && pages.pageReport()) {
        const QString cut = frameCut(*printer, framedArea(*pages.pageReport()), QPageLayout::Portrait);
        if (!cut.isEmpty() && !hooks.notice(cut))
            return false;
    }
    PrintHooks printHooks;
    printHooks.waiting = hooks.keepGoing;
    printHooks.creating = hooks.creating;
    printHooks.created = hooks.created;
    // Stays empty until the document is ready to send, so a job lost earlier is not reported
    // through hooks.failed.
    std::optional<Delivery> asked;
    printHooks.beforeSend = [&](const Delivery &planned) {
        asked = planned;
        return !hooks.before || hooks.before(planned);
    };
    printHooks.lostInSending = [&](const Delivery &planned) {
        if (hooks.failed)
            hooks.failed(planned, true);
    };
    const PrintOutcome outcome =
        printPages(*printer, settings, QPageLayout::Portrait, hooks.title, pages, printHooks);
    // Must come before the cancelled check: a stop by beforeSend sets both flags, and it is a
    // refusal, not an error.
    if (outcome.stopped)
        return false;
    // Nobody cancelled here: a job the spooler never numbered or took is no delivery.
    if (outcome.cancelled) {
        // A lost job is left out because lostInSending has already reported it as uncertain;
        // otherwise the same delivery would be told twice.
        if (asked && hooks.failed && !outcome.lost)
            hooks.failed(*asked, false);
        throw PrintError(
            PrintError::Kind::Incomplete, *printer, 0,
            QStringLiteral("The print job for the printer \"%1\" could not be completed").arg(*printer));
    }
    if (delivered)
        *delivered = outcome.delivery;
    return true;
}

} // namespace report::detail
