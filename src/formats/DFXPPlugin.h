#pragma once

#include "formats/ForeignDataPlugin.h"
#include "system/ProcessHook.h"

#include <functional>

// Timed Text (DFXP): a plugin that shows its options window and writes nothing yet. No menu offers
// it; it is registered so that its id is known, and has no import.
class DFXPPlugin : public ForeignDataPlugin
{
public:
    // The "Export to DFXP" window: true when the user pressed Export. Installed by the window
    // layer; until then the export is cancelled as if the window had been closed.
    using ExportDialog = std::function<bool(ForeignDataContext& context)>;
    static ProcessHook<ExportDialog>& exportDialog();

    void doExport(ForeignDataContext& context) override;
    QString getID() const override { return QStringLiteral("dfxp"); }
    QString getName() const override { return QStringLiteral("Timed Text (DFXP)"); }

    // Writes no file and reports nothing: there is no Timed Text writer.
    void exportToFile(ForeignDataContext& context) const;
};
