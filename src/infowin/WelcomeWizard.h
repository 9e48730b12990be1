#pragma once

#include "system/ProcessHook.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class ShortcutManager;

// The first-run assistant: a welcome page, the weekly update check and the foot-pedal set-up.
// However it is left ("Close", "Done", or the window manager closing it), the first run is over:
// "first.time.user" becomes false and the preferences are saved.
class WelcomeWizard : public QDialog
{
    Q_OBJECT

public:
    // The application's shortcut set (none while start-up has not made it).
    static ProcessHook<std::function<ShortcutManager*()>>& shortcuts();

    // Makes the assistant, runs it modally and closes it; start-up calls it on the first run.
    static void showWizard();

    explicit WelcomeWizard(QWidget* parent = nullptr);

    void goPage(int page);
    int currentPage() const;
    void dismiss();
    bool isPedalSetup() const;
    void updateControls();

    QCheckBox* checkUpdatesBox() const { return mCheckUpdatesBox; }
    QLabel* setupCompleteLabel() const { return mSetupCompleteLabel; }
    QPushButton* setupFootPedalButton() const { return mSetupFootPedalButton; }
    QPushButton* closeButton() const { return mCloseButton; }
    QPushButton* backButton() const { return mBackButton; }
    QPushButton* nextButton() const { return mNextButton; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mBlockUpdates = false;
    bool mDismissed = false;
    QStackedWidget* mPages = nullptr;
    QCheckBox* mCheckUpdatesBox = nullptr;
    QPushButton* mSetupFootPedalButton = nullptr;
    QLabel* mSetupCompleteLabel = nullptr;
    QPushButton* mCloseButton = nullptr;
    QPushButton* mBackButton = nullptr;
    QPushButton* mNextButton = nullptr;
};
