// The program's menu keys under a real X server, pressed through it by xdotool as a user presses
// them, whatever the shortcuts file holds.
#include "AppTestSupport.h"
#include "PrivateHome.h"
#include "ProgramDisplaySupport.h"
#include "TestSupport.h"

#include "media/RemoteCommandIds.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using verbexa::test::PrivateHome;
using verbexa::test::Program;
using verbexa::test::readBytes;
using verbexa::test::runShell;
using verbexa::test::untitledWindows;
using verbexa::test::waitUntil;
using verbexa::test::writeBytes;

// A shortcuts file edited by hand (or one of an older version) that puts Advance One Frame on
// Ctrl+Q: the next start keeps Ctrl+Q for File > Quit, which quits the program as it always does,
// and the log says which shortcut's key the menu item kept.
TEST(ProgramKeys, CtrlQQuitsWhateverTheShortcutsFileHolds)
{
    if (!verbexa::test::onX())
        GTEST_SKIP() << "no X server for this run";
    PrivateHome home;
    ASSERT_TRUE(Program::seed(home));
    const QJsonObject onCtrlQ{{"action", RemoteCommandIds::AdvanceOneFrame},
                              {"name", "Next Frame"},
                              {"trigger", QJsonObject{{"key", "q"}, {"command", true}}}};
    const QJsonObject file{
        {"__type__", "shortcuts"},
        {"__schema__", 30},
        {"sets", QJsonArray{QJsonObject{
                     {"name", "Default"}, {"enabled", true}, {"shortcuts", QJsonArray{onCtrlQ}}}}}};
    const QString shortcuts = Program::settingsFolder(home) + "/shortcuts.json";
    ASSERT_TRUE(writeBytes(shortcuts, QJsonDocument(file).toJson()));
    const QByteArray written = readBytes(shortcuts);

    Program program(home);
    ASSERT_TRUE(waitUntil([] { return untitledWindows().value("untitled").client.isValid(); },
                          verbexa::test::kDisplayDeadlineMs))
        << program.output();
    // Ctrl+Q in the document window, a few times over some seconds: a press that came before the
    // window took the keyboard is not lost on the test.
    const bool ended = waitUntil(
        [&] {
            runShell(QStringLiteral("id=$(xdotool search --onlyvisible --name '^untitled$' | head -n 1); "
                                    "[ -n \"$id\" ] && xdotool windowfocus --sync $id && "
                                    "xdotool key --clearmodifiers ctrl+q"));
            return waitUntil([&] { return !program.running(); }, 3000);
        },
        30000);
    EXPECT_TRUE(ended) << "Ctrl+Q did not quit" << program.output();
    const QString log = QString::fromUtf8(readBytes(Program::settingsFolder(home) + "/verbexa_log.txt"));
    EXPECT_TRUE(log.contains("The shortcut 'Next Frame' has the key Ctrl+Q of the menu item File > Quit"))
        << log.toStdString();
    // The quit wrote the layout, and left the user's file as it was.
    EXPECT_TRUE(QFileInfo::exists(Program::settingsFolder(home) + "/uistate.json"));
    EXPECT_EQ(readBytes(shortcuts), written);
}
