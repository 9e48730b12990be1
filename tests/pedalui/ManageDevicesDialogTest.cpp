/*
 * Drives ManageDevicesDialog through its own widgets and checks the rows it lists, the device
 * settings written to disk and the messages that reach mResponder. The fixture fills the
 * preferences and the shortcuts before start(), and each dialog is built after that. Tests that
 * need other hardware install a new set of recorded devices and call start() again before opening
 * the dialog. Tests that plug devices in or out show the dialog first and then poll its rows until
 * the change arrives.
 */
#include "PedalUiSupport.h"

#include "RecordedGameInputManager.h"
#include "commands/GameCombo.h"
#include "commands/VX_Shortcut.h"
#include "controls/CustomCopyListbox.h"
#include "controls/MenuItemNames.h"
#include "devices/InputDeviceRecord.h"
#include "pedalui/ManageDevicesDialog.h"
#include "shortcutui/ShortcutUiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using verbexa::test::PedalUiTest;

// Sets up devices from three sources for the list to merge: the recorded ones that are connected,
// the ones remembered in the preferences, and the ones that shortcuts refer to by name. The static
// helpers turn the dialog's state into short strings, so that a test can compare a whole list or
// both buttons at once.
class ManageDevicesDialogTest : public PedalUiTest
{
protected:
    void SetUp() override
    {
        PedalUiTest::SetUp();
        // Remembered: a pedal that is not plugged in, and one whose name differs from a connected
        // device's only in letter case.
        QList<TypedDictionary> known;
        for (const auto& [name, display] :
             {std::pair{"Old Pedal", "Old Pedal"}, std::pair{"Other Footpedal", "infinity usb foot pedal"}}) {
            // The name is the device's raw name and displayName is what the list shows. "infinity
            // usb foot pedal" equals the connected "Infinity USB Foot Pedal" apart from case, so
            // the two must share a single row even though their raw names differ.
            TypedDictionary entry;
            entry.setString(QStringLiteral("name"), QString::fromLatin1(name));
            entry.setString(QStringLiteral("displayName"), QString::fromLatin1(display));
            entry.setBoolean(QStringLiteral("active"), true);
            known.append(entry);
        }
        mPreferences.setKnownDevices(known);
        ASSERT_TRUE(mPreferences.save());
        // Two shortcuts on an official device that is not plugged in, one on a device nobody knows.
        for (const char* device : {"Galy USB Joystick", "Galy USB Joystick", "Nobody's Device"}) {
            auto combo = std::make_shared<GameCombo>();
            // Shortcuts refer to a device by its raw name. The two for "Galy USB Joystick" lead to
            // one row, "VPedal USB Foot Pedal", and the one for "Nobody's Device" leads to none.
            combo->deviceName = QString::fromLatin1(device);
            combo->elements.push_back({QStringLiteral("Button #1"), 1});
            auto shortcut = std::make_shared<VX_Shortcut>();
            shortcut->setAction(10);
            shortcut->setTrigger(combo);
            mManager.add(shortcut);
        }
        start();
    }

    // Gives each row as "name | status", followed by the status colour if one is set, for example
    // "Old Pedal | Disconnected #888888" but "Contour ShuttlePro 2 | Connected". The rows come in
    // display order, so comparing the whole list checks the sorting as well.
    static QStringList rows(const ManageDevicesDialog& dialog)
    {
        QStringList list;
        for (int row = 0; row < dialog.DeviceListBox->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = dialog.DeviceListBox->topLevelItem(row);
            // An item without a colour of its own returns an invalid variant here, which keeps a
            // default-coloured status apart from an explicitly coloured one.
            const QVariant colour = item->data(1, Qt::ForegroundRole);
            list << item->text(0) + QStringLiteral(" | ") + item->text(1) +
                        (colour.isValid() ? QStringLiteral(" ") + colour.value<QBrush>().color().name()
                                          : QString());
        }
        return list;
    }

