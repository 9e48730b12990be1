#pragma once

#include "controls/FloatingWindow.h"

class AppPreferences;
class GeneralPrefsContainer;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TranscriptSettingsContainer;

// The one "Verbexa Preferences" window: the General and New Document panes on tabs, with
// "Edit Shortcuts...", "Reset to Defaults" and "Reveal Settings File". The panes write each
// preference as it changes; the window opens, resets and hides. Closing it only hides it.
class PreferencesWindow : public FloatingWindow
{
    Q_OBJECT

public:
    explicit PreferencesWindow(QWidget* parent = nullptr);

    // Creates the window on first use and brings it to the front.
    static PreferencesWindow* open(AppPreferences& preferences);
    // The window open() made, or none; tests and the quitting application destroy it.
    static PreferencesWindow* existing();
    static void destroy();

    void initialize(AppPreferences& preferences);
    void preferencesChanged();
    void resetDefaults();
    void revealSettingsFile();
    void hideWindow();

    QTabWidget* PrefTabPanel = nullptr;
    GeneralPrefsContainer* GeneralPrefsPane = nullptr;
    TranscriptSettingsContainer* NewDocPrefsPane = nullptr;
    QPushButton* EditShortcutsButton = nullptr;
    QPushButton* ResetButton = nullptr;
    QPushButton* RevealSettingsButton = nullptr;

    // The least height the window is made to fit a small screen.
    static constexpr int MinimumHeight = 200;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int scrollBarExtent() const;

    AppPreferences* mPreferences = nullptr;
    QWidget* mContent = nullptr;
    QScrollArea* mScroller = nullptr;
};
