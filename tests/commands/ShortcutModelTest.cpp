/*
 * Checks the shortcut set from single key names up to whole files: how names, codes and modifier
 * masks become labels, records and commands, and how a manager loads, saves, resets, reassigns and
 * imports sets. The fixture puts a US layout and a scripted dialog responder in place before each
 * test, so questions are answered and counted instead of shown. Key names resolve against the
 * installed layout, so a test for another keyboard installs it before building its triggers. The
 * manager numbers shortcuts from 1, while the JSON arrays they are saved in count from 0.
 */
#include "MigrationTestSupport.h"
#include "PrefsTestSupport.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "commands/GameCombo.h"
#include "commands/KeyCodeNames.h"
#include "commands/KeyCombo.h"
#include "commands/MenuKeys.h"
#include "commands/RemoteUtils.h"
#include "commands/ShortcutManager.h"
#include "commands/ShortcutVersion2Importer.h"
#include "commands/VX_Shortcut.h"
#include "core/DialogResponder.h"
#include "core/SafeFileSwapper.h"
#include "legacyinput/LegacyInputDeviceManager.h"
#include "migration/Version2to3Migrator.h"
#include "platform/XkbKeyboardLayout.h"
#include "settings/AppLocations.h"
#include "settings/StorageUtilities.h"
#include "settings/TypedDictionary.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cerrno>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// The path is joined by literal concatenation, so VERBEXA_FIXTURES has to be defined as a string
// literal, without a closing slash.
QString fixture(const char* name)
{
    return QString::fromUtf8(readBytes(QStringLiteral(VERBEXA_FIXTURES "/") + QString::fromUtf8(name)));
}

class ShortcutModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout is shared by the whole program, so it is set again for each test; otherwise a
        // test that installs the German one would change the key names seen by the next.
        KeyboardLayout::install(XkbKeyboardLayout::named(QStringLiteral("us")));
        DialogResponder::install(mDialogs);
    }

    // Only names the path. A test that needs a file there saves or writes it first, and the
    // factory test relies on it being absent.
    QString file() const { return mFolder.file(QStringLiteral("shortcuts.json")); }

    TempFolder mFolder;
    std::shared_ptr<ScriptedDialogResponder> mDialogs = std::make_shared<ScriptedDialogResponder>();
    prefs_test::LogCapture mLog;
};

// Builds a trigger from a stored key name and a modifier mask: Shift is 1, Option 2, Control 4,
// Command 8, and 16 means that modifiers are ignored. So key("9", 9) is Command and Shift with 9,
// shown as Ctrl+Shift+9.
std::shared_ptr<KeyCombo> key(const char* name, qint64 modifiers = 0)
{
    auto combo = std::make_shared<KeyCombo>();
    combo->setKeyName(QString::fromUtf8(name));
    combo->setModifiers(modifiers);
    return combo;
}

TEST_F(ShortcutModel, KeyNamesComeFromTheFixedTableAndTheLayout)
{
    EXPECT_EQ(KeyCodeNames::keyNameToCode(QStringLiteral("Tab")), 48);
    // Names are looked up without regard to case.
    EXPECT_EQ(KeyCodeNames::keyNameToCode(QStringLiteral("tab")), 48);
    EXPECT_EQ(KeyCodeNames::keyNameToCode(QStringLiteral("Return")), 36);
    EXPECT_EQ(KeyCodeNames::keyNameToCode(QStringLiteral("Enter")), 76);
    // -999 is the answer for an unknown name. Zero could not serve for that, as it is the code of
    // "a" below.
    EXPECT_EQ(KeyCodeNames::keyNameToCode(QStringLiteral("NoSuchKey")), -999);
    EXPECT_EQ(KeyCodeNames::keyCodeToName(48), QStringLiteral("Tab"));
    // A code without a name gets one made from its number, and the last check shows that such a
    // name can be read back: Key54 gives 54.
    EXPECT_EQ(KeyCodeNames::keyCodeToName(300), QStringLiteral("Key300"));
    EXPECT_EQ(KeyCodeNames::keyCodeToName(0), QStringLiteral("a"));
    EXPECT_EQ(KeyCodeNames::keyCodeToName(33), QStringLiteral("["));
    // The digit row and the keypad have separate codes and names, so a shortcut on 0 is not one on
    // KP0.
    EXPECT_EQ(KeyCodeNames::keyCodeToName(29), QStringLiteral("0"));
    EXPECT_EQ(KeyCodeNames::keyCodeToName(82), QStringLiteral("KP0"));
    EXPECT_EQ(KeyCodeNames::keyNameToCode(QStringLiteral("Key54")), 54);
}

