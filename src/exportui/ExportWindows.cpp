/*
 * Installs a factory for each of three dialog interfaces, so that code asking DialogFactory for an
 * interface gets the concrete window without knowing its class; each call makes a new window and
 * hands its ownership over in a unique_ptr.
 */
#include "exportui/ExportWindows.h"

#include "exportui/AdvancedEncodingOptionsDialog.h"
#include "exportui/ExportWizard.h"
#include "exportui/ImportWizard.h"

namespace ExportWindows {

void registerWindows()
{
    DialogFactory<ExportWizardInterface>::make.install(
        [](QWidget* parent) -> std::unique_ptr<ExportWizardInterface> {
            return std::make_unique<ExportWizard>(parent);
        });
    DialogFactory<AdvancedEncodingOptionsDialogInterface>::make.install(
        [](QWidget* parent) -> std::unique_ptr<AdvancedEncodingOptionsDialogInterface> {
            return std::make_unique<AdvancedEncodingOptionsDialog>(parent);
        });
    DialogFactory<ImportWizardInterface>::make.install(
        [](QWidget* parent) -> std::unique_ptr<ImportWizardInterface> {
            return std::make_unique<ImportWizard>(parent);
        });
}

} // namespace ExportWindows
