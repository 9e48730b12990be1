// The keys of the shortcut windows under a real X server. The keys the Shortcuts palette names are
// pressed as a user reads them: each trigger's text is turned into the keys it names and sent
// through the X server by xdotool, so the key events carry what a real keyboard gives (X key codes,
// the modifier state of the held keys). And the editor's fields answer the Edit menu's keys with
// the desktop's own key bindings in force (the offscreen platform's differ). Runs through
// tests/support/run-with-display; without an X server or xdotool it skips.
#include "KeyTargetWindowSupport.h"
#include "ShortcutUiSupport.h"

#include "editing/ZanTextField.h"
#include "menus/MenuModel.h"
#include "shortcutui/CaptureShortcutDialog.h"
#include "shortcutui/EditShortcuts2Dialog.h"
#include "shortcutui/QuickRefWindow.h"
#include "shortcutui/ShortcutListBox.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using verbexa::test::KeyTargetWindow;
using verbexa::test::SentCommand;
using verbexa::test::ShortcutUiTest;
using verbexa::test::waitUntil;

namespace {

// The keys a trigger text names, as xdotool's key names: "Ctrl+Shift+[" gives
// "ctrl+shift+bracketleft". Empty, with a failure, when a word names no key of this keyboard.
QString xdotoolKeys(const QString& trigger)
{
    QStringList words = trigger.split(QLatin1Char('+'));
    if (words.size() >= 2 && words.last().isEmpty()) {
        words.removeLast();
        words.last() = QStringLiteral("+");
    }
    const QString key = words.takeLast();
    QStringList keys;
    const QHash<QString, QString> modifiers = {
        {"Super", "super"}, {"Ctrl", "ctrl"}, {"Alt", "alt"}, {"Shift", "shift"}};
    for (const QString& word : words) {
        if (!modifiers.contains(word)) {
            ADD_FAILURE() << "\"" << trigger.toStdString() << "\" names the key \"" << word.toStdString()
                          << "\", which this keyboard does not have";
            return QString();
        }
        keys << modifiers.value(word);
    }
    const QHash<QString, QString> named = {
        {"[", "bracketleft"}, {"]", "bracketright"}, {";", "semicolon"},
        {",", "comma"},       {".", "period"},       {"/", "slash"},
        {"=", "equal"},       {"-", "minus"},        {"+", "plus"},
        {"'", "apostrophe"},  {"`", "grave"},        {"\\", "backslash"},
        {"Esc", "Escape"},    {"Del", "Delete"},     {"Ins", "Insert"},
        {"PgUp", "Prior"},    {"PgDown", "Next"},    {"Backspace", "BackSpace"},
        {"Space", "space"},
    };
    if (named.contains(key))
        keys << named.value(key);
    else if (key.size() == 1)
        keys << key.toLower();
    else
        keys << key; // Tab, Return, F5, Left ... are X's names too
    return keys.join(QLatin1Char('+'));
}

class ShortcutKeys : public ShortcutUiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server for this run (platform "
                         << QGuiApplication::platformName().toStdString() << ")";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is missing (scripts/setup installs it)";
        ShortcutUiTest::SetUp();
        mManager.setEnabled(true);
    }

    static void press(const QString& keys)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
        ASSERT_TRUE(xdotool.waitForFinished(10000));
        ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    }
};

TEST_F(ShortcutKeys, EveryKeyThePaletteNamesFiresItsCommand)
{
    QuickRefWindow palette;
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    KeyTargetWindow transcript(mManager);
    transcript.move(400, 0);
    transcript.show();
    transcript.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&transcript));
    transcript.edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == transcript.edit; }));

    int pressed = 0;
    for (int row = 0; row < palette.ListBox1->count(); ++row) {
        palette.ListBox1->setCurrentRow(row);
        const auto shortcut = palette.ListBox1->getSelectedShortcut();
        ASSERT_NE(shortcut, nullptr);
        const QString shown = palette.ListBox1->item(row)->toolTip();
        SCOPED_TRACE(QString(shortcut->getTitle() + QStringLiteral(" ") + shown).toStdString());
        if (shown.isEmpty() || shown == QLatin1String("unassigned"))
            continue;
        const QString keys = xdotoolKeys(shown);
        if (keys.isEmpty())
            continue;
        transcript.sent.clear();
        press(keys);
        const qint64 id = shortcut->getCommand().getCommand();
        EXPECT_TRUE(waitUntil([&] { return transcript.sent.size() >= 2; }, 5000)) << keys.toStdString();
        EXPECT_EQ(transcript.sent, (std::vector<SentCommand>{{id, false}, {id, true}})) << keys.toStdString();
        EXPECT_TRUE(transcript.edit->toPlainText().isEmpty()) << "the key is the shortcut's, not typed";
        ++pressed;
    }
    EXPECT_EQ(pressed, 8) << "the factory commands, Skip Back among them";
    const auto skipBack = entryTitled(QStringLiteral("Skip Back (8 sec)"));
    ASSERT_NE(skipBack, nullptr);
    EXPECT_EQ(skipBack->getTriggerLabel(), QStringLiteral("Ctrl+Tab"));
}

// Keys pressed into the trigger capture show as the keys that were pressed.
TEST_F(ShortcutKeys, TheCaptureShowsTheKeysThatWerePressed)
{
    struct Case
    {
        const char* pressed;
        const char* shown;
    } cases[] = {
        {"ctrl+Tab", "Ctrl+Tab"},
        {"super+Tab", "Super+Tab"},
        {"alt+F5", "Alt+F5"},
        {"ctrl+shift+bracketleft", "Ctrl+Shift+["},
        {"ctrl+alt+a", "Ctrl+Alt+A"},
        {"BackSpace", "Backspace"},
        {"Delete", "Del"},
    };
    mManager.clear(); // no trigger is taken, so none asks to be reassigned
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        CaptureShortcutDialog dialog;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        press(QString::fromLatin1(c.pressed));
        EXPECT_TRUE(waitUntil([&] { return dialog.ShortcutName->text() == QLatin1String(c.shown); }, 5000))
            << dialog.ShortcutName->text().toStdString();
        dialog.hide();
    }
}

// The editor runs modally, where the menus' shortcuts cannot act: the Title field still redoes by
// the Edit menu's Ctrl+Y, besides the desktop's Ctrl+Shift+Z.
TEST_F(ShortcutKeys, TheEditorsTitleFieldRedoesByTheEditMenusKey)
{
    MenuModel menus;
    QMainWindow main;
    menus.installMenuBar(&main);
    main.show();
    ASSERT_EQ(menus.item(QStringLiteral("EditRedo"))->shortcut().toString(), QStringLiteral("Ctrl+Y"));
    EditShortcuts2Dialog editor;
    editor.setWindowModality(Qt::ApplicationModal);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.ShortcutList->setCurrentRow(0);
    editor.NameField->setFocus();
    ASSERT_TRUE(waitUntil([&] { return editor.NameField->hasFocus(); }));
    const QString before = editor.NameField->text();
    QTest::keyClicks(editor.NameField, QStringLiteral("Jump"));
    const QString typed = editor.NameField->text();
    ASSERT_NE(typed, before);
    for (const bool menuKey : {true, false}) {
        SCOPED_TRACE(menuKey ? "Ctrl+Y" : "Ctrl+Shift+Z");
        QTest::keyClick(editor.NameField, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor.NameField->text(), before);
        if (menuKey)
            QTest::keyClick(editor.NameField, Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::keyClick(editor.NameField, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(editor.NameField->text(), typed);
    }
}

} // namespace
