#include "pdfwriter.h"

#include "quickrep.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

bool writePdfPages(QIODevice &device, PageSource &pages, int first, int last, QPageLayout::Orientation orientation,
                   const std::function<bool(int, int)> &next)
{
    QPdfWriter writer(&device);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Emissão de Notas Promissórias"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const int total = last - first + 1;
    for (int index = first; index <= last; ++index) {
        if (index > first) {
            if (next && !next(index - first, total)) {
                painter.end();
                return false;
            }
            writer.newPage();
        }
        pages.drawPage(index, painter, writer.resolution());
    }
    return painter.end();
}

bool writePdf(PageSource &pages, const QString &fileName, QString *error, QPageLayout::Orientation orientation)
{
    const auto fail = [&](const QString &cause) {
        if (error)
            *error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(fileName, cause);
        return false;
    };
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const bool written = writePdfPages(file, pages, 0, pages.pageCount() - 1, orientation);
    // Write errors are kept by the file; without commit() the temporary file is removed.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!written)
        return fail(QStringLiteral("the PDF cannot be generated"));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace report
