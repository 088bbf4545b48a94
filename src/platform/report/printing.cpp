#include "printing.h"

#include "previewmodule.h"

namespace report {

bool printDocument(const PrinterSettings &settings, PageSource &pages, Delivery *delivered,
                   const DeliveryHooks &hooks)
{
    return detail::previewModule().printDocument(settings, pages, delivered, hooks);
}

void cancelPrintJob(const QString &printer, int id)
{
    detail::previewModule().cancelJob(printer, id);
}

bool printerInstalled()
{
    return detail::previewModule().printerInstalled();
}

QWidget *openPreviewWindow(const TQuickRep &report)
{
    const detail::PreviewModule *module = detail::loadedPreviewModule();
    return module ? module->window(report) : nullptr;
}

} // namespace report