// A trigger is shown by the keys a user of this keyboard presses for it, as the menus name them;
// the shortcuts file keeps the names the set has always stored.
TEST_F(ShortcutModel, TriggersNameTheKeysPressedOnThisKeyboard)
{
    // Each row gives a stored name and the label expected for it. Command is shown as Ctrl,
    // Control as Super and Option as Alt, and some keys change names too: stored "Del" is shown as
    // Backspace, while "FwdDel" is shown as Del. The row with mask 15 has all four modifiers (8 +
    // 4 + 2 + 1) and fixes the order in which they are written.
    struct Case
    {
        const char* layout;
        const char* stored; // the key name in the shortcuts file
        qint64 modifiers;
        const char* shown;
    } cases[] = {
        {"us", "Tab", InputCombo::Command, "Ctrl+Tab"},
        {"us", "Tab", InputCombo::Control, "Super+Tab"},
        {"us", "F5", InputCombo::Option, "Alt+F5"},
        {"us", "9", InputCombo::Shift, "Shift+9"},
        {"us", "[", 15, "Super+Ctrl+Alt+Shift+["},
        {"us", "a", InputCombo::Command | InputCombo::Option, "Ctrl+Alt+A"},
        {"us", "Del", 0, "Backspace"},
        {"us", "FwdDel", InputCombo::Command, "Ctrl+Del"},
        {"us", "Help", 0, "Ins"},
        {"us", "PageUp", 0, "PgUp"},
        {"us", "PageDown", 0, "PgDown"},
        {"us", "Esc", 0, "Esc"},
        {"us", "Return", InputCombo::Shift, "Shift+Return"},
        {"us", "Enter", 0, "Enter"},
        {"us", "Space", 0, "Space"},
        {"us", "Left", 0, "Left"},
        {"us", "KP5", 0, "KP5"},
        {"us", "F12", 0, "F12"},
        {"us", "\u00a7", 0, "<"},
        {"gb", "\u00a7", 0, "\\"},
        {"us", "NoSuchKey", InputCombo::Command, "Ctrl+NoSuchKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Has to come before key() below, which resolves the name on the layout installed at that
        // moment. The two rows for the same stored key on "us" and "gb" differ only through this
        // line.
        KeyboardLayout::install(XkbKeyboardLayout::named(QString::fromUtf8(c.layout)));
        VX_Shortcut shortcut;
        shortcut.setAction(5);
        shortcut.setTrigger(key(c.stored, c.modifiers));
        EXPECT_EQ(shortcut.getTriggerLabel(), QString::fromUtf8(c.shown));
        // The record must carry the stored name and not the label: "Help" stays "Help" though it
        // is shown as Ins, and even "NoSuchKey" is kept.
        EXPECT_EQ(shortcut.getTriggerModel().getString(QStringLiteral("key"), QString()),
                  QString::fromUtf8(c.stored));
    }
    // The words come before a device's own description as before a key.
    GameCombo pedal;
    // Control and Option make mask 6. Only the start of the text is compared, since what follows
    // is the device's own description.
    pedal.setModifiers(InputCombo::Control | InputCombo::Option);
    EXPECT_TRUE(pedal.description().startsWith(QStringLiteral("Super+Alt+")));
}

// Keys that GNOME and KDE keep for themselves never reach a program, so no factory shortcut may
// sit on one: Super with anything (the overview, the launcher, window tiling, Super+Tab), Alt+Tab
// Alt+` and Alt with a function key or Space (window switching and the window menu), Ctrl with
// a function key (KDE's desktops), Ctrl+Alt with an arrow, a function key, Delete, T or L
// (workspaces, consoles, log-out, terminal, lock).
TEST_F(ShortcutModel, FactoryKeysAreNotKeptByTheDesktops)
{
    ShortcutManager factory;
    factory.createDefaultShortcuts();
    QStringList shown;
    // Numbers run from 1 up to and including the count; starting at 0 would ask for a shortcut
    // that is not numbered.
    for (qint64 n = 1; n <= factory.countShortcuts(); ++n) {
        const auto shortcut = factory.getNthShortcut(n);
        // The cast gives null for a device trigger or for none, and the assertion then ends the
        // test before the pointer is used.
        const auto* trigger = dynamic_cast<const KeyCombo*>(shortcut->trigger().get());
        ASSERT_NE(trigger, nullptr);
        ASSERT_TRUE(trigger->isDefined());
        const QString name = trigger->keyName();
        // A digit must follow the F, so "F5" counts and "FwdDel" does not. The length is tested
        // first because at(1) needs a second character.
        const bool functionKey =
            name.size() >= 2 && name.startsWith(QLatin1Char('F')) && name.at(1).isDigit();
        const bool arrow = QStringList{"Left", "Right", "Up", "Down"}.contains(name);
        SCOPED_TRACE(shortcut->getTriggerLabel().toStdString());
        EXPECT_FALSE(trigger->controlKey) << "Super is the desktop's";
        // The three conditions from here on split the triggers into Alt without Ctrl, both
        // together, and Ctrl without Alt. A bare key such as F5 or Tab falls under none of them
        // and is allowed. Shift matters only for Ctrl+Esc, which is accepted when Shift is held as
        // well.
        if (trigger->optionKey && !trigger->commandKey) {
            EXPECT_FALSE(name == "Tab" || name == "Space" || name == "Esc" || name == "`" || functionKey);
        }
        if (trigger->optionKey && trigger->commandKey) {
            EXPECT_FALSE(arrow || functionKey || name == "FwdDel" || name == "Del" || name == "t" ||
                         name == "l");
        }
        if (trigger->commandKey && !trigger->optionKey) {
            EXPECT_FALSE(functionKey || (name == "Esc" && !trigger->shiftKey))
                << "Ctrl+Esc opens the desktop's launcher or process list";
        }
        shown << shortcut->getTriggerLabel();
    }
    // Compares the whole list, so a changed order fails as well as a changed key. Other tests
    // depend on this order when they ask for a factory shortcut by number.
    EXPECT_EQ(shown, (QStringList{"Tab", "Ctrl+Tab", "Ctrl+9", "Ctrl+0", "Ctrl+[", "Ctrl+]", "Ctrl+Shift+[",
                                  "Ctrl+Shift+]", "F5", "F6"}));
    // The second shortcut is the one on Ctrl+Tab; its name is built from its action and its
    // parameter, here 8 seconds.
    EXPECT_EQ(factory.getShortcutName(factory.getNthShortcut(2).get()), QStringLiteral("Skip Back (8 sec)"));
}

TEST_F(ShortcutModel, AGermanLayoutNamesItsOwnKeys)
{
    KeyboardLayout::install(XkbKeyboardLayout::named(QStringLiteral("de")));
    // Codes belong to the place of a key, names to what the layout puts there. Z and Y trade
    // places between the German and the US keyboard, and code 33, "[" on the US layout, is "ü"
    // here. No key gives a plain "[" on this layout, so that name has no code.
    EXPECT_EQ(KeyCodeNames::keyCodeToName(16), QStringLiteral("z"));
    EXPECT_EQ(KeyCodeNames::keyCodeToName(6), QStringLiteral("y"));
    EXPECT_EQ(KeyCodeNames::keyNameToCode(QStringLiteral("\u00fc")), 33);
    EXPECT_EQ(KeyCodeNames::keyNameToCode(QStringLiteral("[")), -999);
}

TEST_F(ShortcutModel, KeyCombinationsCompareByNameAndMask)
{
    KeyCombo fresh;
    EXPECT_EQ(fresh.keyName(), QStringLiteral("undef"));
    EXPECT_FALSE(fresh.isDefined());
    auto nine = key("9", 9);
    EXPECT_EQ(nine->description(), QStringLiteral("Ctrl+Shift+9"));
    KeyCombo ignoring;
    // 19 is 16 + 2 + 1. With the ignore bit set, modifiers() reports 16 alone, yet the Option and
    // Shift flags are still stored and can be read one by one.
    ignoring.setModifiers(19);
    EXPECT_EQ(ignoring.modifiers(), 16);
    EXPECT_TRUE(ignoring.optionKey && ignoring.shiftKey);
    // The old mask numbers its bits differently: 65 is 64 + 1 and gives Control and ignore,
    // although 1 means Shift in the present mask.
    ignoring.setOldModifiers(65);
    EXPECT_TRUE(ignoring.controlKey && ignoring.ignoreModifiers && !ignoring.shiftKey);
    // With equal key names the masks decide: 8 against 0 gives 8. A null argument is accepted and
    // counts as smaller than any combination tested here.
    EXPECT_EQ(key("a", 8)->Operator_Compare(key("a").get()), 8);
    EXPECT_EQ(key("a")->Operator_Compare(nullptr), 1);
    auto unknown = key("NoSuchKey");
    EXPECT_FALSE(unknown->isDefined());
    // An unknown name leaves the combination undefined but is not thrown away, which lets a file
    // keep keys that this layout lacks.
    EXPECT_EQ(unknown->keyName(), QStringLiteral("NoSuchKey"));
    unknown->ignoreModifiers = true;
    // Resetting the trigger must not clear the flag for ignoring modifiers.
    unknown->reset();
    EXPECT_TRUE(unknown->ignoreModifiers);
}

TEST_F(ShortcutModel, ShortcutParametersAndCommands)
{
    VX_Shortcut skip;
    skip.setAction(5);
    // With no parameter set, the action's default is returned, here 5 as an integer. Once "2.5" is
    // set, index 0 reads as the number 2.5, while index 1, past the end of the list, still gives
    // the default.
    EXPECT_EQ(skip.getParam(0), QVariant(qint64(5)));
    skip.setParams({QStringLiteral("2.5")});
    EXPECT_EQ(skip.getParam(0), QVariant(2.5));
    EXPECT_EQ(skip.getParam(1), QVariant(qint64(5)));
    EXPECT_EQ(skip.getTitle(), QStringLiteral("Skip Back (2.5 sec)"));

    VX_Shortcut rate;
    rate.setAction(13);
    // A string is refused for this action even though it reads as a number: one message is raised
    // and the parameter is "1" afterwards. The numeric 1.5 below is accepted.
    rate.setParam(QStringLiteral("2"));
    ASSERT_EQ(mDialogs->count(), 1);
    EXPECT_EQ(mDialogs->last().message, QStringLiteral("Invalid param type for shortcut!"));
    EXPECT_EQ(rate.params(), QStringList{QStringLiteral("1")});
    {
        // Under a locale with a decimal comma the stored parameter must keep its point, or the
        // file would depend on the user's language; only the title follows the locale. The inner
        // block ends the locale object's life before the checks that follow.
        prefs_test::CommaDecimalLocale german;
        rate.setParam(1.5);
        EXPECT_EQ(rate.params(), QStringList{QStringLiteral("1.5")});
        EXPECT_EQ(rate.getTitle(), QStringLiteral("Play at Custom Rate (1,5x)"));
    }
    // Numbers are stored with at most three decimals here: 0.1234 becomes "0.123".
    skip.setParam(0.1234);
    EXPECT_EQ(skip.params(), QStringList{QStringLiteral("0.123")});

    VX_Shortcut snippet;
    snippet.setAction(50);
    snippet.setName(QStringLiteral("Interviewer"));
    snippet.setParams({QStringLiteral("{$TIME} Interviewer: ")});
    const RemoteCommand command = snippet.getCommand();
    EXPECT_EQ(command.getCommand(), 50);
    // A snippet's command carries its text first and the shortcut's name second, and the {$TIME}
    // mark passes through unreplaced.
    EXPECT_EQ(command.params(),
              (QVariantList{QStringLiteral("{$TIME} Interviewer: "), QStringLiteral("Interviewer")}));

    VX_Shortcut unknown;
    unknown.setAction(77);
    EXPECT_EQ(unknown.getTitle(), QStringLiteral("(Unknown shortcut)"));
    EXPECT_EQ(unknown.getTriggerLabel(), QStringLiteral("unassigned"));
    // Without a trigger nothing matches, not even an empty modifier mask.
    EXPECT_FALSE(unknown.matchModifierFlags(0));

    VX_Shortcut cmdK;
    cmdK.setTrigger(key("k", InputCombo::Command));
    // A press must have the right modifiers, but a release is matched by the key alone. Someone
    // who lets go of Ctrl before K would otherwise leave the shortcut held.
    EXPECT_FALSE(cmdK.matchesKeyPress(*key("k")));
    EXPECT_TRUE(cmdK.matchesKeyPress(*key("k", InputCombo::Command)));
    EXPECT_TRUE(cmdK.matchesKeyRelease(*key("k")));
}

TEST_F(ShortcutModel, FactorySetIsWrittenAndReadBackByteForByte)
{
    ShortcutManager factory;
    factory.setFile(file());
    // There is no file yet, so loading falls back to the ten factory shortcuts without writing
    // them; the file first appears with save().
    factory.load();
    ASSERT_EQ(factory.countShortcuts(), 10);
    EXPECT_FALSE(QFileInfo::exists(file()));
    ASSERT_EQ(factory.save(), ShortcutManager::SaveResult::Saved);
    const QByteArray written = readBytes(file());

    ShortcutManager reread;
    reread.setFile(file());
    reread.load();
    ASSERT_EQ(reread.countShortcuts(), 10);
    const QString second = mFolder.file(QStringLiteral("again.json"));
    // Changes only where the next save goes. The shortcuts already loaded stay, so the two files
    // can be compared byte for byte.
    reread.setFile(second);
    ASSERT_EQ(reread.save(), ShortcutManager::SaveResult::Saved);
    EXPECT_EQ(readBytes(second), written);

    const auto records =
        QJsonDocument::fromJson(written).object()[QStringLiteral("sets")][0][QStringLiteral("shortcuts")];
    EXPECT_EQ(records[4][QStringLiteral("params")].toArray().size(), 0);
    EXPECT_EQ(records[6][QStringLiteral("params")][0].toString(), QStringLiteral("2"));
    // Only modifiers that are set are written. Ctrl+9 yields "key" and "command" and no false
    // entries for the others.
    EXPECT_EQ(records[2][QStringLiteral("trigger")].toObject(),
              (QJsonObject{{QStringLiteral("key"), QStringLiteral("9")}, {QStringLiteral("command"), true}}));
    EXPECT_EQ(reread.toString().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Toggle Pause and Play (0 sec): Tab"));
    EXPECT_EQ(reread.getShortcutName(reread.getNthShortcut(10).get()), QStringLiteral("Interviewer"));
    // Asks for each of shortcuts 1 to 9 whether another one has the same trigger. The shortcut
    // itself is passed as the one to leave out, since it would otherwise count as a holder of its
    // own key. A clash with the tenth shows from the other side, and would also raise a question,
    // which the dialog count below rules out.
    for (qint64 a = 1; a <= 10; ++a)
        for (qint64 b = a + 1; b <= 10; ++b)
            EXPECT_TRUE(reread.isTriggerAvailable(reread.getNthShortcut(a)->trigger().get(),
                                                  reread.getNthShortcut(a).get()));
    EXPECT_EQ(mDialogs->count(), 0);
}

// A layout without "[" and "]" cannot bind four factory shortcuts, but their key names stay in the
// file for a later run on a layout that has them.
TEST_F(ShortcutModel, FactoryShortcutsKeepTheirKeyNamesOnALayoutWithoutThem)
{
    // Installed before the factory set is made, so that the names are resolved on a layout without
    // brackets. The fifth shortcut, Ctrl+[, then exists but is undefined.
    KeyboardLayout::install(XkbKeyboardLayout::named(QStringLiteral("de")));
    ShortcutManager factory;
    factory.setFile(file());
    factory.createDefaultShortcuts();
    auto* bracket = dynamic_cast<KeyCombo*>(factory.getNthShortcut(5)->trigger().get());
    ASSERT_NE(bracket, nullptr);
    EXPECT_FALSE(bracket->isDefined());
    ASSERT_EQ(factory.save(), ShortcutManager::SaveResult::Saved);
    const auto records = QJsonDocument::fromJson(readBytes(file()))
                             .object()[QStringLiteral("sets")][0][QStringLiteral("shortcuts")];
    // The fifth and eighth shortcuts are records 4 and 7 when counted from 0.
    EXPECT_EQ(records[4][QStringLiteral("trigger")][QStringLiteral("key")].toString(), QStringLiteral("["));
    EXPECT_EQ(records[7][QStringLiteral("trigger")][QStringLiteral("key")].toString(), QStringLiteral("]"));
}

TEST_F(ShortcutModel, ShortcutRecordsRoundTrip)
{
    VX_Shortcut rate;
    rate.setAction(40);
    rate.setParams({QStringLiteral("-0.1")});
    rate.setTrigger(key("9", InputCombo::Command));
    const TypedDictionary model = rate.getModel();
    // Name and description are written even when empty, while the trigger lists only the modifier
    // that is set. The parameter stays the string "-0.1" and is not turned into a number.
    EXPECT_EQ(
        model.copyInternalDictionary(),
        (QJsonObject{{QStringLiteral("name"), QString()},
                     {QStringLiteral("action"), 40},
                     {QStringLiteral("description"), QString()},
                     {QStringLiteral("trigger"), QJsonObject{{QStringLiteral("key"), QStringLiteral("9")},
                                                             {QStringLiteral("command"), true}}},
                     {QStringLiteral("params"), QJsonArray{QStringLiteral("-0.1")}}}));
    const auto back = VX_Shortcut::loadVersion3(&model);
    EXPECT_EQ(back->getModel().toJSONString(), model.toJSONString());

    // A record with both a key and a device becomes a key trigger; one with neither gives null,
    // which is a shortcut without a trigger.
    TypedDictionary both;
    both.setInternalDictionary(QJsonObject{{QStringLiteral("key"), QStringLiteral("Tab")},
                                           {QStringLiteral("device"), QStringLiteral("Pedal")}});
    EXPECT_NE(dynamic_cast<KeyCombo*>(VX_Shortcut::createTrigger(&both).get()), nullptr);
    TypedDictionary none;
    EXPECT_EQ(VX_Shortcut::createTrigger(&none), nullptr);
}

// An element record without its value would count as pressed while the pedal rests at 0.
TEST_F(ShortcutModel, DeviceElementsWithoutAValueAreLeftOut)
{
    TypedDictionary trigger;
    trigger.setInternalDictionary(
        QJsonObject{{QStringLiteral("device"), QStringLiteral("Pedal")},
                    {QStringLiteral("ignoreModifiers"), true},
                    {QStringLiteral("elements"),
                     QJsonArray{QJsonObject{{QStringLiteral("element"), QStringLiteral("Left")}},
                                QJsonObject{{QStringLiteral("element"), QStringLiteral("Right")},
                                            {QStringLiteral("value"), 1}}}}});
    const auto combo = std::dynamic_pointer_cast<GameCombo>(VX_Shortcut::createTrigger(&trigger));
    ASSERT_NE(combo, nullptr);
    // Of the two elements only "Right" has a value, so one is left and it moves to index 0.
    ASSERT_EQ(combo->elements.size(), 1u);
    EXPECT_EQ(combo->elements[0].elementName, QStringLiteral("Right"));
    EXPECT_TRUE(combo->ignoreModifiers);
}

TEST_F(ShortcutModel, AFailedSaveIsReportedAndTheSetKept)
{
    ShortcutManager manager;
    manager.setFile(file());
    manager.createDefaultShortcuts();
    ASSERT_EQ(manager.save(), ShortcutManager::SaveResult::Saved);
    const QByteArray before = readBytes(file());
    // The set must differ from the file here; if it did not, the comparison of bytes below would
    // pass even after a save that went through.
    manager.getNthShortcut(1)->setName(QStringLiteral("Changed"));
    // The hook is asked at each step of the file swap: 0 lets the step go on and an error number
    // makes it fail. Failing at the rename leaves the old file in its place.
    SafeFileSwapper::stepHook().install(
        [](SafeFileSwapper::Step step) { return step == SafeFileSwapper::Step::Rename ? EIO : 0; });
    EXPECT_EQ(manager.save(), ShortcutManager::SaveResult::Failed);
    EXPECT_FALSE(manager.lastSaveError().isEmpty());
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_EQ(manager.getNthShortcut(1)->name(), QStringLiteral("Changed"));
    manager.reportSaveFailure();
    ASSERT_EQ(mDialogs->count(), 1);
    EXPECT_EQ(mDialogs->last().message, QStringLiteral("Your shortcuts could not be saved."));
    ShortcutManager noFile;
    EXPECT_EQ(noFile.save(), ShortcutManager::SaveResult::NoFile);
}

TEST_F(ShortcutModel, AnUnreadableFileIsKeptAsideAndTheFactorySetUsed)
{
    // The rows are a file cut off in the middle, a schema of 31 where 30 is the one accepted, and
    // a file of another type.
    struct
    {
        const char* content;
        const char* logged;
    } cases[] = {
        {"{\"__type__\": \"shortcuts\", \"sets\": [", "Failed to load shortcuts from JSON"},
        {"{\"__type__\": \"shortcuts\", \"__schema__\": 31, \"sets\": []}", "Shortcuts type/schema invalid"},
        {"{\"__type__\": \"other\", \"__schema__\": 30}", "Shortcuts type/schema invalid"},
    };
    for (const auto& c : cases) {
        // A new folder for each row keeps the search for the copy set aside from finding the one
        // of the row before.
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("shortcuts.json"));
        ASSERT_TRUE(writeBytes(path, c.content));
        mDialogs->clear();
        ShortcutManager manager;
        manager.setFile(path);
        manager.load();
        EXPECT_EQ(manager.countShortcuts(), 10) << c.content;
        EXPECT_TRUE(mLog.contains(QString::fromUtf8(c.logged))) << c.content;
        EXPECT_EQ(mDialogs->count(), 1) << c.content;
        const QStringList kept =
            QDir(folder.path()).entryList({QStringLiteral("shortcuts (unreadable *).json")});
        ASSERT_EQ(kept.size(), 1) << c.content;
        EXPECT_EQ(readBytes(folder.file(kept.first())), QByteArray(c.content));
        EXPECT_TRUE(mDialogs->last().explanation.contains(kept.first()));
        // Saving the factory set afterwards must not touch the copy, which still holds what the
        // user had.
        ASSERT_EQ(manager.save(), ShortcutManager::SaveResult::Saved);
        EXPECT_EQ(readBytes(folder.file(kept.first())), QByteArray(c.content));
    }
}

TEST_F(ShortcutModel, LoadingKeepsTheFirstSetAndAddsToTheSet)
{
    // The type is written in capitals and is still accepted. Only the first set is read, so the
    // shortcut in "Other" does not appear.
    ASSERT_TRUE(writeBytes(file(), R"({"__type__": "SHORTCUTS", "__schema__": 30, "sets": [
        {"name": "Mine", "enabled": false, "shortcuts": [{"action": 10, "trigger": {"key": "p", "command": true}}]},
        {"name": "Other", "shortcuts": [{"action": 1}]}]})"));
    ShortcutManager manager;
    manager.setFile(file());
    manager.load();
    ASSERT_EQ(manager.countShortcuts(), 1);
    EXPECT_EQ(manager.getNthShortcut(1)->getTriggerLabel(), QStringLiteral("Ctrl+P"));
    // Loading adds to what is there and does not replace it: one shortcut becomes two. A caller
    // that wants to reread the file calls clear() first.
    manager.load();
    EXPECT_EQ(manager.countShortcuts(), 2);
    EXPECT_EQ(mDialogs->count(), 0);
}

