/*
 * Drives the capture dialog with typed keys, held device elements and popup choices, and checks
 * which trigger it hands back. The dialog takes the place of key target on the fixture's mManager
 * while it captures, and asks its questions through mResponder, so an answer has to be queued
 * before the key that raises the question. A window that is sent keys is shown and made active
 * first. Most tests build the dialog themselves; the last one goes through the launcher and gets
 * the trigger as a return value.
 */
#include "ShortcutUiSupport.h"

#include "commands/KeyCombo.h"
#include "commands/MenuKeys.h"
#include "controls/CountdownSpinner.h"
#include "controls/DialogUtilities.h"
#include "menus/MenuModel.h"
#include "shortcutui/CaptureShortcutDialog.h"
#include "shortcutui/ShortcutUiServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

using verbexa::test::ShortcutUiTest;
using verbexa::test::waitUntil;

namespace {

using CaptureDialog = ShortcutUiTest;

// The assertion ends this helper alone on failure: the calling test carries on with its next line,
// so a window that did not become active shows up as further failures there.
void activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Builds a trigger without a key event, so that a shortcut can hold F9 before a dialog is opened.
// Zero stands for no modifiers.
std::shared_ptr<KeyCombo> keyNamed(const QString& name, qint64 modifiers)
{
    auto combo = std::make_shared<KeyCombo>();
    combo->setKeyName(name);
    combo->setModifiers(modifiers);
    return combo;
}

TEST_F(CaptureDialog, KeysTypedBecomeTheTriggerOrEndTheCapture)
{
    struct Case
    {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool accepted;
        const char* trigger; // the trigger handed back; null for none
    };
    // The loop types F11 ahead of the key in the row. "F11" as the expected trigger therefore
    // means that the row's key accepted what was shown, and did not become the trigger itself.
    const Case cases[] = {
        {"Esc cancels", Qt::Key_Escape, Qt::NoModifier, false, nullptr},
        {"Return accepts the trigger shown", Qt::Key_Return, Qt::NoModifier, true, "F11"},
        {"keypad Enter accepts too", Qt::Key_Enter, Qt::KeypadModifier, true, "F11"},
        {"a modified key is a trigger", Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         true, "Ctrl+Alt+Shift+F5"},
        {"Shift+Return is an ordinary trigger", Qt::Key_Return, Qt::ShiftModifier, true, "Shift+Return"},
    };
    // A menu shortcut on the very key: while the dialog captures, it must not fire.
    QMainWindow main;
    auto* menuAction = new QAction(&main);
    menuAction->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F5));
    // With the default window context the action would keep quiet while the dialog is the active
    // window, and a count of zero would prove nothing.
    menuAction->setShortcutContext(Qt::ApplicationShortcut);
    main.addAction(menuAction);
    int menuFired = 0;
    QObject::connect(menuAction, &QAction::triggered, [&] { ++menuFired; });
    main.show();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Switched off beforehand, so that the two checks can tell the states apart: true while
        // the dialog captures, false again once it has closed.
        mManager.setEnabled(false);
        CaptureShortcutDialog dialog;
        activate(dialog);
        ASSERT_EQ(mManager.target(), &dialog);
        EXPECT_TRUE(mManager.enabled()) << "keys are captured while shortcuts are off";
        EXPECT_EQ(dialog.ShortcutName->text(), "(press a key or button)");
        QTest::keyClick(&dialog, Qt::Key_F11);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.ShortcutName->text(), "F11");
        // QTest hands the key straight to the widget it is given, so the focus widget is named
        // where there is one, as it would receive a real key press.
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, c.key, c.modifiers);
        // A key that became the trigger leaves the dialog open. For Ctrl+Alt+Shift+F5 the label
        // changes from F11 to the new trigger, and a plain Return is still needed to accept it;
        // Esc, Return and keypad Enter have closed the dialog already.
        if (c.accepted && QString::fromLatin1(c.trigger) != "F11") {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.ShortcutName->text(), c.trigger);
            QTest::keyClick(&dialog, Qt::Key_Return);
        }
        EXPECT_FALSE(dialog.isVisible());
        const auto result = dialog.getNewTrigger();
        // After Esc the result is null even though F11 was captured and shown.
        if (c.trigger == nullptr) {
            EXPECT_EQ(result, nullptr);
        } else {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->description(), c.trigger);
        }
        EXPECT_EQ(mManager.target(), nullptr);
        EXPECT_FALSE(mManager.enabled()) << "the earlier enabled flag comes back";
    }
    EXPECT_EQ(menuFired, 0);
}

