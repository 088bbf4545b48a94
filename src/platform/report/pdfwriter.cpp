/*
 * Draws a range of pages from a PageSource onto a PdfCanvas and, for files, wraps that in a
 * QSaveFile. writePdf() keeps a strict order: write the pages, flush, ask beforeCommit, then
 * commit. Each way out before the commit leaves the target name untouched.
 */
#include "pdfwriter.h"

#include "pdfcanvas.h"
#include "quickrep.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace report {

bool writePdfPages(QIODevice &device, PageSource &pages, int first, int last, QPageLayout::Orientation orientation,
                   const std::function<bool(int, int)> &next)
{
    constexpr int kDpi = 1200;
    const QPageLayout layout(QPageSize(QPageSize::A4), orientation, QMarginsF());
    // A4 exactly: Qt's points are whole (595 x 842).
    const QSizeF points = layout.fullRect(QPageLayout::Millimeter).size() * (72.0 / 25.4);
    // Declared before the painter, so that it outlives it on every return.
    PdfCanvas canvas(device, points, kDpi,
                     QStringLiteral("Emissão de Notas Promissórias"));
    QPainter painter;
    if (!painter.begin(&canvas))
        return false;
    const int total = last - first + 1;
    for (int index = first; index <= last; ++index) {
        if (index > first) {
            // For pages 2 to 4 the total is 3, and this is called with (1, 3) and (2, 3). Stopping
            // skips canvas.finish(), so what the device then holds is incomplete.
            if (next && !next(index - first, total)) {
                painter.end();
                return false;
            }
            canvas.newPage();
        }
        pages.drawPage(index, painter, kDpi);
    }
    painter.end();
    return canvas.finish();
}

namespace {

// The temporary file behind QSaveFile's open descriptor.
PendingFile pendingFile(int fd)
{
    PendingFile file;
    struct stat info {};
    // Without a usable descriptor the result stays as default-constructed.
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return file;
    file.device = quint64(info.st_dev);
    file.inode = quint64(info.st_ino);
    file.size = qint64(info.st_size);
    char path[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), path, sizeof path);
    // readlink() adds no terminator and cuts long paths silently, so a completely filled buffer
    // counts as cut and the path stays unset; the other fields remain valid.
    if (length > 0 && size_t(length) < sizeof path)
        file.path = QFile::decodeName(QByteArray(path, int(length)));
    return file;
}

} // namespace

bool writePdf(PageSource &pages, const QString &fileName, QString *error, QPageLayout::Orientation orientation,
              const std::function<bool(const PendingFile &)> &beforeCommit)
{
    const auto fail = [&](const QString &cause) {
        if (error)
            *error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(fileName, cause);
        return false;
    };
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    // Streamed page by page; the writer checks every write, and without commit() the
    // temporary file is removed and a file of that name stays as it was.
    if (!writePdfPages(file, pages, 0, pages.pageCount() - 1, orientation)) {
        // Read before cancelWriting(), which sets an error of its own on the file.
        const QString cause = file.error() != QFileDevice::NoError ? file.errorString()
                                                                   : QStringLiteral("the PDF cannot be generated");
        file.cancelWriting();
        return fail(cause);
    }
    // Has to precede the hook, which is given the size of the file on disk.
    if (!file.flush())
        return fail(file.errorString());
    if (beforeCommit && !beforeCommit(pendingFile(file.handle()))) {
        file.cancelWriting();
        // An empty text tells the hook's refusal from a real failure.
        if (error)
            error->clear();
        return false;
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace report