// A file edited by hand (or one of an older version) may give a shortcut a menu item's key: the
// trigger is kept as written, and written back so, and the log says the menu item keeps the key.
TEST_F(ShortcutModel, AMenuItemsKeyInTheFileIsKeptAndTold)
{
    // Has to be in place before load(), which compares each trigger with the menu items' keys and
    // writes the log line.
    MenuKeys::install([] {
        return QList<MenuKeys::Item>{{QStringLiteral("File > Quit"), QKeySequence("Ctrl+Q")}};
    });
    const QByteArray written = R"({"__type__": "shortcuts", "__schema__": 30, "sets": [
        {"name": "Mine", "enabled": true, "shortcuts": [
            {"action": 21, "name": "Next Frame", "trigger": {"key": "q", "command": true}},
            {"action": 21, "trigger": {"key": "q", "command": true, "shift": true}}]}]})";
    ASSERT_TRUE(writeBytes(file(), written));
    ShortcutManager manager;
    manager.setFile(file());
    manager.load();
    ASSERT_EQ(manager.countShortcuts(), 2);
    EXPECT_EQ(manager.getNthShortcut(1)->getTriggerLabel(), QStringLiteral("Ctrl+Q"));
    EXPECT_EQ(
        mLog.count(QStringLiteral("The shortcut 'Next Frame' has the key Ctrl+Q of the menu item File > "
                                  "Quit: the menu item keeps it, and the shortcut does not fire on it")),
        1)
        << mLog.lines().join(QLatin1Char('\n')).toStdString();
    // Ctrl+Shift+Q is no menu item's key.
    EXPECT_EQ(mLog.count(QStringLiteral("has the key")), 1);
    EXPECT_EQ(mDialogs->count(), 0);
    ASSERT_EQ(manager.save(), ShortcutManager::SaveResult::Saved);
    ShortcutManager again;
    again.setFile(file());
    again.load();
    EXPECT_EQ(again.getNthShortcut(1)->getTriggerLabel(), QStringLiteral("Ctrl+Q"));
}

