// The preview module's entry point: the table that previewhost.cpp loads.
#include "cupsadapter.h"
#include "preview.h"
#include "previewmodule.h"
#include "previewsession.h"
#include "printjob.h"

namespace {

QWidget *openWindow(const TQuickRep &report)
{
    return report::previewWindow(report);
}

// False only when the spooler has no printers; a PrintError from jobPrinter() passes through to
// the caller.
bool printerInstalled()
{
    return report::cups::jobPrinter(QString()).has_value();
}

} // namespace

extern "C" __attribute__((visibility("default"))) const report::detail::PreviewModule *np_preview_module()
{
    // Entries must follow the order of PreviewModule's fields. Default arguments are lost through
    // a pointer, so callers of cancelJob must pass a key.
    static const report::detail::PreviewModule module{
        report::detail::kPreviewModuleVersion, &report::detail::preview, &report::detail::isBusy, &openWindow,
        &report::detail::printDocument,       &printerInstalled,
        &report::cups::cancelJob,
    };
    return &module;
}
