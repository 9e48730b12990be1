#pragma once

#include "core/ZDK_Listener.h"
#include "prefsui/PreferenceCheckRows.h"
#include "settings/VideoAspectRatio.h"

#include <QList>
#include <QWidget>

class AppPreferences;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TextColorSwatch;

// The General tab of the preferences window: backups, new window size, timecode colour, aspect
// ratio, update check, restoring windows and spell checking. It keeps no values: initialize()
// fills the controls from the preferences, and every change by the user is written to its key and
// saved at once.
class GeneralPrefsContainer : public QWidget, public ZDK_Listener
{
    Q_OBJECT

public:
    explicit GeneralPrefsContainer(QWidget* parent = nullptr);
    ~GeneralPrefsContainer() override;

    void initialize(AppPreferences& preferences);
    void handleMessage(const ZDK_MessagePtr& message) override;

    // Minutes shown in the interval box; 10 for no number or one below 1.
    qint64 getAutoSaveInterval() const;
    const VideoAspectRatio& getAspectRatio() const;
    void setAspectRatio(const VideoAspectRatio& ratio);
    void updateTimecodeColor();
    void updateWindowSize();
    void updateDarkMode();

    QCheckBox* AutoSaveCheck = nullptr;
    QComboBox* AutoSaveInterval = nullptr;
    QLineEdit* DefaultWidthField = nullptr;
    QLineEdit* DefaultHeightField = nullptr;
    QCheckBox* ColorTimeCheck = nullptr;
    QList<TextColorSwatch*> ColorChoice;
    QComboBox* AspectRatioPopup = nullptr;
    QCheckBox* AutomaticUpdatesCheck = nullptr;
    QCheckBox* RestoreDocumentsCheck = nullptr;
    QCheckBox* AutoSpellCheck = nullptr;
    QLabel* HiddenWarningLabel = nullptr;

private:
    void updatePreferences();
    // Runs write (then saves) only once the controls show the stored values.
    void whenLive(const std::function<void(AppPreferences&)>& write);

    AppPreferences* mPreferences = nullptr;
    bool mUpdateOnChange = false;
    // The pane's Boolean preferences: a new one is one add() line in the constructor.
    PreferenceCheckRows mChecks;
};