    // Makes the row with this display name current, as a click on it would. Exactly one match is
    // required, so a device listed twice fails here too. The function returns void because
    // ASSERT_EQ can only be used in such functions.
    static void select(ManageDevicesDialog& dialog, const QString& name)
    {
        const auto found = dialog.DeviceListBox->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        dialog.DeviceListBox->setCurrentItem(found.first());
    }

    // Sums up which buttons are enabled: "activate/-" for an inactive device, "-/deactivate" for
    // an active one and "-/-" when neither can be used.
    static QString buttons(const ManageDevicesDialog& dialog)
    {
        return QString::fromLatin1(dialog.ActivateButton->isEnabled() ? "activate" : "-") + QLatin1Char('/') +
               QString::fromLatin1(dialog.DeactivateButton->isEnabled() ? "deactivate" : "-");
    }
};

TEST_F(ManageDevicesDialogTest, ListsConnectedKnownAndReferencedDevicesOnceByStatus)
{
    ManageDevicesDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Manage USB Devices");
    EXPECT_EQ(dialog.size(), QSize(600, 470));
    // Its content is never smaller than that and scrolls in a window made lower for a 640 by 480
    // screen's work area.
    const QWidget* content = dialog.findChild<QWidget*>(QStringLiteral("ScrollingContent"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->minimumSize(), QSize(600, 470));
    EXPECT_LE(dialog.minimumHeight(), 455);
    // Four rows remain from all the sources: the connected keyboard is left out because it is
    // blocked, and the unknown device of the third shortcut is left out as well. Active devices
    // come before disconnected ones, and names decide within a status.
    EXPECT_EQ(
        rows(dialog),
        QStringList({"Contour ShuttlePro 2 | Active #107f01", "Infinity USB Foot Pedal | Active #107f01",
                     "Old Pedal | Disconnected #888888", "VPedal USB Foot Pedal | Disconnected #888888"}));
    // Nothing is selected yet, so there is no device to activate, deactivate or copy.
    EXPECT_EQ(buttons(dialog), "-/-");
    EXPECT_FALSE(dialog.isMenuItemEnabled(MenuItemNames::EditCopy));
    EXPECT_EQ(dialog.Label2->palette().color(QPalette::WindowText).name(), "#7f7f7f");

    // By the device column: names first, then status.
    dialog.DeviceListBox->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(dialog.DeviceListBox->topLevelItem(1)->text(0), "Infinity USB Foot Pedal");
    EXPECT_EQ(dialog.DeviceListBox->topLevelItem(2)->text(0), "Old Pedal");
    // Ascending names give the same order as the initial sort by status, so it is the descending
    // sort that shows the device column taking effect.
    dialog.DeviceListBox->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(dialog.DeviceListBox->topLevelItem(0)->text(0), "VPedal USB Foot Pedal");

    // A disconnected device cannot be changed here.
    select(dialog, QStringLiteral("Old Pedal"));
    EXPECT_EQ(buttons(dialog), "-/-");
    EXPECT_TRUE(dialog.isMenuItemEnabled(MenuItemNames::EditCopy));
    // Copying takes the device name alone, without its status.
    EXPECT_TRUE(dialog.handleMenuItem(MenuItemNames::EditCopy));
    EXPECT_EQ(QApplication::clipboard()->text(), "Old Pedal");
}

TEST_F(ManageDevicesDialogTest, ActivationIsStoredAtOnceAndResorts)
{
    ManageDevicesDialog dialog;
    select(dialog, QStringLiteral("Contour ShuttlePro 2"));
    EXPECT_EQ(buttons(dialog), "-/deactivate");
    // The shuttle drops from first to second place, because "Connected" sorts after "Active" and
    // before "Disconnected". It stays selected as it moves, so the buttons swap and Activate can
    // be clicked below without selecting it again.
    dialog.DeactivateButton->click();
    EXPECT_EQ(
        rows(dialog),
        QStringList({"Infinity USB Foot Pedal | Active #107f01", "Contour ShuttlePro 2 | Connected",
                     "Old Pedal | Disconnected #888888", "VPedal USB Foot Pedal | Disconnected #888888"}));
    EXPECT_EQ(buttons(dialog), "activate/-");
    // Each stored entry reads "raw name|display name|state". The shuttle was not remembered
    // before; changing it adds it at the front, and the two entries from the fixture keep their
    // order behind it.
    EXPECT_EQ(knownDevicesOnDisk(),
              QStringList({"ShuttlePRO v2|Contour ShuttlePro 2|inactive", "Old Pedal|Old Pedal|active",
                           "Other Footpedal|infinity usb foot pedal|active"}));
    dialog.ActivateButton->click();
    EXPECT_EQ(buttons(dialog), "-/deactivate");
    EXPECT_EQ(rows(dialog).first(), "Contour ShuttlePro 2 | Active #107f01");
    EXPECT_EQ(knownDevicesOnDisk().first(), "ShuttlePRO v2|Contour ShuttlePro 2|active");
    // Neither direction asks for confirmation, since the shuttle is not a blocked device.
    EXPECT_EQ(mResponder->count(), 0);
}

TEST_F(ManageDevicesDialogTest, AnActivationThatCannotBeStoredSaysSo)
{
    // The folder does not exist, so the next attempt to save the preferences fails.
    mPreferences.setFile(mFolder.file(QStringLiteral("missing folder/settings.json")));
    ManageDevicesDialog dialog;
    select(dialog, QStringLiteral("Infinity USB Foot Pedal"));
    dialog.DeactivateButton->click();
    // Checked with ASSERT because last() below needs a request to look at.
    ASSERT_EQ(mResponder->count(), 1);
    EXPECT_EQ(mResponder->last().message, "Your device settings could not be saved.");
    // The change holds for this run.
    EXPECT_TRUE(rows(dialog).contains("Infinity USB Foot Pedal | Connected"));
    // The device layer is asked by raw name: "VEC USB Footpedal" is the device listed as "Infinity
    // USB Foot Pedal".
    EXPECT_FALSE(mDevices->getDeviceRecord(QStringLiteral("VEC USB Footpedal"))->active);
}

TEST_F(ManageDevicesDialogTest, BlockedDevicesOnlyWithShowAllAndOnlyAfterConfirmation)
{
    ManageDevicesDialog dialog;
    // A row is selected first so that the loss of the selection is visible when Show All rebuilds
    // the list.
    select(dialog, QStringLiteral("Infinity USB Foot Pedal"));
    dialog.ShowAllDevices->setChecked(true);
    EXPECT_EQ(buttons(dialog), "-/-") << "the rebuilt list has no selection";
    EXPECT_TRUE(dialog.DeviceListBox->selectedItems().isEmpty());
    EXPECT_TRUE(rows(dialog).contains("AT Translated Set 2 keyboard | Connected"));
    select(dialog, QStringLiteral("AT Translated Set 2 keyboard"));
    EXPECT_FALSE(dialog.BlockedDeviceNote->isHidden());
    const QStringList storedBefore = knownDevicesOnDisk();

    // The answer is chosen before the click, because the question is asked and answered before
    // click() returns.
    mResponder->press(DialogAnswer::Button::Cancel);
    dialog.ActivateButton->click();
    ASSERT_EQ(mResponder->count(), 1);
    const DialogRequest asked = mResponder->last();
    EXPECT_EQ(asked.title, "Confirm Device Activation");
    EXPECT_EQ(asked.message,
              "We don't recommend activating this device. But if you insist, click \u201CActivate\u201D.");
    EXPECT_EQ(
        asked.explanation,
        "Devices that appear to be keyboards or mice, or devices we've found troublesome in the past, "
        "should not be activated. (You don't need to activate keyboards to use keyboard-based shortcuts.)");
    EXPECT_EQ(asked.action.caption, "Activate");
    EXPECT_EQ(asked.cancel.caption, "Cancel");
    EXPECT_TRUE(rows(dialog).contains("AT Translated Set 2 keyboard | Connected"));
    // Cancelling must leave the file as it was, with no entry for the keyboard.
    EXPECT_EQ(knownDevicesOnDisk(), storedBefore);

    mResponder->press(DialogAnswer::Button::Action);
    dialog.ActivateButton->click();
    EXPECT_TRUE(rows(dialog).contains("AT Translated Set 2 keyboard | Active #107f01"));
    EXPECT_TRUE(
        knownDevicesOnDisk().contains("AT Translated Set 2 keyboard|AT Translated Set 2 keyboard|active"));
    // Deactivating asks nothing; hiding again hides it even when active.
    dialog.ShowAllDevices->setChecked(false);
    EXPECT_FALSE(rows(dialog).join(QLatin1Char(';')).contains("keyboard"));
    // The two requests are the cancelled and the confirmed activation; unchecking Show All added
    // none.
    EXPECT_EQ(mResponder->count(), 2);
    EXPECT_TRUE(dialog.BlockedDeviceNote->isHidden());
}

// A device the device layer never reads is hidden and asks before it is activated, as a blocked
// one does, though its name passes (a keyboard calling itself "Foot Switch"); a connected device
// whose node cannot be opened says so instead of "Connected", and why.
TEST_F(ManageDevicesDialogTest, DevicesThatAreNeverReadAreBlockedOrMarkedNotReadable)
{
    // The letter keys are what make this device count as a keyboard, whatever its name says.
    auto footSwitch = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Foot Switch"), QStringList{QStringLiteral("KEY_Q"), QStringLiteral("KEY_W"),
                                                   QStringLiteral("KEY_E"), QStringLiteral("KEY_R")});
    auto recorder = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Olympus RS31"), QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1")});
    // EACCES is the error whose system text, "Permission denied", must turn up in the tooltip
    // below.
    recorder->failOpening(EACCES);
    // The new set replaces the fixture's devices, so the three from the fixture are passed again
    // to stay connected. start() has to follow for the new set to be taken up.
    RecordedGameInputManager::installWith({mPedal, mShuttle, mKeyboard, footSwitch, recorder});
    start();

    ManageDevicesDialog dialog;
    // "Not Readable" sorts after "Disconnected", so the recorder comes last. The foot switch is
    // missing until Show All is checked.
    EXPECT_EQ(rows(dialog),
              QStringList({"Contour ShuttlePro 2 | Active #107f01",
                           "Infinity USB Foot Pedal | Active #107f01", "Old Pedal | Disconnected #888888",
                           "VPedal USB Foot Pedal | Disconnected #888888", "Olympus RS31 | Not Readable"}));
    const auto found = dialog.DeviceListBox->findItems(QStringLiteral("Olympus RS31"), Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found.first()->toolTip(1).contains(QStringLiteral("Permission denied")))
        << found.first()->toolTip(1).toStdString();
    EXPECT_TRUE(found.first()->toolTip(1).contains(QStringLiteral("README")));
    // A device that can be read needs no explanation, so its status has no tooltip.
    EXPECT_EQ(dialog.DeviceListBox->findItems(QStringLiteral("Contour ShuttlePro 2"), Qt::MatchExactly, 0)
                  .first()
                  ->toolTip(1),
              QString());

    dialog.ShowAllDevices->setChecked(true);
    EXPECT_TRUE(rows(dialog).contains("Foot Switch | Connected"));
    select(dialog, QStringLiteral("Foot Switch"));
    EXPECT_FALSE(dialog.BlockedDeviceNote->isHidden());
    const QStringList storedBefore = knownDevicesOnDisk();
    // As with the keyboard, cancelling must leave both the status and the stored settings
    // untouched.
    mResponder->press(DialogAnswer::Button::Cancel);
    dialog.ActivateButton->click();
    ASSERT_EQ(mResponder->count(), 1);
    EXPECT_EQ(mResponder->last().title, "Confirm Device Activation");
    EXPECT_TRUE(rows(dialog).contains("Foot Switch | Connected"));
    EXPECT_EQ(knownDevicesOnDisk(), storedBefore);
}

