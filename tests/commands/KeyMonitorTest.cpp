#include "KeyTargetWindowSupport.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "commands/KeyCombo.h"
#include "commands/KeyFilter.h"
#include "commands/MenuKeys.h"
#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "controls/MenuHandlerTable.h"
#include "controls/MenuItemNames.h"
#include "core/DialogResponder.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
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

// The application object's menu handlers.
class ApplicationMenus : public QObject, public MenuHandlerTable
{
};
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

    // The road of a key press from the window system: the override check, then the press. The
    // window system's events carry its time in milliseconds; those made inside the program, none.
    static bool press(QWidget* focus, int key, quint32 scan, Qt::KeyboardModifiers mods, const QString& text,
                      bool repeat = false, quint64 time = 0)
    {
        QKeyEvent override(QEvent::ShortcutOverride, key, mods, scan, 0, 0, text, repeat);
        override.setTimestamp(time);
        QApplication::sendEvent(focus, &override);
        QKeyEvent event(QEvent::KeyPress, key, mods, scan, 0, 0, text, repeat);
        event.setTimestamp(time);
        return QApplication::sendEvent(focus, &event) && event.isAccepted();
    }
    static void release(QWidget* focus, int key, quint32 scan, Qt::KeyboardModifiers mods,
                        bool repeat = false, quint64 time = 0)
    {
        QKeyEvent event(QEvent::KeyRelease, key, mods, scan, 0, 0, QString(), repeat);
        event.setTimestamp(time);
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

// The X server repeats a held key as a release and a press at the same server time, and on a busy
// machine Qt marks neither as a repeat: the pair must still neither release nor fire again.
TEST_F(KeyMonitor, UnmarkedRepeatsOfAHeldKeyNeitherReleaseNorFire)
{
    const auto mods = Qt::ControlModifier | Qt::ShiftModifier;
    const QString brace = QStringLiteral("}");
    press(mWindowA.edit, Qt::Key_BraceRight, kRightBracket, mods, brace, false, 100000);
    // The first repeat after the repeat delay, then one every 40 ms; one press comes a little
    // after its release, as a system that stamps them apart would send it.
    for (quint64 time : {100660, 100700, 100740, 100780}) {
        release(mWindowA.edit, Qt::Key_BraceRight, kRightBracket, mods, false, time);
        press(mWindowA.edit, Qt::Key_BraceRight, kRightBracket, mods, brace, false,
              time == 100740 ? time + 10 : time);
    }
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{15, false}}));
    // Letting go of Shift: the repeats become Ctrl+], which fires Advance One Frame once.
    for (quint64 time : {100820, 100860}) {
        release(mWindowA.edit, Qt::Key_BracketRight, kRightBracket, Qt::ControlModifier, false, time);
        press(mWindowA.edit, Qt::Key_BracketRight, kRightBracket, Qt::ControlModifier, QString(), false,
              time);
    }
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{15, false}, {12, false}}));
    // The real release: no press follows, and both are released, newest first.
    release(mWindowA.edit, Qt::Key_BracketRight, kRightBracket, Qt::NoModifier, false, 101500);
    ASSERT_TRUE(waitUntil([&] { return mWindowA.sent.size() == 4; }));
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{15, false}, {12, false}, {12, true}, {15, true}}));
    EXPECT_TRUE(mManager.pressedShortcuts().empty());
    EXPECT_TRUE(mWindowA.edit->toPlainText().isEmpty());
}

// Pressing a held shortcut's key again after a real release fires it again, and a key pressed in
// between hands the release on before it.
TEST_F(KeyMonitor, ARealReleaseIsHandedOnBeforeTheNextKey)
{
    const QString tab = QStringLiteral("\t");
    press(mWindowA.edit, Qt::Key_Tab, kTab, Qt::NoModifier, tab, false, 5000);
    release(mWindowA.edit, Qt::Key_Tab, kTab, Qt::NoModifier, false, 5100);
    press(mWindowA.edit, Qt::Key_Tab, kTab, Qt::NoModifier, tab, false, 5300);
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{3, false}, {3, true}, {3, false}}));
    release(mWindowA.edit, Qt::Key_Tab, kTab, Qt::NoModifier, false, 5400);
    press(mWindowA.edit, Qt::Key_A, kA, Qt::NoModifier, QStringLiteral("a"), false, 5410);
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{3, false}, {3, true}, {3, false}, {3, true}}));
    release(mWindowA.edit, Qt::Key_A, kA, Qt::NoModifier, false, 5450);
    EXPECT_EQ(mWindowA.edit->toPlainText(), QStringLiteral("a"));
    EXPECT_TRUE(mManager.pressedShortcuts().empty());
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

// The program's menu items keep their keys whatever the set holds (a file edited by hand, one of
// an older version): a shortcut on File > Quit's Ctrl+Q, or on another menu item's key, does not
// fire, and the key reaches its menu item. A key no menu item has still fires its shortcut.
TEST_F(KeyMonitor, AMenuItemsKeyGoesToTheItemWhateverTheSetHolds)
{
    MenuModel menus;
    MenuKeys::installFrom(menus);
    // The application object of the program, which handles these items.
    ApplicationMenus application;
    menus.dispatcher().setApplicationHandler(&application);
    const struct
    {
        QLatin1String item;
        const char* name; // as the user finds it
        Qt::Key key;
        quint32 scan;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {MenuItemNames::FileQuit, "File > Quit", Qt::Key_Q, 16 + 8, Qt::ControlModifier},
        {MenuItemNames::FileSave, "File > Save", Qt::Key_S, 31 + 8, Qt::ControlModifier},
        {MenuItemNames::FileSaveAs, "File > Save As...", Qt::Key_S, 31 + 8,
         Qt::ControlModifier | Qt::ShiftModifier},
        {MenuItemNames::FileClose, "File > Close Window", Qt::Key_W, 17 + 8, Qt::ControlModifier},
        {MenuItemNames::FileOpen, "File > Open Document...", Qt::Key_O, 24 + 8, Qt::ControlModifier},
        {MenuItemNames::MediaGo, "Media > Go to Time...", Qt::Key_T, 20 + 8, Qt::ControlModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto trigger = KeyCombo::fromKey(c.key, c.scan, c.modifiers, QString());
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(MenuKeys::holderOf(trigger.get()), QString::fromLatin1(c.name));
        auto shortcut = std::make_shared<VX_Shortcut>();
        shortcut->setAction(10);
        shortcut->setTrigger(trigger);
        mManager.add(shortcut);
        MenuItem* item = menus.item(c.item);
        ASSERT_NE(item, nullptr);
        mWindowA.addAction(item);
        int triggered = 0;
        application.addRows({{c.item,
                              std::function<bool()>([&triggered] {
                                  ++triggered;
                                  return true;
                              }),
                              [] { return std::optional<bool>(true); },
                              {}}});
        mWindowA.sent.clear();
        // Through the window system's road, where the menus' shortcuts are matched.
        QTest::keyClick(mWindowA.edit, c.key, c.modifiers);
        EXPECT_EQ(triggered, 1);
        EXPECT_TRUE(mWindowA.sent.empty());
        application.removeMenuHandler(c.item);
        mWindowA.removeAction(item);
    }
    // Ctrl+] is no menu item's key: its shortcut fires.
    mWindowA.sent.clear();
    QTest::keyClick(mWindowA.edit, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(mWindowA.sent, (std::vector<Sent>{{12, false}, {12, true}}));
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
