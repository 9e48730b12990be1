/*
 * Drives the foot pedal assistant from choosing a device to writing the shortcuts, using recorded
 * input devices and a clock that the tests advance themselves. Each test calls start() first and
 * then builds the dialog, most through openOnPedal(), and moves it on with nextStep(), prevStep()
 * or goStep(). Pedal presses are set on the recorded device and take effect when
 * scanSelectedDevice() polls it, which hold() does for a complete capture. Results are read from
 * the dialog's widgets, from the shared mManager, from the questions that reached mResponder, and
 * from the files on disk. The save tests check both the outcome in memory and the one on disk,
 * since a refused or failed save must leave the two as they were.
 */
#include "MessageRecorder.h"
#include "PedalUiSupport.h"
#include "PrefsTestSupport.h"

#include "RecordedGameInputManager.h"
#include "commands/GameCombo.h"
#include "commands/VX_Shortcut.h"
#include "controls/CP_Slider.h"
#include "controls/CountdownSpinner.h"
#include "controls/DialogUtilities.h"
#include "core/Globals.h"
#include "pedalui/FootPedalDialog.h"
#include "pedalui/FootPedalIcon.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using verbexa::test::MessageRecorder;
using verbexa::test::PedalUiTest;

// Row of "Infinity USB Foot Pedal" in the device list. The first test pins this order, so a change
// in how devices are listed shows up there before it confuses the tests that select by row.
constexpr int kPedalRow = 0;

// Adds to the shared fixture the steps these tests repeat: opening the assistant on the pedal,
// holding buttons long enough to be captured, planting existing shortcuts, and turning labels,
// popups and shortcut lists into plain strings that compare in one line.
class FootPedalDialogTest : public PedalUiTest
{
protected:
    // The assistant on the pedal's device step, the pedal's resting state learnt. The scanner is
    // run by the test, one poll per call, so the clock alone decides the hold times.
    std::unique_ptr<FootPedalDialog> openOnPedal()
    {
        // The timer is stopped before a device is selected, so no poll of its own can come between
        // the test's. The poll at the end happens with nothing pressed, which gives later polls a
        // state to compare with.
        auto dialog = std::make_unique<FootPedalDialog>();
        dialog->PedalScanner->stop();
        dialog->nextStep();
        dialog->PedalLIst->setCurrentRow(kPedalRow);
        dialog->scanSelectedDevice();
        return dialog;
    }

    // Holds the buttons on the pedal for 42 ticks, polling every 6, then lets go.
    void hold(FootPedalDialog& dialog, const QList<const char*>& buttons)
    {
        // Two lists are built from the same buttons because the device keeps its state between
        // calls: what is pressed through setPedals() stays down until it is set to 0 again.
        QList<std::pair<const char*, int>> down;
        QList<std::pair<const char*, int>> up;
        for (const char* button : buttons) {
            down.append({button, 1});
            up.append({button, 0});
        }
        setPedals(down);
        // Eight polls fall at 0, 6, 12 and so on up to 42 ticks after the press. A trigger is
        // taken once the hold is longer than 40 ticks, so the poll at 36 is too early and the last
        // one, at 42, makes the assignment. With one poll fewer nothing would be captured.
        for (int poll = 0; poll <= 7; ++poll) {
            dialog.scanSelectedDevice();
            advanceTicks(6);
        }
        // The release needs a poll of its own, so that the dialog sees the buttons up before the
        // next hold begins.
        setPedals(up);
        dialog.scanSelectedDevice();
    }

    // A shortcut already in the set on a pedal element.
    std::shared_ptr<VX_Shortcut> addExisting(const QString& device, const QStringList& elements,
                                             qint64 action, const QString& name = QString())
    {
        // The combo ignores modifiers just as a trigger captured by the assistant does, so an
        // existing shortcut and a new one on the same element can be recognised as the same
        // trigger.
        auto combo = std::make_shared<GameCombo>();
        combo->deviceName = device;
        combo->setModifiers(InputCombo::Ignore);
        for (const QString& element : elements)
            combo->elements.push_back({element, 1});
        auto shortcut = std::make_shared<VX_Shortcut>();
        shortcut->setAction(action);
        shortcut->setName(name);
        if (action == 50)
            shortcut->setParam(QStringLiteral("[Inaudible]"));
        shortcut->setTrigger(combo);
        // The shortcut is added complete with its trigger, and the returned pointer is the object
        // the manager was given. A test can therefore keep it and watch whether the assistant
        // takes its trigger away.
        mManager.add(shortcut);
        return shortcut;
    }

    static QString colourOf(const QLabel* label)
    {
        // The colour is read from the label's palette and comes back as lower-case "#rrggbb", so
        // expected values must be written that way.
        return label->palette().color(QPalette::WindowText).name();
    }