// Answering "Reassign" does not yet touch the other shortcut; its trigger goes when the capture is
// accepted. The cancelled pass has to come first, because it leaves F9 with the other shortcut for
// the second pass to collide with. The other way round, the second pass would raise no question.
TEST_F(CaptureDialog, ReassignTakesTheTriggerOnlyWhenTheCaptureIsAccepted)
{
    const auto first = mManager.getNthShortcut(1);
    const auto other = mManager.getNthShortcut(2);
    other->setTrigger(keyNamed(QStringLiteral("F9"), 0));
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        mResponder->clear();
        mResponder->press(DialogAnswer::Button::Action); // "Reassign"
        CaptureShortcutDialog dialog;
        dialog.setShortcut(first.get());
        activate(dialog);
        QTest::keyClick(&dialog, Qt::Key_F9);
        ASSERT_EQ(mResponder->requests().size(), 1);
        EXPECT_TRUE(mResponder->requests().front().message.contains(QStringLiteral("(F9)")));
        EXPECT_EQ(dialog.ShortcutName->text(), "F9");
        // The question took the dialog off the key target; it is back afterwards.
        EXPECT_EQ(mManager.target(), &dialog);
        ASSERT_NE(other->trigger(), nullptr) << "nothing is given up before the capture is accepted";
        QTest::keyClick(&dialog, accept ? Qt::Key_Return : Qt::Key_Escape);
        if (accept)
            EXPECT_EQ(other->trigger(), nullptr);
        else
            EXPECT_EQ(other->getTriggerLabel(), "F9");
    }
}

// With the question declined, F9 does not even reach the label, which goes on showing the prompt,
// whereas "Reassign" in the test above puts F9 there at once.
TEST_F(CaptureDialog, DeclinedReassignKeepsTheTriggerShown)
{
    const auto other = mManager.getNthShortcut(2);
    other->setTrigger(keyNamed(QStringLiteral("F9"), 0));
    mResponder->press(DialogAnswer::Button::Cancel);
    CaptureShortcutDialog dialog;
    dialog.setShortcut(mManager.getNthShortcut(1).get());
    activate(dialog);
    QTest::keyClick(&dialog, Qt::Key_F9);
    EXPECT_EQ(dialog.ShortcutName->text(), "(press a key or button)");
    EXPECT_EQ(other->getTriggerLabel(), "F9");
}

// A menu item's key pressed into the capture is refused with a notice that names the item, as a
// trigger of another shortcut is asked about: the trigger shown stays as it was, and the item
// keeps its key. So too an initial trigger that is one (read from a file edited by hand).
TEST_F(CaptureDialog, AMenuItemsKeyIsRefusedAndTheItemNamed)
{
    MenuModel menus;
    MenuKeys::installFrom(menus);
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* trigger;
        const char* item;
    } cases[] = {
        {Qt::Key_Q, Qt::ControlModifier, "Ctrl+Q", "File > Quit"},
        {Qt::Key_S, Qt::ControlModifier, "Ctrl+S", "File > Save"},
        {Qt::Key_W, Qt::ControlModifier, "Ctrl+W", "File > Close Window"},
        {Qt::Key_O, Qt::ControlModifier, "Ctrl+O", "File > Open Document..."},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+S", "File > Save As..."},
        {Qt::Key_Semicolon, Qt::ControlModifier, "Ctrl+;", "Edit > Insert Time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        mResponder->clear();
        CaptureShortcutDialog dialog;
        dialog.setShortcut(mManager.getNthShortcut(1).get());
        activate(dialog);
        // An accepted trigger is put on show first, so the check after the refusal can tell that
        // F11 stayed, and was neither replaced nor cleared.
        QTest::keyClick(&dialog, Qt::Key_F11);
        QTest::keyClick(&dialog, c.key, c.modifiers);
        ASSERT_EQ(mResponder->count(), 1);
        EXPECT_EQ(
            mResponder->last().message,
            QStringLiteral("This trigger (%1) is already used by the menu item '%2'. Please choose another "
                           "trigger for the current shortcut.")
                .arg(QString::fromLatin1(c.trigger), QString::fromLatin1(c.item)));
        EXPECT_EQ(mResponder->last().icon, DialogRequest::Icon::Caution);
        EXPECT_EQ(dialog.ShortcutName->text(), "F11");
        EXPECT_EQ(mManager.target(), &dialog) << "back on the keys after the notice";
        // The refusal leaves the capture open and usable: Return still accepts F11.
        QTest::keyClick(&dialog, Qt::Key_Return);
        ASSERT_NE(dialog.getNewTrigger(), nullptr);
        EXPECT_EQ(dialog.getNewTrigger()->description(), "F11");
    }
    mResponder->clear();
    CaptureShortcutDialog dialog;
    // The check is made within setTrigger itself: the dialog has not been shown, yet the notice is
    // already counted when the call returns.
    dialog.setTrigger(KeyCombo::fromKey(Qt::Key_Q, 0, Qt::ControlModifier, QString()));
    EXPECT_EQ(mResponder->count(), 1);
    EXPECT_EQ(dialog.ShortcutName->text(), "(press a key or button)");
}

