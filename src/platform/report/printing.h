#pragma once
// What the program asks of printing outside the preview window, reached through the preview
// module, which is loaded at the first call (previewmodule.h). Library reportpreview.
#include "quickrep.h"

class QWidget;

namespace report {

// Prints every page of `pages` (or the page range of `settings`, counted from 1) as one job
// on the printer of `settings`, the system's default when it names none, with its copies,
// A4 portrait, without any window. Fills `delivered` (when given) with the job: printer,
// copies, the spooler's job id, sequence 1. Throws rtl::Exception naming the printer when
// no printer is installed, the printer is not available, the spooler cannot be reached or
// was lost during the job, or the printer refuses it, after telling `hooks.failed`. A stopped
// queue accepts the job and holds it: that is a delivery. False (nothing printed) when
// `hooks.before` stopped the job.
bool printDocument(const PrinterSettings &settings, PageSource &pages, Delivery *delivered,
                   const DeliveryHooks &hooks = {});

// Cancels job `id` of `printer` at the spooler when it waits there without a document (a
// killed run created it and never gave it one whole), and every job of this user there that
// carries `key` (DeliveryHooks::creating) without a document; any other job is left alone.
void cancelPrintJob(const QString &printer, int id, const QByteArray &key = {});

// Whether the printing system has at least one printer. Throws rtl::Exception when the
// print spooler cannot be reached.
bool printerInstalled();

// The report's open preview window, or null; never loads the module.
QWidget *openPreviewWindow(const TQuickRep &report);

} // namespace report
