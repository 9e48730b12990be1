#pragma once

#include <QDialog>

class AppPreferences;
class QPushButton;
class TranscriptSettingsContainer;
class TranscriptSettingsHost;

// The modal "Transcript Settings" dialog of one transcript window: the settings pane in document
// mode with OK, Cancel and "Use Defaults".
class TranscriptSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TranscriptSettingsDialog(QWidget* parent = nullptr);

    // Shows the dialog modally for the window; true when OK wrote the settings into its document.
    static bool displayDialog(TranscriptSettingsHost& window, AppPreferences& defaults,
                              QWidget* parent = nullptr);

    void setWindow(TranscriptSettingsHost& window, AppPreferences& defaults);
    void dismiss(bool save);
    bool settingsChanged() const { return mSaveChanges; }

    TranscriptSettingsContainer* SettingsPane = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* UseDefaultsButton = nullptr;

protected:
    void reject() override { dismiss(false); }

private:
    bool mSaveChanges = false;
};
