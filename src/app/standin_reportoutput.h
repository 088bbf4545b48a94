#pragma once
// STAND-IN until the report library's own writePdf/printDocument arrive: the same
// signatures in namespace `standin`, so that swapping them is a change of namespace.
#include "report/quickrep.h"

#include <QString>

namespace standin {

// All pages into one PDF through QSaveFile: no file at all when anything fails.
bool writePdf(report::PageSource &pages, const QString &fileName, QString *error);
// All pages as one job on the printer of `settings` (empty: the default printer); throws
// rtl::Exception naming the printer on failure.
void printDocument(const report::PrinterSettings &settings, report::PageSource &pages,
                   report::Delivery *delivered);

} // namespace standin
