#pragma once
// A filled-in note for pictures and benchmarks: fixed day, pt_BR regional settings.
#include "report/quickrep.h"
#include "unit1.h"

#include <QDate>

namespace samplenote {

QDate issueDate();
// Fixes the clock to issueDate() and the regional settings to pt_BR.
void useSampleEnvironment();
// Fills the fourteen data labels as the print action would.
void fill(TForm1 &form);
// Every page of `pages` saved as one PDF, as the program saves it; false (with a warning)
// when the file cannot be written.
bool writePdf(report::PageSource &pages, const QString &file);

} // namespace samplenote
