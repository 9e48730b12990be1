#pragma once

#include "shortcutui/DeviceChoice.h"
#include "shortcutui/DeviceHoldCountdown.h"

#include "commands/TriggerCaptureTarget.h"
#include "controls/DialogWindows.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class CountdownSpinner;
class GameCombo;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class ShortcutManager;

// "Define Shortcut Trigger": gives one shortcut its trigger, the next key combination typed, a
// device combination held for about two thirds of a second, or a device element chosen by name.
// While it is the active window the shortcut manager hands it every key press (menu shortcuts
// included); Esc alone cancels, Return or Enter alone accepts.
//
// A trigger that another shortcut holds is taken only when the user agrees to reassign it, and the
// other shortcut gives it up only when this dialog is accepted with that trigger: cancelling
// leaves the set as it was.
class CaptureShortcutDialog : public CaptureShortcutDialogInterface, public TriggerCaptureTarget
{
    Q_OBJECT

public:
    explicit CaptureShortcutDialog(QWidget* parent = nullptr);
    ~CaptureShortcutDialog() override;

    static void registerWindow();

    void setShortcut(VX_Shortcut* shortcut) override { mShortcut = shortcut; }
    void setTrigger(std::shared_ptr<InputCombo> trigger) override;
    void setTrigger(const std::shared_ptr<KeyCombo>& combo) override;
    std::shared_ptr<InputCombo> getNewTrigger() const override;
    const std::shared_ptr<InputCombo>& trigger() const { return mTrigger; }

    void dismiss(bool accept);
    void scanForInput();
    void triggerChanged();
    void updateDeviceList();
    void updateElementsPopup();

    QLabel* ShortcutName = nullptr;
    CountdownSpinner* Countdown = nullptr;
    QLabel* PromptLabel = nullptr;
    QCheckBox* ManualSelect = nullptr;
    QLabel* DeviceLabel = nullptr;
    QComboBox* DevicePopupMenu = nullptr;
    QLabel* TriggerLabel = nullptr;
    QComboBox* ElementPopupMenu = nullptr;
    QCheckBox* IncludeModifiersCheck = nullptr;
    QPushButton* ManageDevicesButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* OKButton = nullptr;
    QTimer* MyInputScanner = nullptr;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void activate();
    void deactivate();
    void takeTrigger(std::shared_ptr<InputCombo> trigger);
    // A menu item's key is refused with a notice (the item keeps it); true when it was one.
    bool isMenuKey(const InputCombo& trigger);
    // Asks whether to take the trigger from the shortcuts that hold it; they give it up when the
    // dialog is accepted with it.
    bool settleConflict(const InputCombo& trigger);
    void resetCountdown();
    void xableManualTriggerSelection();
    void elementChosen();

    ShortcutManager* mManager = nullptr;
    VX_Shortcut* mShortcut = nullptr;
    std::shared_ptr<InputCombo> mTrigger;
    bool mResult = false;
    bool mActive = false;
    bool priorManagerEnable = false;
    DeviceHoldCountdown mHold{Countdown};
    bool fBlockEvents = false;
    std::vector<DeviceChoice> mDevices;
};