    static QStringList popupRows(const QComboBox* popup)
    {
        QStringList rows;
        for (int i = 0; i < popup->count(); ++i)
            rows << popup->itemText(i);
        return rows;
    }

    static QStringList deviceShortcuts(const ShortcutManager& manager, const QString& device)
    {
        QStringList rows;
        // The cast relies on shortcuts found by device name having a GameCombo as trigger. Each
        // row reads like "Rewind @ Left Button", in the manager's order, so comparing the lists
        // checks command, parameter, trigger and order at once.
        for (const auto& shortcut : manager.getDeviceShortcuts(device))
            rows << manager.getShortcutName(shortcut.get()) + QStringLiteral(" @ ") +
                        static_cast<const GameCombo*>(shortcut->trigger().get())->elementDescription();
        return rows;
    }
};

TEST_F(FootPedalDialogTest, OffersConnectedDevicesButNeverTheKeyboard)
{
    start();
    FootPedalDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Set Up Foot Pedal");
    EXPECT_EQ(dialog.step(), 1);
    EXPECT_FALSE(dialog.BackButton->isEnabled());
    EXPECT_EQ(dialog.StepPanel->currentIndex(), 0);
    // Two rows are expected although a keyboard is connected as well. The count is asserted
    // because the lines below read the items without checking for null.
    ASSERT_EQ(dialog.PedalLIst->count(), 2);
    EXPECT_EQ(dialog.PedalLIst->item(0)->text(), "Infinity USB Foot Pedal");
    EXPECT_EQ(dialog.PedalLIst->item(1)->text(), "Contour ShuttlePro 2");
    // The summary is ready before the window first shows.
    EXPECT_EQ(dialog.CenterTrigger->text(), "undefined");
    EXPECT_EQ(dialog.CenterCommand->text(), "Play until Released (0 sec)");
    EXPECT_EQ(dialog.LeftCommand->text(), "Review (2.0x)");
    EXPECT_EQ(dialog.RightCommand->text(), "Cue (2.0x)");

    dialog.nextStep();
    // The page index does not follow the step number: step 1 shows page 0, step 2 page 3, and the
    // keep-or-replace step 3 page 4. Tests check the step or the page depending on which of the
    // two they are about.
    EXPECT_EQ(dialog.StepPanel->currentIndex(), 3);
    EXPECT_FALSE(dialog.NextButton->isEnabled());
    dialog.PedalLIst->setCurrentRow(1);
    EXPECT_TRUE(dialog.NextButton->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "Set Up Contour ShuttlePro 2");
    // Clearing the selection must undo all that choosing a row did: Next is disabled again, the
    // title returns to the general one and no device record is reported.
    dialog.PedalLIst->clearSelection();
    EXPECT_FALSE(dialog.NextButton->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "Set Up Foot Pedal");
    EXPECT_EQ(dialog.getSelectedDeviceRecord(), nullptr);
    // Without a device the scanner does nothing at all.
    dialog.scanSelectedDevice();
    EXPECT_FALSE(dialog.Countdown->isVisible());
}

// A keyboard that calls itself "Foot Switch" is never read, so it is never offered either: no
// press of it would ever register.
TEST_F(FootPedalDialogTest, NeverOffersADeviceThatIsNeverRead)
{
    auto footSwitch = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Foot Switch"), QStringList{QStringLiteral("KEY_Q"), QStringLiteral("KEY_W"),
                                                   QStringLiteral("KEY_E"), QStringLiteral("KEY_R")});
    RecordedGameInputManager::installWith({mPedal, mShuttle, mKeyboard, footSwitch});
    start();
    // The device must be known to the device list first. Otherwise its absence from the dialog
    // would prove nothing about the dialog's own choice of what to offer.
    ASSERT_NE(mDevices->getDeviceRecord(QStringLiteral("Foot Switch")), nullptr);
    FootPedalDialog dialog;
    QStringList offered;
    for (int row = 0; row < dialog.PedalLIst->count(); ++row)
        offered << dialog.PedalLIst->item(row)->text();
    EXPECT_EQ(offered, QStringList({"Infinity USB Foot Pedal", "Contour ShuttlePro 2"}));
    EXPECT_EQ(footSwitch->openCount(), 0);
}

