#pragma once

#include "formats/ui/PluginExportDialog.h"

class CP_PushButton;
class QComboBox;
class QLabel;
class QPlainTextEdit;

// "Export to SCC": the caption channel, the prefix put before every caption, and the file. The
// choices are the window's plugin settings, offered again at its next SCC export; the file is
// kept the moment it is chosen, channel and prefix only when the export is confirmed.
class SCCExportDialog : public PluginExportDialog
{
    Q_OBJECT
public:
    explicit SCCExportDialog(QWidget* parent = nullptr);

    // Shows the dialog for the context; true when the user confirmed the export with a file.
    static bool display(ForeignDataContext& context);
    // Makes the SCC export show this dialog.
    static void install();

    // Fills the controls from the context's settings: the channel (CC1 for none or one outside
    // 1 to 4) and the prefix.
    void setContext(ForeignDataContext& context) override;

    QLabel* StaticText1() const { return mStaticText1; }
    QComboBox* ChannelPopup() const { return mChannelPopup; }
    QLabel* StaticText2() const { return mStaticText2; }
    QPlainTextEdit* PrefixField() const { return mPrefixField; }
    CP_PushButton* CancelButton() const { return mCancelButton; }
    CP_PushButton* ExportButton() const { return mExportButton; }

protected:
    // Stores channel and prefix when the answer is to export.
    void dismiss(bool exportRequested) override;
    void saveContext();

private:
    void CreateControls();
    void ExportButton_Action();

    QLabel* mStaticText1 = nullptr;
    QComboBox* mChannelPopup = nullptr;
    QLabel* mStaticText2 = nullptr;
    QPlainTextEdit* mPrefixField = nullptr;
    CP_PushButton* mCancelButton = nullptr;
    CP_PushButton* mExportButton = nullptr;
};
