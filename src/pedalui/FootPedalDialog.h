#pragma once

#include "controls/DialogWindows.h"
#include "shortcutui/DeviceHoldCountdown.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <map>
#include <memory>
#include <vector>

class CP_Slider;
class CountdownSpinner;
class FootPedalIcon;
class GameCombo;
class InputCombo;
class InputDeviceManager;
class InputDeviceRecord;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class RemoteDefinition;
class ShortcutManager;
class VX_Shortcut;

// "Set Up Foot Pedal": turns the center, left and right pedal of one USB foot pedal into shortcuts
// of the shortcut set, in seven steps: an introduction, the device, keep or replace the device's
// shortcuts, one step per pedal, and a summary with "Save".
//
// On a pedal step the chosen device is read every 100 milliseconds while the assistant is the
// active window; a combination held for more than 40 ticks (two thirds of a second) becomes the
// pedal's trigger while the countdown fills. Nothing reaches the shortcut set until "Save".
class FootPedalDialog : public FootPedalDialogInterface
{
    Q_OBJECT

public:
    static constexpr qint64 CenterStep = 4;
    static constexpr qint64 LeftStep = 5;
    static constexpr qint64 RightStep = 6;
    static constexpr qint64 SummaryStep = 7;
    static constexpr qint64 kHoldTicks = DeviceHoldCountdown::kHoldTicks;

    explicit FootPedalDialog(QWidget* parent = nullptr);
    ~FootPedalDialog() override;

    static void registerWindow();

    // Flow.
    void goStep(qint64 step);
    void nextStep();
    void prevStep();
    // Hides the window; with true it saves first, and stays open when the save did not happen
    // (declined or failed), with nothing changed.
    void dismiss(bool save);
    // True when the result was written (or there was no file to write).
    bool save();
    void addIfValid(const std::shared_ptr<VX_Shortcut>& shortcut);
    std::shared_ptr<InputDeviceRecord> getSelectedDeviceRecord() const;
    std::vector<std::shared_ptr<VX_Shortcut>> getExistingShortcuts() const;
    static QString getShortcutButton(const VX_Shortcut* shortcut);
    bool hasExistingShortcuts() const;
    bool replacingExistingShortcuts() const;
    void updatePedalStep(qint64 step);
    void updateSummary();

    // Capture and commands.
    void scanSelectedDevice();
    void scanTriggerForPedal(const std::shared_ptr<GameCombo>& combo, qint64 step);
    InputCombo* getPedalTrigger(qint64 step) const;
    void assignTrigger(const std::shared_ptr<GameCombo>& combo, qint64 step);
    bool alreadyAssigned(const GameCombo* combo);
    void displayPressedPedal(const GameCombo* combo);
    static void displayTrigger(QLabel* label, const InputCombo* trigger);
    void buildCommandPopup(qint64 step);
    void setCommandSubControls();
    void updateParamLabel();
    QVariant paramSliderAsValue(const QString& kind) const;
    void setCurrentParam(const QString& text);

    qint64 step() const { return mStep; }
    std::shared_ptr<VX_Shortcut> pedalShortcut(qint64 step) const;
    // The page title of that index (0, 1, 2, 3 or 6).
    QLabel* pageTitle(int index) const;

    QStackedWidget* StepPanel = nullptr;
    // Page 1.
    QLabel* TriggerName = nullptr;
    CountdownSpinner* Countdown = nullptr;
    QComboBox* CommandPopup = nullptr;
    QLabel* CommandHelp = nullptr;
    QLabel* ParamTitle = nullptr;
    QLineEdit* ParamField = nullptr;
    CP_Slider* ParamSlider = nullptr;
    QLabel* ParamLabel = nullptr;
    // Page 2.
    QLabel* CenterTrigger = nullptr;
    QLabel* CenterCommand = nullptr;
    QLabel* LeftTrigger = nullptr;
    QLabel* LeftCommand = nullptr;
    QLabel* RightTrigger = nullptr;
    QLabel* RightCommand = nullptr;
    QLabel* ReplaceOrKeepSummary = nullptr;
    // Page 3.
    QLabel* SelectDevicePrompt = nullptr;
    QListWidget* PedalLIst = nullptr;
    QLabel* SelectDeviceNote = nullptr;
    // Page 4.
    QLabel* ExistingShortcutIntro = nullptr;
    QTreeWidget* ExistingShortcutList = nullptr;
    QLabel* ExistingShortcutPrompt = nullptr;
    QRadioButton* ReplaceChoice = nullptr;
    QRadioButton* KeepChoice = nullptr;
    // Outside the pages.
    FootPedalIcon* PedalGraphic = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* BackButton = nullptr;
    QPushButton* NextButton = nullptr;
    QTimer* PedalScanner = nullptr;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void buildForm();
    QWidget* buildIntroPage();
    QWidget* buildPedalPage();
    QWidget* buildSummaryPage();
    QWidget* buildDevicePage();
    QWidget* buildExistingPage();
    void fillDeviceList();
    // Whether the assistant can set the device up: one that cannot be read would register nothing.
    static bool canSetUp(const InputDeviceRecord* record);
    void deviceSelectionChanged();
    void commandChanged();
    void resetCountdown();
    std::shared_ptr<RemoteDefinition> selectedDefinition() const;
    // Asks, for each new pedal trigger that a shortcut staying in the set already has, whether to
    // take it from that shortcut; false when the user declined one. The shortcuts to lose their
    // trigger are collected, not changed.
    bool settleSetConflicts(const std::vector<std::shared_ptr<VX_Shortcut>>& removed,
                            std::vector<std::shared_ptr<VX_Shortcut>>& holders);
    // The scanner stays off while a question is up, so a held pedal cannot ask twice.
    bool pauseScanner();
    void resumeScanner(bool wasRunning);

    qint64 mStep = 0;
    std::map<qint64, std::shared_ptr<VX_Shortcut>> mShortcuts;
    ShortcutManager* mManager = nullptr;
    InputDeviceManager* mDevices = nullptr;
    // The records behind the rows of PedalLIst, in row order.
    std::vector<std::shared_ptr<InputDeviceRecord>> mDeviceRows;
    std::map<int, QLabel*> mPageTitles;
    bool fBlockUpdates = false;
    bool fBuildingPopup = false;
    DeviceHoldCountdown mHold{Countdown};
};