// A connected device whose node cannot be opened would register no pedal: it is listed, as the
// user looks for it here, but marked as Manage USB Devices marks it, with the system's reason, and
// it cannot be chosen.
TEST_F(FootPedalDialogTest, ADeviceThatCannotBeReadIsMarkedWithTheReasonAndCannotBeChosen)
{
    auto recorder = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Olympus RS31"), QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1")});
    // EACCES is the system error whose text is "Permission denied", the reason looked for in the
    // tooltip below.
    recorder->failOpening(EACCES);
    RecordedGameInputManager::installWith({mPedal, mShuttle, mKeyboard, recorder});
    start();
    FootPedalDialog dialog;
    QStringList offered;
    for (int row = 0; row < dialog.PedalLIst->count(); ++row)
        offered << dialog.PedalLIst->item(row)->text();
    ASSERT_EQ(offered, QStringList({"Infinity USB Foot Pedal", "Contour ShuttlePro 2",
                                    "Olympus RS31 (Not Readable)"}));
    const QString tip = dialog.PedalLIst->item(2)->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("Permission denied"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("README"))) << tip.toStdString();
    EXPECT_TRUE(dialog.PedalLIst->item(0)->toolTip().isEmpty());

    dialog.nextStep();
    // The ordinary note is kept before the unreadable device is selected. The reason replaces it
    // while that row is current, and the last line of the test checks that it comes back with a
    // readable device.
    const QString note = dialog.SelectDeviceNote->text();
    dialog.PedalLIst->setCurrentRow(2);
    EXPECT_FALSE(dialog.NextButton->isEnabled());
    EXPECT_EQ(dialog.SelectDeviceNote->text(), tip);
    // Back and on again: still not to be chosen.
    dialog.prevStep();
    // Row 2 is still the current one when the step is entered again, so entering the step must
    // judge the selected device afresh and not simply enable Next because something is selected.
    dialog.nextStep();
    EXPECT_FALSE(dialog.NextButton->isEnabled());
    dialog.PedalLIst->setCurrentRow(kPedalRow);
    EXPECT_TRUE(dialog.NextButton->isEnabled());
    EXPECT_EQ(dialog.SelectDeviceNote->text(), note);
}

TEST_F(FootPedalDialogTest, CountdownFillsAtEachPollAndAssignsAfterFortyTicks)
{
    start();
    auto dialog = openOnPedal();
    dialog->nextStep();
    ASSERT_EQ(dialog->step(), FootPedalDialog::CenterStep) << "no existing shortcuts: step 3 passed over";
    EXPECT_EQ(dialog->pageTitle(1)->text(), "Configure Your Center Pedal");
    EXPECT_EQ(dialog->PedalGraphic->highlight(), FootPedalIcon::CenterPedal);
    EXPECT_EQ(dialog->TriggerName->text(), "undefined");
    // Red marks a trigger that is still missing; the same label turns black once a pedal has been
    // captured.
    EXPECT_EQ(colourOf(dialog->TriggerName), "#ff0000");

    setPedals({{"BTN_1", 1}});
    // The bar has 16 parts for 40 ticks, rounded to the nearest. Polls come every 6 ticks, so 12
    // ticks give 12 * 16 / 40 = 4.8, shown as 5, and 36 ticks give 14.4, shown as 14. The first
    // poll only starts the hold and shows 0.
    const int expected[] = {0, 2, 5, 7, 10, 12, 14};
    for (const int value : expected) {
        dialog->scanSelectedDevice();
        // isHidden() is asked because this dialog is never shown: isVisible() is false for a child
        // of an unshown window, whatever its own state.
        EXPECT_FALSE(dialog->Countdown->isHidden());
        EXPECT_EQ(dialog->Countdown->value(), value);
        EXPECT_EQ(dialog->TriggerName->text(), "undefined");
        advanceTicks(6);
    }
    EXPECT_EQ(dialog->Countdown->maximum(), 16);
    dialog->scanSelectedDevice(); // 42 ticks
    EXPECT_TRUE(dialog->Countdown->isHidden());
    EXPECT_EQ(dialog->TriggerName->text(), "Middle Button");
    EXPECT_EQ(colourOf(dialog->TriggerName), "#000000");
    ASSERT_NE(dialog->getPedalTrigger(FootPedalDialog::CenterStep), nullptr);
    EXPECT_EQ(dialog->getPedalTrigger(FootPedalDialog::CenterStep)->modifiers(), InputCombo::Ignore);

    // Holding the pedal's own trigger changes nothing, not even the countdown.
    advanceTicks(6);
    dialog->scanSelectedDevice();
    EXPECT_TRUE(dialog->Countdown->isHidden());

    // Exactly 40 ticks is full but not yet assigned; a release in time leaves no trigger.
    setPedals({{"BTN_1", 0}, {"BTN_0", 1}, {"BTN_2", 1}});
    dialog->scanSelectedDevice();
    advanceTicks(40);
    dialog->scanSelectedDevice();
    EXPECT_EQ(dialog->Countdown->value(), 16);
    EXPECT_EQ(dialog->TriggerName->text(), "Middle Button");
    setPedals({{"BTN_0", 0}, {"BTN_2", 0}});
    dialog->scanSelectedDevice();
    EXPECT_TRUE(dialog->Countdown->isHidden());
    EXPECT_EQ(dialog->Countdown->value(), 0);

    // Two pedals together make one trigger of both.
    hold(*dialog, {"BTN_0", "BTN_2"});
    EXPECT_EQ(dialog->TriggerName->text(), "Left Button + Right Button");
}