TEST_F(ShortcutModel, ReassignTakesTheTriggerFromEveryHolder)
{
    ShortcutManager manager;
    std::vector<std::shared_ptr<VX_Shortcut>> entries;
    // All three get the same key, which add() accepts without a question. The third gives its key
    // up again below and plays the shortcut being edited, leaving two holders.
    for (const char* name : {"First", "Second", "Own"}) {
        auto shortcut = std::make_shared<VX_Shortcut>();
        shortcut->setAction(10);
        shortcut->setName(QString::fromUtf8(name));
        shortcut->setTrigger(key("p"));
        manager.add(shortcut);
        entries.push_back(shortcut);
    }
    entries[2]->clearTrigger();
    // Sets the answer for the next question: Cancel makes the trigger unavailable, Action agrees
    // to take it.
    mDialogs->press(DialogAnswer::Button::Cancel);
    EXPECT_FALSE(manager.isTriggerAvailable(key("p").get(), entries[2].get()));
    EXPECT_TRUE(entries[0]->hasTrigger());
    mDialogs->press(DialogAnswer::Button::Action);
    EXPECT_TRUE(manager.isTriggerAvailable(key("p").get(), entries[2].get()));
    // One question stands for both holders and names only "Second", the later of the two.
    EXPECT_EQ(mDialogs->last().message,
              QStringLiteral(
                  "This trigger (P) is already used by the shortcut 'Second'. Do you want to reassign it to "
                  "the current shortcut?"));
    EXPECT_EQ(mDialogs->last().action.caption, QStringLiteral("Reassign"));
    // Agreeing gives nothing up yet: a capture cancelled after it must leave the set as it was.
    EXPECT_TRUE(entries[0]->hasTrigger());
    EXPECT_TRUE(entries[1]->hasTrigger());
    EXPECT_EQ(manager.triggerHolders(key("p").get(), entries[2].get()).size(), 2u);

    // Given to the third, the trigger leaves every holder.
    entries[2]->setTrigger(key("p"));
    // The new owner has the trigger already, so it is passed as the one to spare. The result says
    // whether anyone lost the trigger, which is why the same call further down returns false.
    EXPECT_TRUE(manager.releaseTrigger(*key("p"), entries[2].get()));
    EXPECT_FALSE(entries[0]->hasTrigger());
    EXPECT_FALSE(entries[1]->hasTrigger());
    EXPECT_EQ(entries[1]->getTriggerLabel(), QStringLiteral("unassigned"));
    EXPECT_EQ(entries[2]->getTriggerLabel(), QStringLiteral("P"));
    EXPECT_EQ(manager.countShortcuts(), 3);
    EXPECT_FALSE(manager.releaseTrigger(*key("p"), entries[2].get()));
    // No trigger at all counts as available.
    EXPECT_TRUE(manager.isTriggerAvailable(nullptr, entries[2].get()));
    EXPECT_TRUE(manager.isTriggerAvailable(key("p").get(), entries[2].get()));
    EXPECT_EQ(mDialogs->count(), 2) << "a free trigger asks nothing";
}

