/*
 * Draws the pages of a report::PageSource into an A4 PDF file or onto a printer as one job. Both
 * paths run the same loop: the device starts a new page before each one but the first, then the
 * source draws it at the device's resolution. They report failure differently: the PDF path
 * returns false and fills `error` when given one, the printer path throws.
 */
#include "standin_reportoutput.h"

#include "rtl/errors.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace standin {

bool writePdf(report::PageSource &pages, const QString &fileName, QString *error)
{
    QSaveFile file(fileName);
    // The message is built before cancelWriting, which replaces the error that made the writing
    // fail with its own.
    const auto fail = [&] {
        if (error)
            *error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(fileName, file.errorString());
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    {
        // The block ends the painter and the writer before the commit, so the whole PDF has
        // reached `file` by then.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        QPainter painter;
        if (!painter.begin(&writer))
            return fail();
        for (int i = 0; i < pages.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            pages.drawPage(i, painter, writer.resolution());
        }
        painter.end();
    }
    // Until this succeeds the pages are in a temporary file, and a file already at `fileName`
    // stays as it was.
    if (!file.commit())
        return fail();
    return true;
}

void printDocument(const report::PrinterSettings &settings, report::PageSource &pages, report::Delivery *delivered)
{
    QPrinter printer(QPrinter::HighResolution);
    const QString name = settings.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : settings.printerName;
    if (name.isEmpty())
        throw rtl::Exception(QStringLiteral("No default printer is set"));
    printer.setPrinterName(name);
    // QPrinter may not take a name it does not know, so the name is read back and compared.
    if (printer.printerName() != name || !printer.isValid())
        throw rtl::Exception(QStringLiteral("The printer \"%1\" is not available").arg(name));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The origin is the corner of the paper, as with the zero margins of the PDF, so both outputs
    // place a page alike.
    printer.setFullPage(true);
    printer.setCopyCount(settings.copies);
    QPainter painter;
    if (!painter.begin(&printer))
        throw rtl::Exception(QStringLiteral("The printer \"%1\" cannot start a print job").arg(name));
    for (int i = 0; i < pages.pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        pages.drawPage(i, painter, printer.resolution());
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw rtl::Exception(QStringLiteral("The print job for the printer \"%1\" could not be completed").arg(name));
    // Filled only once the job has ended without error; after a throw the caller's Delivery is
    // untouched.
    if (delivered) {
        delivered->kind = report::Delivery::Kind::Printed;
        delivered->printer = name;
        delivered->copies = settings.copies;
    }
}

} // namespace standin