TEST_F(FootPedalDialogTest, ReplaceModeSavesThePedalsInPlaceOfTheDevicesShortcuts)
{
    addExisting(QStringLiteral("VEC USB Footpedal"), {QStringLiteral("Middle Button")}, 2);
    // The name is in lower case on purpose: shortcuts belong to a device without regard to case,
    // so this one must be listed and replaced together with the first. The ShuttlePRO shortcut
    // below belongs to another device and must survive.
    addExisting(QStringLiteral("vec usb footpedal"),
                {QStringLiteral("Left Button"), QStringLiteral("Right Button")}, 50,
                QStringLiteral("Inaudible"));
    addExisting(QStringLiteral("ShuttlePRO v2"), {QStringLiteral("Button #1")}, 10);
    ASSERT_EQ(mManager.save(), ShortcutManager::SaveResult::Saved);
    const qint64 before = mManager.countShortcuts();
    start();
    MessageRecorder changes;
    // Listening starts after the shortcuts above were added and saved, so the single message
    // expected at the end can only come from what the assistant does. Replacing two shortcuts with
    // three must be announced once, not once per shortcut.
    Globals::broadcaster().addTypeListener(&changes, &mManager, QStringLiteral("shortcut.change"));

    auto dialog = openOnPedal();
    EXPECT_EQ(dialog->ExistingShortcutIntro->text(),
              "There are already shortcuts associated with Infinity USB Foot Pedal.");
    dialog->nextStep();
    ASSERT_EQ(dialog->step(), 3);
    EXPECT_EQ(dialog->StepPanel->currentIndex(), 4);
    ASSERT_EQ(dialog->ExistingShortcutList->topLevelItemCount(), 2);
    EXPECT_EQ(dialog->ExistingShortcutList->topLevelItem(0)->text(0), "Pause");
    EXPECT_EQ(dialog->ExistingShortcutList->topLevelItem(0)->text(1), "Middle Button");
    EXPECT_EQ(dialog->ExistingShortcutList->topLevelItem(1)->text(0), "Inaudible");
    EXPECT_EQ(dialog->ExistingShortcutList->topLevelItem(1)->text(1), "Left Button + Right Button");
    // Replacing is the choice the page opens with; this test leaves it alone, so it also covers a
    // user who just presses Next.
    EXPECT_TRUE(dialog->replacingExistingShortcuts());

    dialog->nextStep();
    hold(*dialog, {"BTN_1"});
    dialog->nextStep();
    EXPECT_EQ(dialog->pageTitle(1)->text(), "Configure Your Left Pedal");
    EXPECT_EQ(dialog->PedalGraphic->highlight(), FootPedalIcon::LeftPedal);
    EXPECT_EQ(popupRows(dialog->CommandPopup),
              QStringList({"Review", "Rewind", "Play Backwards at Custom Rate"}));
    hold(*dialog, {"BTN_0"});
    dialog->CommandPopup->setCurrentIndex(1); // Rewind: no parameter
    EXPECT_TRUE(dialog->ParamTitle->isHidden());
    EXPECT_TRUE(dialog->ParamLabel->isHidden());
    EXPECT_TRUE(dialog->ParamSlider->isHidden());
    EXPECT_TRUE(dialog->ParamField->isHidden());
    dialog->nextStep();
    EXPECT_EQ(dialog->PedalGraphic->highlight(), FootPedalIcon::RightPedal);
    hold(*dialog, {"BTN_2"});
    EXPECT_EQ(dialog->CommandPopup->currentText(), "Cue");
    EXPECT_EQ(dialog->ParamSlider->value(), 20);
    // The slider counts tenths, so 20 stands for 2.0x and 15 for 1.5x.
    dialog->ParamSlider->setValue(15);
    EXPECT_EQ(dialog->ParamLabel->text(), "1.5x");
    dialog->nextStep();

    ASSERT_EQ(dialog->step(), FootPedalDialog::SummaryStep);
    EXPECT_EQ(dialog->NextButton->text(), "Save");
    EXPECT_EQ(dialog->PedalGraphic->highlight(), FootPedalIcon::NoPedal);
    EXPECT_EQ(dialog->CenterTrigger->text(), "Middle Button");
    EXPECT_EQ(dialog->CenterCommand->text(), "Play until Released (0 sec)");
    EXPECT_EQ(dialog->LeftTrigger->text(), "Left Button");
    EXPECT_EQ(dialog->LeftCommand->text(), "Rewind");
    EXPECT_EQ(dialog->RightTrigger->text(), "Right Button");
    EXPECT_EQ(dialog->RightCommand->text(), "Cue (1.5x)");
    EXPECT_FALSE(dialog->ReplaceOrKeepSummary->isHidden());
    EXPECT_EQ(dialog->ReplaceOrKeepSummary->text(),
              "These commands will replace existing shortcuts for this device.");

    // The summary lights the pedal pressed; a button that is no pedal's leaves it as it was.
    const struct
    {
        QList<std::pair<const char*, int>> buttons;
        // The presses build on each other, since a button stays down until it is set to 0. After
        // BTN_2 lights the right pedal, adding BTN_0 makes a pair that is no pedal's trigger, so
        // the right pedal stays lit. Letting BTN_2 go leaves BTN_0 alone, which is the left pedal,
        // and letting that go too puts the light out.
        qint64 highlight;
    } presses[] = {
        {{{"BTN_2", 1}}, FootPedalIcon::RightPedal},  {{{"BTN_0", 1}}, FootPedalIcon::RightPedal},
        {{{"BTN_2", 0}}, FootPedalIcon::LeftPedal},   {{{"BTN_0", 0}}, FootPedalIcon::NoPedal},
        {{{"BTN_1", 1}}, FootPedalIcon::CenterPedal}, {{{"BTN_1", 0}}, FootPedalIcon::NoPedal},
    };
    for (const auto& press : presses) {
        setPedals(press.buttons);
        dialog->scanSelectedDevice();
        EXPECT_EQ(dialog->PedalGraphic->highlight(), press.highlight);
    }
    // Presses on the summary only light the picture; the captured triggers stay as they were.
    EXPECT_EQ(dialog->CenterTrigger->text(), "Middle Button");

    dialog->show();
    dialog->nextStep();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(changes.messages.size(), 1u);
    const auto saved = readBack();
    // Both of the pedal's old shortcuts go and three new ones come, so the total grows by one.
    EXPECT_EQ(saved->countShortcuts(), before - 2 + 3);
    EXPECT_EQ(deviceShortcuts(*saved, QStringLiteral("VEC USB Footpedal")),
              QStringList({"Play until Released (0 sec) @ Middle Button", "Rewind @ Left Button",
                           "Cue (1.5x) @ Right Button"}));
    EXPECT_EQ(deviceShortcuts(*saved, QStringLiteral("ShuttlePRO v2")), QStringList({"Play @ Button #1"}));
    // Shortcuts are numbered from 1, so the count is the number of the last one. The right pedal's
    // shortcut is there because the pedals are appended in the order center, left, right.
    EXPECT_EQ(saved->getNthShortcut(saved->countShortcuts())->getTriggerLabel(),
              "Right Button on Infinity USB Foot Pedal!");
    // The entry holds the device's own name, the name shown to the user and its state. Shortcuts
    // are stored under the first of these, while the dialog and the trigger labels use the second.
    EXPECT_EQ(knownDevicesOnDisk(), QStringList({"VEC USB Footpedal|Infinity USB Foot Pedal|active"}));
}

