/*
 * Asks the dialog hook first and calls exportToFile only on true; the default hook answers false,
 * so nothing follows until a window is installed.
 */
#include "formats/DFXPPlugin.h"

ProcessHook<DFXPPlugin::ExportDialog>& DFXPPlugin::exportDialog()
{
    static ProcessHook<ExportDialog> hook([](ForeignDataContext&) { return false; });
    return hook;
}

void DFXPPlugin::doExport(ForeignDataContext& context)
{
    if (exportDialog().get()(context))
        exportToFile(context);
}

void DFXPPlugin::exportToFile(ForeignDataContext&) const {}