TEST_F(ShortcutModel, ResetToOlderShortcutsKeepsTheSetWhenTheyGiveNone)
{
    migration_test::Version2Home home;
    ShortcutManager manager;
    manager.setFile(AppLocations::shortcutsFile());
    manager.createDefaultShortcuts();
    manager.setEnabled(true);
    ASSERT_EQ(manager.save(), ShortcutManager::SaveResult::Saved);
    const QByteArray stored = readBytes(manager.file());

    struct Case
    {
        const char* what;
        QByteArray preferences; // empty: no older preferences at all
    };
    // The order of the rows matters: the first needs a home without older preferences, and the
    // second writes some that stay there.
    for (const Case& c : {Case{"no older preferences", QByteArray()},
                          Case{"nothing readable", "shortcuts_v2=not a shortcut at all\n"}}) {
        SCOPED_TRACE(c.what);
        if (!c.preferences.isEmpty())
            home.writeV2Preferences(c.preferences);
        // A failed reset must leave everything alone: the ten shortcuts, the switch and the file.
        EXPECT_FALSE(manager.resetToVersion2());
        EXPECT_EQ(manager.countShortcuts(), 10);
        EXPECT_EQ(manager.getNthShortcut(9)->name(), QStringLiteral("Activity Code"));
        EXPECT_TRUE(manager.enabled());
        EXPECT_EQ(readBytes(manager.file()), stored);
    }

    const QString text = fixture("version2-shortcuts.txt");
    // The whole list is stored as one encoded value on the single line of its preference.
    home.writeV2Preferences("shortcuts_v2=" + StorageUtilities::dfEncode(text).toUtf8() + "\n");
    ASSERT_TRUE(manager.resetToVersion2());
    ASSERT_EQ(manager.countShortcuts(), 5);
    EXPECT_EQ(manager.getNthShortcut(1)->name(), QStringLiteral("Skip a bit"));
    EXPECT_TRUE(manager.enabled());
    EXPECT_EQ(readBytes(manager.file()), stored) << "saving is the caller's";
    EXPECT_EQ(mDialogs->count(), 0);
}

