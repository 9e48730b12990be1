#include "formats/ui/PluginExportDialog.h"

// Without title-bar buttons: the window ends only through its own buttons.
PluginExportDialog::PluginExportDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
}

void PluginExportDialog::reject()
{
    dismiss(false);
}

void PluginExportDialog::dismiss(bool exportRequested)
{
    mExportRequested = exportRequested;
    done(exportRequested ? QDialog::Accepted : QDialog::Rejected);
}
