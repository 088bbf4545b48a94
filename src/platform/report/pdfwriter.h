#pragma once
// Pages of a source as one PDF, as they print: A4, drawn from the paper's corner at 1200 dpi.
// writePdf writes the file through QSaveFile, so it appears only complete: on failure no
// partial file stays and a file of that name is left as it was.
#include "delivery.h"

#include <QPageLayout>
#include <QString>

#include <functional>

class QIODevice;

namespace report {

class PageSource;

// False on failure, with `*error` (when given) naming the file and the cause. With every page
// written and flushed, `beforeCommit` (when set) is told which complete temporary file is about
// to be renamed into place; false leaves no file, and writePdf returns false with an empty
// `*error`.
bool writePdf(PageSource &pages, const QString &fileName, QString *error,
              QPageLayout::Orientation orientation = QPageLayout::Portrait,
              const std::function<bool(const PendingFile &temporary)> &beforeCommit = {});

// Writes pages `first` to `last` (from 0) to `device`. After each page but the last,
// `next(pages written, pages to write)` may return false to stop there; false is then
// returned, as when the PDF cannot be started.
bool writePdfPages(QIODevice &device, PageSource &pages, int first, int last, QPageLayout::Orientation orientation,
                   const std::function<bool(int, int)> &next = {});

} // namespace report