// A device whose node cannot be opened fires nothing whatever its flag: it is not offered for
// activation, and one that is active (remembered so from a run where it could be read) can still be
// deactivated.
TEST_F(ManageDevicesDialogTest, ANotReadableDeviceIsNotOfferedForActivation)
{
    // Two unreadable devices cover both states of the active flag: this one is not remembered and
    // stays inactive, while the second is remembered as active.
    auto recorder = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Olympus RS31"), QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1")});
    recorder->failOpening(EACCES);
    auto reader = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Philips LFH2310"), QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1")});
    reader->failOpening(EACCES);
    // The new entry is appended to the current list, so the two devices remembered by the fixture
    // are kept.
    QList<TypedDictionary> known = mPreferences.getKnownDevices();
    TypedDictionary entry;
    entry.setString(QStringLiteral("name"), QStringLiteral("Philips LFH2310"));
    entry.setString(QStringLiteral("displayName"), QStringLiteral("Philips LFH2310"));
    entry.setBoolean(QStringLiteral("active"), true);
    known.append(entry);
    mPreferences.setKnownDevices(known);
    ASSERT_TRUE(mPreferences.save());
    RecordedGameInputManager::installWith({mPedal, mShuttle, mKeyboard, recorder, reader});
    start();

    ManageDevicesDialog dialog;
    ASSERT_TRUE(rows(dialog).contains("Olympus RS31 | Not Readable"));
    select(dialog, QStringLiteral("Olympus RS31"));
    EXPECT_EQ(buttons(dialog), "-/-");
    // Not even by the operation itself.
    dialog.activateSelectedDeviceRecord(true);
    // Calling the operation directly skips the disabled button, so this shows that the dialog
    // refuses the activation itself.
    EXPECT_FALSE(mDevices->getDeviceRecord(QStringLiteral("Olympus RS31"))->active);
    EXPECT_TRUE(rows(dialog).contains("Olympus RS31 | Not Readable"));

    ASSERT_TRUE(rows(dialog).contains("Philips LFH2310 | Not Readable"));
    select(dialog, QStringLiteral("Philips LFH2310"));
    // The flag is still active although the status reads "Not Readable", so deactivating is the
    // one change on offer.
    EXPECT_EQ(buttons(dialog), "-/deactivate");
    dialog.DeactivateButton->click();
    EXPECT_FALSE(mDevices->getDeviceRecord(QStringLiteral("Philips LFH2310"))->active);
    EXPECT_TRUE(knownDevicesOnDisk().contains("Philips LFH2310|Philips LFH2310|inactive"));
    // With the flag cleared, the device is in the same position as the recorder: unreadable and
    // inactive, with nothing left to change.
    EXPECT_EQ(buttons(dialog), "-/-");
    EXPECT_EQ(mResponder->count(), 0);

    // Given access (a udev rule) and plugged in again, it can be read and activated.
    recorder->unplug();
    // A new object under the same name, this time without failOpening(), so opening it succeeds
    // when it is plugged in.
    auto readable = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Olympus RS31"), QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1")});
    // lastMade() is the manager now in use, the one created for the devices installed above.
    RecordedGameInputManager::lastMade()->plugIn(readable);
    dialog.show();
    EXPECT_TRUE(verbexa::test::waitUntil([&] { return rows(dialog).contains("Olympus RS31 | Connected"); }))
        << rows(dialog).join(QLatin1Char('\n')).toStdString();
    select(dialog, QStringLiteral("Olympus RS31"));
    // Being readable does not make it active; it comes back as "Connected" and waits for the user
    // to activate it.
    EXPECT_EQ(buttons(dialog), "activate/-");
    dialog.DoneButton->click();
}

