#include "KeyTargetWindowSupport.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "commands/KeyCombo.h"
#include "commands/KeyFilter.h"
#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "core/DialogResponder.h"
#include "platform/XkbKeyboardLayout.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

// X11 and Wayland key codes: evdev codes moved up by 8.
constexpr quint32 kTab = 15 + 8;
constexpr quint32 kA = 30 + 8;
constexpr quint32 kRightBracket = 27 + 8;

using Sent = verbexa::test::SentCommand;
using RecordingWindow = verbexa::test::KeyTargetWindow;

class KeyMonitor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyboardLayout::install(XkbKeyboardLayout::named(QStringLiteral("us")));
        DialogResponder::install(std::make_shared<ScriptedDialogResponder>());
        mManager.setFile(mFolder.file(QStringLiteral("shortcuts.json")));
        mManager.createDefaultShortcuts();
        ASSERT_EQ(mManager.save(), ShortcutManager::SaveResult::Saved);
        mManager.clear();
        mManager.load();
        mManager.setEnabled(true);
        mFilter.addListener(&mManager);
        mWindowB.move(400, 0);
        mWindowA.show();
        mWindowB.show();
        activate(mWindowA);
    }

    void activate(RecordingWindow& window)
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.edit->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == window.edit; }));
    }

    // The road of a key press from the window system: the override check, then the press.
    static bool press(QWidget* focus, int key, quint32 scan, Qt::KeyboardModifiers mods, const QString& text,
                      bool repeat = false)
    {
        QKeyEvent override(QEvent::ShortcutOverride, key, mods, scan, 0, 0, text, repeat);
        QApplication::sendEvent(focus, &override);
        QKeyEvent event(QEvent::KeyPress, key, mods, scan, 0, 0, text, repeat);
        return QApplication::sendEvent(focus, &event) && event.isAccepted();
    }
    static void release(QWidget* focus, int key, quint32 scan, Qt::KeyboardModifiers mods,
                        bool repeat = false)
    {
        QKeyEvent event(QEvent::KeyRelease, key, mods, scan, 0, 0, QString(), repeat);
        QApplication::sendEvent(focus, &event);
    }

    TempFolder mFolder;
    ShortcutManager mManager;
    KeyFilter mFilter;
    RecordingWindow mWindowA{mManager};
    RecordingWindow mWindowB{mManager};
};

TEST_F(KeyMonitor, KeysFireShortcutsOrAreTypedAsUsual)
{
    struct Case
    {
        const char* what;
        int key;
        quint32 scan;
        Qt::KeyboardModifiers mods;
        const char* text;
        const char* typed;
        std::vector<Sent> sent;
    } cases[] = {
        {"Tab", Qt::Key_Tab, kTab, Qt::NoModifier, "\t", "", {{3, false}, {3, true}}},
        {"a", Qt::Key_A, kA, Qt::NoModifier, "a", "a", {}},
        {"Ctrl+]",
         Qt::Key_BracketRight,
         kRightBracket,
         Qt::ControlModifier,
         "",
         "",
         {{12, false}, {12, true}}},
        {"Ctrl+Tab", Qt::Key_Tab, kTab, Qt::ControlModifier, "\t", "", {{5, false}, {5, true}}},
        {"Shift+A", Qt::Key_A, kA, Qt::ShiftModifier, "A", "A", {}},
        {"Tab made inside the program", Qt::Key_Tab, 0, Qt::NoModifier, "\t", "", {{3, false}, {3, true}}},
    };
    for (const auto& c : cases) {
        mWindowA.edit->clear();
        mWindowA.sent.clear();
        press(mWindowA.edit, c.key, c.scan, c.mods, QString::fromUtf8(c.text));
        release(mWindowA.edit, c.key, c.scan, c.mods);
        EXPECT_EQ(mWindowA.edit->toPlainText(), QString::fromUtf8(c.typed)) << c.what;
        EXPECT_EQ(mWindowA.sent, c.sent) << c.what;
        EXPECT_TRUE(mManager.pressedShortcuts().empty()) << c.what;
    }
    press(mWindowA.edit, Qt::Key_Tab, kTab, Qt::ControlModifier, QStringLiteral("\t"));
    EXPECT_EQ(mWindowA.lastParams, (QVariantList{8.0, QString()}));
    release(mWindowA.edit, Qt::Key_Tab, kTab, Qt::NoModifier);
    EXPECT_TRUE(mWindowB.sent.empty());
}