TEST_F(ShortcutModel, ResetGivesTheFactorySetAndKeepsTheSwitch)
{
    ShortcutManager manager;
    // One entry is added first to show that reset() replaces the set: the result is ten shortcuts
    // and not eleven. The switch, off in a new manager, stays off.
    manager.add(std::make_shared<VX_Shortcut>());
    manager.reset();
    EXPECT_EQ(manager.countShortcuts(), 10);
    EXPECT_FALSE(manager.enabled());
    const auto defaults =
        ShortcutManager::importOlderVersion(QStringLiteral("USEDEFAULTS"), 2, LegacyInputDeviceManager());
    EXPECT_EQ(defaults->countShortcuts(), 10);
    EXPECT_TRUE(defaults->enabled());
    const auto blank =
        ShortcutManager::importOlderVersion(QStringLiteral("\n  \n"), 2, LegacyInputDeviceManager());
    EXPECT_EQ(blank->countShortcuts(), 0);
    EXPECT_FALSE(blank->enabled());
}

TEST_F(ShortcutModel, Version1LinesImportAndShortOnesAreSkipped)
{
    const auto manager =
        ShortcutManager::importOlderVersion(fixture("version1-shortcuts.txt"), 1, LegacyInputDeviceManager());
    // The line with three fields and the one without a key code are left out and logged.
    ASSERT_EQ(manager->countShortcuts(), 4);
    EXPECT_EQ(mLog.count(QStringLiteral("Skipped a version 1 shortcut line")), 2);
    const auto skip = manager->getNthShortcut(1);
    EXPECT_EQ(skip->action(), 5);
    EXPECT_EQ(skip->params(), QStringList{QStringLiteral("5")});
    const auto* trigger = dynamic_cast<const KeyCombo*>(skip->trigger().get());
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->keyCode, 49);
    EXPECT_EQ(trigger->modifiers(), InputCombo::Command);
    EXPECT_EQ(manager->getNthShortcut(3)->trigger()->modifiers(), InputCombo::Shift | InputCombo::Command);
    const auto snippet = manager->getNthShortcut(4);
    EXPECT_EQ(snippet->params(), QStringList{QStringLiteral("Hello")});
    // The flags are read directly because modifiers() would report only 16 while modifiers are
    // ignored, hiding the Command flag.
    EXPECT_TRUE(snippet->trigger()->ignoreModifiers && snippet->trigger()->commandKey);
    // An import marked as version 3 gives null; such records are read by loadVersion3 from a
    // dictionary.
    EXPECT_EQ(VX_Shortcut::importOlderVersion(QStringLiteral("49 x 8 5 5"), 3, LegacyInputDeviceManager()),
              nullptr);
}