// Devices plugged in or out while the program runs are taken up as they come and go, and the open
// window follows them, a device never seen before included; its note says so rather than asking
// for a relaunch.
TEST_F(ManageDevicesDialogTest, TheListFollowsDevicesPluggedInAndOutWhileItIsOpen)
{
    ManageDevicesDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.Label2->text().contains(QStringLiteral("relaunch")))
        << dialog.Label2->text().toStdString();
    EXPECT_TRUE(dialog.Label2->text().contains(QStringLiteral("plugged in or unplugged")))
        << dialog.Label2->text().toStdString();
    // The pedal is selected before anything changes, to check below that a list update does not
    // move the selection to another device.
    select(dialog, QStringLiteral("Infinity USB Foot Pedal"));

    // Neither remembered nor named by a shortcut, the shuttle is listed only while it is connected.
    mShuttle->unplug();
    EXPECT_TRUE(verbexa::test::waitUntil([&] {
        return !rows(dialog).join(QLatin1Char('\n')).contains("Contour ShuttlePro 2");
    })) << rows(dialog).join(QLatin1Char('\n')).toStdString();
    // Of the four rows at the start only the shuttle's has gone. A remembered device would have
    // stayed as "Disconnected".
    EXPECT_EQ(rows(dialog).size(), 3) << rows(dialog).join(QLatin1Char('\n')).toStdString();
    // The selection stays with its device.
    ASSERT_NE(dialog.getSelectedDeviceRecord(), nullptr);
    EXPECT_EQ(dialog.getSelectedDeviceRecord()->rawName, "VEC USB Footpedal");

    // This name is neither remembered nor used by a shortcut, so the row can only come from
    // plugging the device in.
    auto gamepad = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Generic USB Gamepad"), QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1")});
    RecordedGameInputManager::lastMade()->plugIn(gamepad);
    EXPECT_TRUE(verbexa::test::waitUntil([&] {
        return rows(dialog).contains("Generic USB Gamepad | Connected");
    })) << rows(dialog).join(QLatin1Char('\n')).toStdString();
    select(dialog, QStringLiteral("Generic USB Gamepad"));
    // A newly seen device starts out inactive, and having buttons instead of letter keys it is
    // listed without Show All.
    EXPECT_EQ(buttons(dialog), "activate/-");
    dialog.ActivateButton->click();
    EXPECT_TRUE(rows(dialog).contains("Generic USB Gamepad | Active #107f01"));
    EXPECT_TRUE(knownDevicesOnDisk().contains("Generic USB Gamepad|Generic USB Gamepad|active"));
    dialog.DoneButton->click();
}