// A held element has to be seen again on later scans until enough ticks have passed. The scans
// fall on ticks 0, 6, 12 and so on up to 36, and the countdown shows 0.4 a tick, rounded: 6 gives
// 2.4 and shows 2, 12 gives 4.8 and shows 5, 36 gives 14.4 and shows 14. At tick 36 there is still
// no trigger; the eighth scan, at tick 42, takes it.
TEST_F(CaptureDialog, ADeviceHeldTwoThirdsOfASecondBecomesTheTrigger)
{
    CaptureShortcutDialog dialog;
    activate(dialog);
    dialog.MyInputScanner->stop(); // the test scans by hand, in steps of the clock
    holdDeviceElements({QStringLiteral("Button 2")});
    std::vector<qint64> seen;
    for (int scan = 0; scan < 7; ++scan) {
        dialog.scanForInput();
        ASSERT_TRUE(dialog.Countdown->isVisible());
        seen.push_back(dialog.Countdown->value());
        advanceTicks(6);
    }
    EXPECT_EQ(seen, (std::vector<qint64>{0, 2, 5, 7, 10, 12, 14}));
    EXPECT_EQ(dialog.trigger(), nullptr);
    dialog.scanForInput();
    ASSERT_NE(dialog.trigger(), nullptr);
    EXPECT_EQ(dialog.trigger()->description(), "Button 2 on Recorded Pedal");
    EXPECT_EQ(dialog.trigger()->modifiers(), InputCombo::Ignore);
    EXPECT_FALSE(dialog.Countdown->isVisible());

    // Holding the trigger already shown does nothing; letting go before the time forgets it.
    advanceTicks(60);
    // The 60 ticks are longer than the hold that made the trigger, and still no countdown starts,
    // since Button 2 is what the dialog shows already.
    dialog.scanForInput();
    EXPECT_FALSE(dialog.Countdown->isVisible());
    holdDeviceElements({QStringLiteral("Button 1")});
    dialog.scanForInput();
    EXPECT_TRUE(dialog.Countdown->isVisible());
    holdDeviceElements({});
    dialog.scanForInput();
    EXPECT_FALSE(dialog.Countdown->isVisible());
    EXPECT_EQ(dialog.trigger()->description(), "Button 2 on Recorded Pedal");

    // Chosen by name, no device is sensed.
    dialog.ManualSelect->setChecked(true);
    // Button 3 is neither the trigger shown nor the button just let go, so a countdown would start
    // here if devices were still sensed.
    holdDeviceElements({QStringLiteral("Button 3")});
    dialog.scanForInput();
    EXPECT_FALSE(dialog.Countdown->isVisible());
}

TEST_F(CaptureDialog, ATriggerChosenByNameNamesOneElement)
{
    // Devices and elements carry two names. The popups show the second, "<b>Pedal</b>" with its
    // markup as plain characters, while the trigger is built from the first: "BTN_2 on pedal-raw".
    ShortcutUiServices::deviceList.install([] {
        return std::vector<DeviceChoice>{{QStringLiteral("pedal-raw"),
                                          QStringLiteral("<b>Pedal</b>"),
                                          {{QStringLiteral("BTN_1"), QStringLiteral("Left")},
                                           {QStringLiteral("BTN_2"), QStringLiteral("Right")}}}};
    });
    CaptureShortcutDialog dialog;
    EXPECT_FALSE(dialog.DevicePopupMenu->isEnabled());
    EXPECT_EQ(dialog.ElementPopupMenu->itemText(0), QString(QChar(0x2014)));
    dialog.ManualSelect->setChecked(true);
    EXPECT_TRUE(dialog.DevicePopupMenu->isEnabled());
    // One device and a row ahead of it make 2; in the same way the two elements make 3 further
    // down, so index 2 is "Right".
    ASSERT_EQ(dialog.DevicePopupMenu->count(), 2);
    EXPECT_EQ(dialog.DevicePopupMenu->itemText(1), "<b>Pedal</b>");
    dialog.DevicePopupMenu->setCurrentIndex(1);
    ASSERT_EQ(dialog.ElementPopupMenu->count(), 3);
    EXPECT_EQ(dialog.trigger(), nullptr) << "rebuilding the lists gives no trigger";
    dialog.ElementPopupMenu->setCurrentIndex(2);
    // QComboBox sends activated when a user picks a row, not when the index is set from code, so
    // the test sends it itself.
    Q_EMIT dialog.ElementPopupMenu->activated(2);
    ASSERT_NE(dialog.trigger(), nullptr);
    EXPECT_EQ(dialog.trigger()->description(), "BTN_2 on pedal-raw");
    EXPECT_EQ(dialog.trigger()->modifiers(), InputCombo::Ignore);
    EXPECT_EQ(dialog.ElementPopupMenu->currentIndex(), 0);
}

TEST_F(CaptureDialog, TheLauncherHandsBackTheCapturedTrigger)
{
    const auto entry = mManager.getNthShortcut(1);
    // The launcher returns the captured trigger, so it does not come back until the capture is
    // over. The keys have to be arranged before the call.
    whenModalShows([](QWidget* modal) {
        modal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        QTest::keyClick(modal, Qt::Key_F7, Qt::ShiftModifier);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    const auto result = DialogUtilities::dlgGetShortcutDefinition(entry->trigger(), entry.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->description(), "Shift+F7");
}

} // namespace
