#include "pdfwriter.h"

#include "quickrep.h"

#include <QBuffer>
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
    // Generated in memory first: the PDF engine does not notice a short write.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    if (!writePdfPages(document, pages, 0, pages.pageCount() - 1, orientation))
        return fail(QStringLiteral("the PDF cannot be generated"));
    const QByteArray &data = document.data();

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    // A full disk shows first as a short write, then as the error of the next one.
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 chunk = file.write(data.constData() + written, data.size() - written);
        if (chunk <= 0)
            break;
        written += chunk;
    }
    // Without commit() the temporary file is removed and a file of that name stays as it was.
    if (written != data.size())
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace report