TEST_F(ManageDevicesDialogTest, OnlyDoneOrReturnCloseTheWindow)
{
    ManageDevicesDialog dialog;
    dialog.show();
    // Escape normally rejects a QDialog, so the window staying open shows that this dialog handles
    // the key differently.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    dialog.DoneButton->click();
    EXPECT_FALSE(dialog.isVisible());

    // The capture dialog's button opens a fresh window and returns once it is done.
    bool seen = false;
    // manageDevices() blocks until its window closes, so the checks have to run from a timer
    // inside its event loop.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen] {
        auto* window = qobject_cast<ManageDevicesDialog*>(QApplication::activeModalWidget());
        // The window may not be up at the first tick; the timer then simply tries again 20 ms
        // later.
        if (window == nullptr || !window->isVisible())
            return;
        // A fresh window has Show All unchecked and the fixture's four rows, the same ones the
        // first test lists.
        seen = !window->ShowAllDevices->isChecked() && window->DeviceListBox->topLevelItemCount() == 4;
        timer->stop();
        // The timer is still emitting its signal at this point, so it is deleted later from the
        // event loop instead of directly.
        timer->deleteLater();
        window->DoneButton->click();
    });
    timer->start();
    ShortcutUiServices::manageDevices();
    // The call has returned, so the timer found the window and closed it; seen holds what it found
    // there.
    EXPECT_TRUE(seen);
}

} // namespace
