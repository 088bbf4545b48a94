/*
 * Hands the program's printing calls on to the preview module unchanged, so results and exceptions
 * reach the caller as the module gives them.
 */
#include "printing.h"

#include "previewmodule.h"

namespace report {

bool printDocument(const PrinterSettings &settings, PageSource &pages, Delivery *delivered,
                   const DeliveryHooks &hooks)
{
    return detail::previewModule().printDocument(settings, pages, delivered, hooks);
}

void cancelPrintJob(const QString &printer, int id, const QByteArray &key)
{
    detail::previewModule().cancelJob(printer, id, key);
}

bool printerInstalled()
{
    return detail::previewModule().printerInstalled();
}

QWidget *openPreviewWindow(const TQuickRep &report)
{
    // Null while the module is not loaded, and then no preview window can be open.
    const detail::PreviewModule *module = detail::loadedPreviewModule();
    return module ? module->window(report) : nullptr;
}

} // namespace report
