#pragma once

#include "formats/ui/PluginExportDialog.h"

class CP_PushButton;
class QComboBox;
class QLabel;
class QLineEdit;

// "Export to DFXP": the options window of the Timed Text plugin. Its controls are empty and
// nothing reads them; there is no Timed Text writer yet, and the window says so.
class DFXPExportDialog : public PluginExportDialog
{
    Q_OBJECT
public:
    explicit DFXPExportDialog(QWidget* parent = nullptr);

    // Shows the window; true when the user pressed Export.
    static bool display(ForeignDataContext& context);
    // Makes the Timed Text export show this window.
    static void install();

    CP_PushButton* CancelButton() const { return mCancelButton; }
    CP_PushButton* ExportButton() const { return mExportButton; }
    QComboBox* LanguagePopup() const { return mPopupMenu1; }
    QComboBox* TimecodeFormatPopup() const { return mPopupMenu2; }
    QComboBox* FontPopup() const { return mPopupMenu3; }
    QComboBox* SizeCombo() const { return mComboBox1; }
    QLineEdit* StyleNameField() const { return mEditField1; }
    QLabel* NotWrittenNote() const { return mNote; }

private:
    void CreateControls();
    QLabel* addLabel(const QString& name, const QString& text, int top);

    CP_PushButton* mCancelButton = nullptr;
    CP_PushButton* mExportButton = nullptr;
    QComboBox* mPopupMenu1 = nullptr;
    QComboBox* mPopupMenu2 = nullptr;
    QComboBox* mPopupMenu3 = nullptr;
    QComboBox* mComboBox1 = nullptr;
    QLineEdit* mEditField1 = nullptr;
    QLabel* mNote = nullptr;
};
