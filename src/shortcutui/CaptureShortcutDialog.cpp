/*
 * Collects one trigger from three sources: key presses handed over by the shortcut manager, a
 * timer that polls the input devices, and two popups that name a device and an element. They meet
 * in setTrigger, which turns away menu keys and asks about conflicts before takeTrigger stores and
 * shows the result. dismiss then fixes the outcome, and getNewTrigger is to be read after it.
 * activate and deactivate frame the time in which the dialog listens; they work as a pair, since
 * the manager's former state is kept between them.
 */
#include "shortcutui/CaptureShortcutDialog.h"

#include "shortcutui/ShortcutUiServices.h"

#include "commands/GameCombo.h"
#include "commands/KeyCombo.h"
#include "commands/MenuKeys.h"
#include "commands/ShortcutManager.h"
#include "commands/ShortcutMessages.h"
#include "commands/VX_Shortcut.h"
#include "controls/CP_PushButton.h"
#include "controls/CountdownSpinner.h"
#include "controls/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {

const QString kNoTrigger = QStringLiteral("(press a key or button)");
const QString kDash = QString(QChar(0x2014));

} // namespace

CaptureShortcutDialog::CaptureShortcutDialog(QWidget* parent) : CaptureShortcutDialogInterface(parent)
{
    setWindowTitle(QStringLiteral("Define Shortcut Trigger"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(540, 360);

    DialogControls::textLabel(this, QStringLiteral("Trigger:"), QRect(20, 16, 80, 42),
                              {.alignment = Qt::AlignRight | Qt::AlignTop});
    ShortcutName = DialogControls::textLabel(this, QString(), QRect(112, 16, 408, 40),
                                             {.alignment = Qt::AlignLeft | Qt::AlignTop});
    ShortcutName->setWordWrap(true);
    QFont bold = ShortcutName->font();
    bold.setBold(true);
    ShortcutName->setFont(bold);

    // mHold keeps a reference to this pointer, so the control has to exist before the first scan
    // uses it.
    Countdown = new CountdownSpinner(this);
    Countdown->setGeometry(70, 68, 30, 30);
    Countdown->setMaximum(16);
    Countdown->setValue(0);
    Countdown->wedgeColor = QColor(254, 253, 174);
    Countdown->backgroundColor = QColor(204, 204, 204);
    Countdown->hide();

    PromptLabel = DialogControls::textLabel(
        this,
        QStringLiteral("Press a key or press a button on a foot pedal, gamepad, or whatever USB "
                       "input device you want to use. For devices other than your keyboard, "
                       "hold the button for 1-2 seconds until it registers.\n\nYou may use "
                       "modifier keys (shift, control, etc.) with any kind of keyboard "
                       "shortcut."),
        QRect(112, 69, 408, 104), {.alignment = Qt::AlignLeft | Qt::AlignTop});
    PromptLabel->setWordWrap(true);
    QFont small = PromptLabel->font();
    small.setPointSizeF(small.pointSizeF() - 1); // the small system font
    PromptLabel->setFont(small);

    ManualSelect = new QCheckBox(QStringLiteral("Select Trigger By Name"), this);
    ManualSelect->setGeometry(112, 185, 236, 20);
    ManualSelect->setToolTip(
        QStringLiteral("Turns off automatic sensing of non-keyboard devices and lets you "
                       "select an input trigger by name."));
    DeviceLabel = DialogControls::textLabel(this, QStringLiteral("Input Device:"), QRect(139, 217, 106, 20),
                                            {.alignment = Qt::AlignRight});
    DevicePopupMenu = new QComboBox(this);
    DevicePopupMenu->setGeometry(257, 219, 263, 20);
    DevicePopupMenu->setToolTip(
        QStringLiteral("All currently active USB devices other than the keyboard. Manage "
                       "this list via \"Manage USB Devices...\""));
    TriggerLabel = DialogControls::textLabel(this, QStringLiteral("Device Trigger:"),
                                             QRect(139, 249, 106, 20), {.alignment = Qt::AlignRight});
    ElementPopupMenu = new QComboBox(this);
    ElementPopupMenu->setGeometry(257, 251, 263, 20);
    ElementPopupMenu->setToolTip(
        QStringLiteral("Select a trigger by name. If \"Include Modifier Keys\" is checked, "
                       "you can hold down any desired modifier keys while you select the "
                       "trigger."));
    IncludeModifiersCheck = new QCheckBox(QStringLiteral("Include Modifier Keys"), this);
    IncludeModifiersCheck->setGeometry(257, 281, 203, 20);
    IncludeModifiersCheck->setToolTip(
        QStringLiteral("If checked, the modifiers you hold down while selecting a "
                       "device trigger will be included in the trigger. (Normally, "
                       "modifier keys are ignored.)"));

    ManageDevicesButton =
        CP_PushButton::placed(QStringLiteral("Manage USB Devices..."), this, {112, 320, 170, 20});
    ManageDevicesButton->setToolTip(
        QStringLiteral("Manage which USB devices are active and can be used for shortcuts"));
    CancelButton = CP_PushButton::placed(QStringLiteral("Cancel"), this, {372, 320, 68, 20});
    OKButton = CP_PushButton::placed(QStringLiteral("OK"), this, {452, 320, 68, 20});

    // With a poll every 100 ms, a hold of more than 40 sixtieths of a second is noticed at about
    // the eighth poll: the seventh comes 36 ticks after the first, the eighth 42.
    MyInputScanner = new QTimer(this);
    MyInputScanner->setInterval(100);
    connect(MyInputScanner, &QTimer::timeout, this, &CaptureShortcutDialog::scanForInput);
    MyInputScanner->start();

    connect(OKButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
    connect(ManageDevicesButton, &QPushButton::clicked, this, [this] {
        // The device window is a question of its own: no key or device input reaches this dialog
        // while it is up.
        deactivate();
        ShortcutUiServices::manageDevices();
        updateDeviceList();
        if (isVisible())
            activate();
    });
    connect(ManualSelect, &QCheckBox::toggled, this, [this] { xableManualTriggerSelection(); });
    // currentIndexChanged also fires when the code refills the popup, hence the guard. activated,
    // used for the elements below, fires only when the user chooses.
    connect(DevicePopupMenu, &QComboBox::currentIndexChanged, this, [this] {
        if (!fBlockEvents)
            updateElementsPopup();
    });
    connect(ElementPopupMenu, &QComboBox::activated, this, [this] { elementChosen(); });

    updateDeviceList();
    mManager = ShortcutUiServices::manager();
    updateElementsPopup();
    xableManualTriggerSelection();
    // The type is spelled out because a bare nullptr would fit both overloads. A null trigger
    // skips the checks and shows kNoTrigger.
    setTrigger(std::shared_ptr<InputCombo>());
}

// The manager was given this object as its target and must let go of it before it is destroyed.
// The timer is still alive here; the base class deletes the children later.
CaptureShortcutDialog::~CaptureShortcutDialog()
{
    deactivate();
}

void CaptureShortcutDialog::registerWindow()
{
    DialogFactory<CaptureShortcutDialogInterface>::make.install(
        [](QWidget* parent) -> std::unique_ptr<CaptureShortcutDialogInterface> {
            return std::make_unique<CaptureShortcutDialog>(parent);
        });
}

// The explicit conversion selects the other overload; passing combo on as it is would call this
// method again without end.
void CaptureShortcutDialog::setTrigger(const std::shared_ptr<KeyCombo>& combo)
{
    setTrigger(std::shared_ptr<InputCombo>(combo));
}

void CaptureShortcutDialog::setTrigger(std::shared_ptr<InputCombo> trigger)
{
    // Only a key without modifiers steers the dialog, so Shift+Return can still become a trigger.
    // Return accepts the trigger shown before it, because mTrigger is not touched on this path.
    if (auto* key = dynamic_cast<KeyCombo*>(trigger.get()); key != nullptr && key->modifiers() == 0) {
        const QString name = key->keyName();
        if (name.compare(QStringLiteral("Esc"), Qt::CaseInsensitive) == 0) {
            dismiss(false);
            return;
        }
        if (name.compare(QStringLiteral("Return"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("Enter"), Qt::CaseInsensitive) == 0) {
            dismiss(true);
            return;
        }
    }
    // The menu test comes first, so nobody is asked to reassign a key that would be refused
    // anyway. On a refusal the earlier trigger stays stored and shown.
    if (trigger && (isMenuKey(*trigger) || !settleConflict(*trigger)))
        return;
    takeTrigger(std::move(trigger));
}

void CaptureShortcutDialog::takeTrigger(std::shared_ptr<InputCombo> trigger)
{
    mTrigger = std::move(trigger);
    triggerChanged();
}

bool CaptureShortcutDialog::isMenuKey(const InputCombo& trigger)
{
    const QString item = MenuKeys::holderOf(&trigger);
    if (item.isEmpty())
        return false;
    // As for the question of a conflict: keys typed while the notice is up are not triggers.
    const bool wasActive = mActive;
    deactivate();
    ShortcutMessages::menuKeyRefused(trigger.description(), item);
    if (wasActive && isVisible())
        activate();
    return true;
}

bool CaptureShortcutDialog::settleConflict(const InputCombo& trigger)
{
    // Without a manager or without holders there is nothing to ask, and the dialog goes on
    // listening without a break.
    if (mManager == nullptr || mManager->triggerHolders(&trigger, mShortcut).empty())
        return true;
    // While the question is up, keys typed into it must not become triggers here, and a device
    // still held must not ask a second time.
    const bool wasActive = mActive;
    deactivate();
    const bool reassign = mManager->isTriggerAvailable(&trigger, mShortcut);
    // Listening resumes only if it was on before the question and the dialog is still shown; a
    // hidden dialog must not become the manager's target again.
    if (wasActive && isVisible())
        activate();
    return reassign;
}

// Null after a cancel, but also after accepting with no trigger shown; the caller cannot tell
// these two apart.
std::shared_ptr<InputCombo> CaptureShortcutDialog::getNewTrigger() const
{
    return mResult ? mTrigger : nullptr;
}

// The result is set before the window hides, so whoever waits for the hiding can read
// getNewTrigger at once. The Hide event calls deactivate a second time, which then finds mActive
// false and returns.
void CaptureShortcutDialog::dismiss(bool accept)
{
    mResult = accept;
    // The trigger shown was free or agreed to be reassigned: only now do its holders give it up.
    if (accept && mTrigger && mManager != nullptr)
        mManager->releaseTrigger(*mTrigger, mShortcut);
    deactivate();
    hide();
}

void CaptureShortcutDialog::reject()
{
    // The close box: nothing is taken.
    dismiss(false);
}

void CaptureShortcutDialog::triggerChanged()
{
    ShortcutName->setText(mTrigger ? mTrigger->description() : kNoTrigger);
}

void CaptureShortcutDialog::scanForInput()
{
    if (ManualSelect->isChecked())
        return;
    auto combo = ShortcutUiServices::currentDeviceCombo();
    // Letting go of the button forgets the hold, so two short presses never add up to a long one.
    if (!combo) {
        resetCountdown();
        return;
    }
    // Modifiers are taken out before both comparisons, so pressing Shift during the hold does not
    // restart the countdown.
    combo->setModifiers(InputCombo::Ignore);
    // After a combination has been taken the button is usually still down; the polls that follow
    // end here instead of starting a new countdown for the same trigger.
    if (combo->Operator_Compare(mTrigger.get()) == 0)
        return;
    if (!mHold.heldLongEnough(combo))
        return;
    // Reset comes before setTrigger because that call may put up a notice or a question; the
    // countdown is hidden by then, and the next hold starts from zero.
    resetCountdown();
    setTrigger(std::shared_ptr<InputCombo>(combo));
}

void CaptureShortcutDialog::resetCountdown()
{
    mHold.reset();
}

void CaptureShortcutDialog::activate()
{
    // Window events and the explicit calls can both ask for this. A second run would save the
    // "enabled" state set below as the former one, and deactivate could no longer restore the real
    // one.
    if (mActive || mManager == nullptr)
        return;
    mActive = true;
    MyInputScanner->start();
    priorManagerEnable = mManager->enabled();
    mManager->setTarget(this);
    mManager->setEnabled(true);
}

// mActive is set only after the null test in activate, so mManager needs no test here.
void CaptureShortcutDialog::deactivate()
{
    if (!mActive)
        return;
    mActive = false;
    MyInputScanner->stop();
    mManager->setEnabled(priorManagerEnable);
    mManager->removeTarget(this);
}

// Listening follows the window's activation, so keys typed into another window do not become
// triggers. Each event still goes on to the base class.
bool CaptureShortcutDialog::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        activate();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        deactivate();
        break;
    default:
        break;
    }
    return CaptureShortcutDialogInterface::event(event);
}

// Takes the place of QDialog's own handling, in which Escape rejects and Enter presses the default
// button.
void CaptureShortcutDialog::keyPressEvent(QKeyEvent* event)
{
    // Every key that reaches the window is spent: the controls are worked with the mouse.
    event->accept();
}

void CaptureShortcutDialog::updateDeviceList()
{
    // Row 0 is the prompt, so row 3 stands for mDevices[2]. The raw name has to be read before
    // mDevices is replaced below; the row number alone may mean another device afterwards.
    const QString selected = DevicePopupMenu->currentIndex() > 0
                                 ? mDevices[static_cast<size_t>(DevicePopupMenu->currentIndex() - 1)].rawName
                                 : QString();
    // clear and the first addItem change the current row; unguarded, they would rebuild the
    // element popup from a half-filled list.
    fBlockEvents = true;
    mDevices = ShortcutUiServices::activeDevices();
    DevicePopupMenu->clear();
    DevicePopupMenu->addItem(QStringLiteral("Select an Active USB Device..."));
    int keep = 0;
    for (size_t n = 0; n < mDevices.size(); ++n) {
        DevicePopupMenu->addItem(mDevices[n].displayName);
        if (!selected.isEmpty() && mDevices[n].rawName == selected)
            keep = static_cast<int>(n) + 1;
    }
    // A device that is no longer active leaves keep at 0, which goes back to the prompt.
    DevicePopupMenu->setCurrentIndex(keep);
    fBlockEvents = false;
    // The change of row was silenced above, so the elements are refreshed here by hand.
    updateElementsPopup();
}

void CaptureShortcutDialog::updateElementsPopup()
{
    fBlockEvents = true;
    ElementPopupMenu->clear();
    const int device = DevicePopupMenu->currentIndex();
    // Covers the prompt row, an empty popup (-1) and a row beyond the list; the popup then holds
    // only the dash.
    if (device <= 0 || static_cast<size_t>(device) > mDevices.size()) {
        ElementPopupMenu->addItem(kDash);
    } else {
        ElementPopupMenu->addItem(QStringLiteral("Select an Input Trigger..."));
        for (const auto& element : mDevices[static_cast<size_t>(device - 1)].elements)
            ElementPopupMenu->addItem(element.displayName);
    }
    ElementPopupMenu->setCurrentIndex(0);
    fBlockEvents = false;
}

void CaptureShortcutDialog::elementChosen()
{
    if (fBlockEvents)
        return;
    const int device = DevicePopupMenu->currentIndex();
    const int element = ElementPopupMenu->currentIndex();
    // Row 0 of either popup is a prompt and names nothing. Element row 2 means elements[1], stored
    // by raw name as pressed (1).
    if (element > 0 && device > 0 && static_cast<size_t>(device) <= mDevices.size()) {
        const DeviceChoice& choice = mDevices[static_cast<size_t>(device - 1)];
        if (static_cast<size_t>(element) <= choice.elements.size()) {
            auto combo = std::make_shared<GameCombo>();
            combo->deviceName = choice.rawName;
            combo->elements.push_back({choice.elements[static_cast<size_t>(element - 1)].rawName, 1});
            // The modifiers are those held down at this moment, while the user picks the row.
            combo->setModifiers(IncludeModifiersCheck->isChecked() ? InputCombo::getAsyncModifiers()
                                                                   : InputCombo::Ignore);
            setTrigger(std::shared_ptr<InputCombo>(combo));
        }
    }
    // The popup serves as a menu: it returns to its prompt whether or not the trigger was taken.
    fBlockEvents = true;
    ElementPopupMenu->setCurrentIndex(0);
    fBlockEvents = false;
}

// The same check box stops scanForInput, so either the polling or the popups supply device
// triggers, not both. Keys work in both modes.
void CaptureShortcutDialog::xableManualTriggerSelection()
{
    const bool on = ManualSelect->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(DeviceLabel), static_cast<QWidget*>(TriggerLabel),
                             static_cast<QWidget*>(DevicePopupMenu), static_cast<QWidget*>(ElementPopupMenu),
                             static_cast<QWidget*>(IncludeModifiersCheck)})
        control->setEnabled(on);
}