TEST_F(KeyMonitor, SwitchedOffEveryKeyIsTyped)
{
    mManager.setEnabled(false);
    press(mWindowA.edit, Qt::Key_Tab, kTab, Qt::NoModifier, QStringLiteral("\t"));
    release(mWindowA.edit, Qt::Key_Tab, kTab, Qt::NoModifier);
    EXPECT_EQ(mWindowA.edit->toPlainText(), QStringLiteral("\t"));
    EXPECT_TRUE(mWindowA.sent.empty());
}

// Some systems repeat a held key as release-press pairs, each marked as a repeat.
TEST_F(KeyMonitor, AHeldShortcutFiresOnceAndIsReleasedOnce)
{
    const auto mods = Qt::ControlModifier | Qt::ShiftModifier;
    press(mWindowA.edit, Qt::Key_BraceRight, kRightBracket, mods, QStringLiteral("}"));
    for (int repeat = 0; repeat < 3; ++repeat) {
        release(mWindowA.edit, Qt::Key_BraceRight, kRightBracket, mods, true);
        press(mWindowA.edit, Qt::Key_BraceRight, kRightBracket, mods, QStringLiteral("}"), true);
    }
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{15, false}}));
    release(mWindowA.edit, Qt::Key_BracketRight, kRightBracket, Qt::NoModifier);
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{15, false}, {15, true}}));
    EXPECT_TRUE(mWindowA.edit->toPlainText().isEmpty());
}

TEST_F(KeyMonitor, AMenuShortcutOnTheSameKeyDoesNotFire)
{
    QAction action(QStringLiteral("Next Frame"));
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    mWindowA.addAction(&action);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    QTest::keyClick(mWindowA.edit, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{12, false}, {12, true}}));
    // The same key without the shortcut set reaches the menu item: the test sees the real road.
    mManager.setEnabled(false);
    QTest::keyClick(mWindowA.edit, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
}

TEST_F(KeyMonitor, AHeldCueIsReleasedOnItsWindowWhenAnotherActivates)
{
    press(mWindowA.edit, Qt::Key_BraceRight, kRightBracket, Qt::ControlModifier | Qt::ShiftModifier,
          QStringLiteral("}"));
    activate(mWindowB);
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{15, false}, {15, true}}));
    release(mWindowB.edit, Qt::Key_BracketRight, kRightBracket, Qt::NoModifier);
    EXPECT_TRUE(mWindowB.sent.empty());
    EXPECT_EQ(mManager.target(), &mWindowB);
}

// A command may activate another window while the press is being handled (the snippet chooser
// does): the rest of the walk must not fire on the old window, nor hold anything there.
TEST_F(KeyMonitor, ACommandThatChangesTheTargetEndsTheWalk)
{
    auto second = std::make_shared<VX_Shortcut>();
    second->setAction(10);
    auto trigger = std::make_shared<KeyCombo>();
    trigger->setKeyName(QStringLiteral("Tab"));
    second->setTrigger(trigger);
    mManager.add(second);
    mWindowA.onShortcut = [this] { mManager.setTarget(&mWindowB); };
    press(mWindowA.edit, Qt::Key_Tab, kTab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{3, false}}));
    EXPECT_TRUE(mManager.pressedShortcuts().empty());
    EXPECT_TRUE(mWindowB.sent.empty());
}

} // namespace