TEST_F(ShortcutModel, Version2RecordsImportWithDeviceTriggers)
{
    LegacyInputDeviceManager devices;
    // A device line has three fields parted by tabs, with the space in the name escaped as %20;
    // the imported trigger has the name with a plain space.
    devices.fromString(QStringLiteral("300\tFoot%20Pedal\tLeft\n"));
    const auto manager = ShortcutManager::importOlderVersion(fixture("version2-shortcuts.txt"), 2, devices);
    ASSERT_EQ(manager->countShortcuts(), 5);
    EXPECT_EQ(mLog.count(QStringLiteral("Skipped a version 2 shortcut record")), 1);
    const auto skip = manager->getNthShortcut(1);
    EXPECT_EQ(skip->name(), QStringLiteral("Skip a bit"));
    EXPECT_EQ(skip->getParam(0), QVariant(2.5));
    EXPECT_EQ(skip->trigger()->modifiers(), InputCombo::Command);
    // An equals sign inside a name must survive the import.
    EXPECT_EQ(manager->getNthShortcut(2)->name(), QStringLiteral("Equals = sign"));
    EXPECT_EQ(manager->getNthShortcut(3)->params(),
              (QStringList{QStringLiteral("1.5"), QStringLiteral("x")}));
    const auto* pedal = dynamic_cast<const GameCombo*>(manager->getNthShortcut(4)->trigger().get());
    ASSERT_NE(pedal, nullptr);
    EXPECT_EQ(pedal->deviceName, QStringLiteral("Foot Pedal"));
    ASSERT_EQ(pedal->elements.size(), 1u);
    EXPECT_EQ(pedal->elements[0].triggerValue, 1);
    EXPECT_TRUE(pedal->ignoreModifiers);
    const auto noTrigger = manager->getNthShortcut(5);
    EXPECT_FALSE(noTrigger->hasTrigger());
    // The list holds one empty string, which is not the same as having no parameters.
    EXPECT_EQ(noTrigger->params(), QStringList{QString()});
}

TEST_F(ShortcutModel, StartUpMigrationWritesTheVersion2Shortcuts)
{
    migration_test::Version2Home home;
    const QString text = fixture("version2-shortcuts.txt");
    home.writeV2Preferences("shortcuts_v2=" + StorageUtilities::dfEncode(text).toUtf8() + "\n");
    ShortcutVersion2Importer importer;
    // Unlike resetToVersion2(), which leaves saving to its caller, the migration writes the
    // shortcuts file itself. The importer is handed in to turn the old text into the new set, and
    // an ordinary load then reads the result.
    Version2to3Migrator::migrate(true, true, false, &importer);
    const QString written = AppLocations::shortcutsFile();
    ASSERT_TRUE(QFileInfo::exists(written));
    ShortcutManager manager;
    manager.setFile(written);
    manager.load();
    ASSERT_EQ(manager.countShortcuts(), 5);
    EXPECT_EQ(manager.getNthShortcut(1)->name(), QStringLiteral("Skip a bit"));
    EXPECT_EQ(mDialogs->count(), 0);
}

} // namespace