TEST_F(FootPedalDialogTest, KeepModeAsksBeforeATriggerWouldBeSavedTwice)
{
    // This pointer is kept to see the live shortcut lose its trigger; the copy read back from disk
    // is checked separately.
    const auto existing =
        addExisting(QStringLiteral("VEC USB Footpedal"), {QStringLiteral("Middle Button")}, 2);
    ASSERT_EQ(mManager.save(), ShortcutManager::SaveResult::Saved);
    // The file's bytes are compared later, so even a rewrite with the same shortcuts but different
    // text would be noticed after a declined question.
    const QByteArray fileBefore = verbexa::test::readBytes(shortcutsFile());
    const qint64 before = mManager.countShortcuts();
    start();
    auto dialog = openOnPedal();
    dialog->nextStep();
    dialog->KeepChoice->setChecked(true);
    EXPECT_FALSE(dialog->ReplaceChoice->isChecked());
    dialog->nextStep();
    hold(*dialog, {"BTN_1"});
    // Jumping to the summary leaves the left and right pedals without a trigger. They show as
    // undefined and are not saved, which is why the total later rises by just one.
    dialog->goStep(FootPedalDialog::SummaryStep);
    EXPECT_EQ(dialog->ReplaceOrKeepSummary->text(),
              "These commands will supplement existing shortcuts for this device.");
    EXPECT_EQ(dialog->LeftTrigger->text(), "undefined");
    EXPECT_EQ(colourOf(dialog->LeftTrigger), "#ff0000");
    dialog->show();

    // Declined: nothing is saved, the assistant stays on its summary.
    mResponder->press(DialogAnswer::Button::Cancel);
    dialog->nextStep();
    ASSERT_EQ(mResponder->count(), 1);
    EXPECT_EQ(mResponder->last().message,
              "This trigger (Middle Button on Infinity USB Foot Pedal!) is already used by the shortcut "
              "'Pause'. Do you want to reassign it to the current shortcut?");
    EXPECT_EQ(mResponder->last().explanation, "All shortcuts must have unique triggers.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(mManager.countShortcuts(), before);
    EXPECT_NE(existing->trigger(), nullptr);
    EXPECT_EQ(verbexa::test::readBytes(shortcutsFile()), fileBefore);
    EXPECT_TRUE(knownDevicesOnDisk().isEmpty());

    // Reassigned: the kept shortcut gives the trigger up, the new one is appended after it.
    mResponder->press(DialogAnswer::Button::Action);
    dialog->nextStep();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(existing->trigger(), nullptr);
    const auto saved = readBack();
    EXPECT_EQ(saved->countShortcuts(), before + 1);
    EXPECT_EQ(deviceShortcuts(*saved, QStringLiteral("VEC USB Footpedal")),
              QStringList({"Play until Released (0 sec) @ Middle Button"}));
    // The old shortcut was the last one before the save, so it is still number "before". It stays
    // in the set with no trigger, rather than being deleted.
    EXPECT_EQ(saved->getNthShortcut(before)->getTitle(), "Pause");
    EXPECT_FALSE(saved->getNthShortcut(before)->hasTrigger());
    EXPECT_EQ(knownDevicesOnDisk(), QStringList({"VEC USB Footpedal|Infinity USB Foot Pedal|active"}));
}

TEST_F(FootPedalDialogTest, AFailedSaveIsShownAndNothingIsAnnouncedOrActivated)
{
    start();
    // The folder does not exist, so the file cannot be written there.
    mManager.setFile(mFolder.file(QStringLiteral("missing folder/shortcuts.json")));
    const qint64 before = mManager.countShortcuts();
    MessageRecorder changes;
    Globals::broadcaster().addTypeListener(&changes, &mManager, QStringLiteral("shortcut.change"));
    auto dialog = openOnPedal();
    const auto pedal = dialog->getSelectedDeviceRecord();
    // The record is set inactive by hand so that an activation would be visible. A failed save
    // must leave it inactive and not preferred, with nothing written to the known devices.
    pedal->active = false;
    dialog->nextStep();
    hold(*dialog, {"BTN_1"});
    dialog->goStep(FootPedalDialog::SummaryStep);
    dialog->show();
    dialog->nextStep();
    ASSERT_EQ(mResponder->count(), 1);
    EXPECT_EQ(mResponder->last().message, "Your shortcuts could not be saved.");
    EXPECT_TRUE(dialog->isVisible());
    // The new shortcut must not remain in memory either, or the manager would hold something that
    // is neither on disk nor announced.
    EXPECT_EQ(mManager.countShortcuts(), before);
    EXPECT_TRUE(changes.messages.empty());
    EXPECT_FALSE(pedal->active);
    EXPECT_FALSE(pedal->preferred);
    EXPECT_TRUE(knownDevicesOnDisk().isEmpty());
    EXPECT_EQ(dialog->CenterTrigger->text(), "Middle Button") << "the assistant keeps what the user set up";
}

TEST_F(FootPedalDialogTest, APedalTakenFromAnotherOnlyWhenTheUserAgrees)
{
    start();
    auto dialog = openOnPedal();
    dialog->nextStep();
    hold(*dialog, {"BTN_1"});
    dialog->nextStep();
    mResponder->press(DialogAnswer::Button::Cancel);
    // The middle button already belongs to the center pedal, which so far exists only in the
    // dialog. The check for duplicates must therefore cover the assistant's own pedals as well as
    // the saved shortcuts, and the message names the center pedal's command.
    hold(*dialog, {"BTN_1"});
    ASSERT_EQ(mResponder->count(), 1);
    EXPECT_EQ(mResponder->last().message,
              "This trigger (Middle Button on Infinity USB Foot Pedal!) is already used by the shortcut "
              "'Play until Released (0 sec)'. Do you want to reassign it to the current shortcut?");
    // After Cancel neither pedal changes: the left one stays without a trigger and the center one
    // keeps its own.
    EXPECT_EQ(dialog->TriggerName->text(), "undefined");
    EXPECT_NE(dialog->getPedalTrigger(FootPedalDialog::CenterStep), nullptr);

    // No poll runs while the question is up, so a held pedal cannot ask twice.
    dialog->PedalScanner->start();
    // Starting from true makes the check fail if the handler is never called.
    bool scanningWhileAsked = true;
    mResponder->setHandler([&](const DialogRequest&) {
        scanningWhileAsked = dialog->PedalScanner->isActive();
        return DialogAnswer::pressed(DialogAnswer::Button::Action);
    });
    hold(*dialog, {"BTN_1"});
    // The handler refers to local variables of this test, so it is removed as soon as it has done
    // its work.
    mResponder->setHandler(nullptr);
    EXPECT_FALSE(scanningWhileAsked);
    EXPECT_EQ(mResponder->count(), 2);
    EXPECT_EQ(dialog->TriggerName->text(), "Middle Button");
    // The trigger moves rather than being shared: once the left pedal has it, the center pedal has
    // none.
    EXPECT_EQ(dialog->getPedalTrigger(FootPedalDialog::CenterStep), nullptr);
    dialog->goStep(FootPedalDialog::SummaryStep);
    EXPECT_EQ(dialog->CenterTrigger->text(), "undefined");
    EXPECT_EQ(dialog->LeftTrigger->text(), "Middle Button");

    // Another device clears every captured trigger and keeps the commands.
    dialog->goStep(2);
    dialog->PedalLIst->setCurrentRow(1);
    for (const qint64 step :
         {FootPedalDialog::CenterStep, FootPedalDialog::LeftStep, FootPedalDialog::RightStep})
        EXPECT_EQ(dialog->getPedalTrigger(step), nullptr) << step;
    EXPECT_EQ(dialog->pedalShortcut(FootPedalDialog::LeftStep)->action(), 25);
}

TEST_F(FootPedalDialogTest, CommandsAndTheirParameters)
{
    // The comma locale is in force before the dialog is built and lasts for the whole test, so
    // both typed and displayed numbers use it.
    prefs_test::CommaDecimalLocale comma;
    start();
    auto dialog = openOnPedal();
    dialog->nextStep();
    EXPECT_EQ(popupRows(dialog->CommandPopup),
              QStringList({"Play", "Play at Custom Rate", "Play until Released", "Toggle Pause and Play"}));
    EXPECT_EQ(dialog->CommandPopup->currentText(), "Play until Released");
    EXPECT_EQ(dialog->ParamTitle->text(), "Skip:");
    EXPECT_FALSE(dialog->ParamField->isHidden());
    EXPECT_TRUE(dialog->ParamSlider->isHidden());
    EXPECT_EQ(dialog->ParamField->text(), "0");
    EXPECT_EQ(dialog->ParamLabel->text(), "seconds");
    // Slider and field take the same place on the page, the slider one pixel higher, and only the
    // one that fits the command's parameter is shown.
    EXPECT_EQ(dialog->ParamSlider->geometry().topLeft(),
              dialog->ParamField->geometry().topLeft() - QPoint(0, 1));
    EXPECT_EQ(dialog->ParamSlider->height(), 28);

    const auto center = dialog->pedalShortcut(FootPedalDialog::CenterStep);
    // Every keystroke stores the number typed so far, read with the user's decimal comma.
    const struct
    {
        const char* typed;
        const char* stored;
    } typing[] = {{"1", "1"}, {"1,", "1"}, {"1,5", "1.5"}, {"-3", "-3"}, {"", "0"}, {"2x", "2"}};
    // The stored text has a point whatever the locale, so "1,5" becomes "1.5". An unfinished "1,"
    // counts as 1, an empty field as 0, and for "2x" the number at the start is kept.
    for (const auto& t : typing) {
        dialog->ParamField->setText(QString::fromUtf8(t.typed));
        EXPECT_EQ(center->params().value(0), QString::fromUtf8(t.stored)) << t.typed;
    }
    // A value that is no command's default is left behind, so the first change below shows that
    // seconds are not carried over into a play rate.
    dialog->ParamField->setText(QStringLiteral("2,5"));

    // Another kind of parameter starts from the new command's default; the same kind keeps it.
    const struct
    {
        qint64 step;
        int row;
        const char* title;
        int slider;
        const char* label;
        const char* summary;
    } changes[] = {
        {FootPedalDialog::CenterStep, 1, "Play Rate:", 10, "1,0x", "Play at Custom Rate (1,0x)"},
        {FootPedalDialog::CenterStep, 3, "Skip:", -1, "seconds", "Toggle Pause and Play (0 sec)"},
        {FootPedalDialog::LeftStep, 2, "Play Rate:", 20, "2,0x", "Play Backwards at Custom Rate (2,0x)"},
        {FootPedalDialog::RightStep, 2, "Play Rate:", 20, "2,0x", "Play at Custom Rate (2,0x)"},
    };
    for (const auto& change : changes) {
        dialog->goStep(change.step);
        dialog->CommandPopup->setCurrentIndex(change.row);
        EXPECT_EQ(dialog->ParamTitle->text(), QString::fromUtf8(change.title)) << change.summary;
        if (change.slider >= 0) {
            EXPECT_EQ(dialog->ParamSlider->value(), change.slider) << change.summary;
        }
        EXPECT_EQ(dialog->ParamLabel->text(), QString::fromUtf8(change.label)) << change.summary;
        const QLabel* summary = change.step == FootPedalDialog::CenterStep ? dialog->CenterCommand
                                : change.step == FootPedalDialog::LeftStep ? dialog->LeftCommand
                                                                           : dialog->RightCommand;
        // The summary labels follow each change at once, though the summary step has not been
        // opened yet.
        EXPECT_EQ(summary->text(), QString::fromUtf8(change.summary));
    }
    dialog->goStep(FootPedalDialog::RightStep);
    dialog->ParamSlider->setValue(15);
    EXPECT_EQ(dialog->pedalShortcut(FootPedalDialog::RightStep)->params().value(0), "1.5");
    // Coming back to a pedal selects its stored command with its parameter.
    dialog->goStep(FootPedalDialog::CenterStep);
    EXPECT_EQ(dialog->CommandPopup->currentText(), "Toggle Pause and Play");
    EXPECT_EQ(dialog->ParamField->text(), "0");
}

TEST_F(FootPedalDialogTest, CancelChangesNothingAndReturnPressesNoButton)
{
    addExisting(QStringLiteral("VEC USB Footpedal"), {QStringLiteral("Middle Button")}, 2);
    ASSERT_EQ(mManager.save(), ShortcutManager::SaveResult::Saved);
    const QByteArray fileBefore = verbexa::test::readBytes(shortcutsFile());
    const qint64 before = mManager.countShortcuts();
    start();
    auto dialog = openOnPedal();
    dialog->show();
    dialog->nextStep();
    dialog->nextStep();
    // A captured pedal gives the cancel something to discard.
    hold(*dialog, {"BTN_0"});
    // Back over the keep-or-replace page: the center pedal stays lit there and on the device page.
    dialog->prevStep();
    EXPECT_EQ(dialog->StepPanel->currentIndex(), 4);
    EXPECT_EQ(dialog->PedalGraphic->highlight(), FootPedalIcon::CenterPedal);
    dialog->prevStep();
    EXPECT_EQ(dialog->StepPanel->currentIndex(), 3);
    EXPECT_EQ(dialog->PedalGraphic->highlight(), FootPedalIcon::CenterPedal);
    dialog->goStep(FootPedalDialog::CenterStep);

    // A QDialog normally answers Return by clicking its default button, which here could move the
    // assistant on or save in the middle of typing a parameter. Both keys are tried on the dialog,
    // and Return also from inside the field.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    QTest::keyClick(dialog.get(), Qt::Key_Enter);
    QTest::keyClick(dialog->ParamField, Qt::Key_Return);
    EXPECT_EQ(dialog->step(), FootPedalDialog::CenterStep);
    EXPECT_TRUE(dialog->isVisible());
    dialog->goStep(FootPedalDialog::SummaryStep);
    // Escape is pressed on the summary, where Next has become Save, and it must still close the
    // dialog without a question or any change on disk.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(mResponder->count(), 0);
    EXPECT_EQ(mManager.countShortcuts(), before);
    EXPECT_EQ(verbexa::test::readBytes(shortcutsFile()), fileBefore);
    EXPECT_TRUE(knownDevicesOnDisk().isEmpty());
    EXPECT_FALSE(dialog->getSelectedDeviceRecord()->preferred);
}

TEST_F(FootPedalDialogTest, ADeviceWithoutShortcutsPassesOverTheKeepOrReplaceStepBothWays)
{
    start();
    auto dialog = openOnPedal();
    dialog->nextStep();
    EXPECT_EQ(dialog->step(), FootPedalDialog::CenterStep);
    // Going back must skip the same step that going forward skipped, so it lands on step 2 and not
    // on an empty list of existing shortcuts.
    dialog->prevStep();
    EXPECT_EQ(dialog->step(), 2);
    EXPECT_EQ(dialog->StepPanel->currentIndex(), 3);
    dialog->goStep(FootPedalDialog::SummaryStep);
    EXPECT_TRUE(dialog->ReplaceOrKeepSummary->isHidden());
    // Saving with no pedal captured adds nothing, and still activates the device.
    const qint64 before = mManager.countShortcuts();
    dialog->nextStep();
    EXPECT_EQ(readBack()->countShortcuts(), before);
    EXPECT_EQ(knownDevicesOnDisk(), QStringList({"VEC USB Footpedal|Infinity USB Foot Pedal|active"}));
}

TEST_F(FootPedalDialogTest, TheLauncherRunsTheAssistantModally)
{
    start();
    bool seen = false;
    // The launcher does not return until the dialog closes, so the test cannot act on it from
    // here. The timer is started beforehand and runs inside the dialog's own event loop, looking
    // every 20 ms for the window.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen] {
        // The cast gives null both when no modal window is up and when it is some other kind, so
        // the timer simply tries again at the next tick.
        auto* dialog = qobject_cast<FootPedalDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        seen = true;
        // The timer is stopped before Cancel is clicked, so it cannot fire again while the dialog
        // closes, and deleteLater() puts off its deletion until its own slot has returned.
        timer->stop();
        timer->deleteLater();
        dialog->CancelButton->click();
    });
    timer->start();
    DialogUtilities::dlgSetupFootPedal();
    EXPECT_TRUE(seen);
}

} // namespace
