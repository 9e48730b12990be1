#include "PrefsTestSupport.h"
#include "TestSupport.h"

#include "settings/AppPreferences.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using prefs_test::LogCapture;
using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// What the writing child found, one bit per fault.
enum ChildFinding {
    LoadAccepted = 1 << 0,
    NoKeptLogLine = 1 << 1,
    SaveReportedSuccess = 1 << 2,
    NoNotSavedLogLine = 1 << 3,
    ValueLost = 1 << 4,
};

int loadAndSave(const QString& file)
{
    int found = 0;
    LogCapture log;
    AppPreferences prefs;
    prefs.setFile(file);
    if (prefs.load())
        found |= LoadAccepted;
    if (!log.contains(QStringLiteral("aside; it will not be overwritten")))
        found |= NoKeptLogLine;
    prefs.setAutosaveInterval(4);
    if (prefs.save())
        found |= SaveReportedSuccess;
    if (!log.contains(QStringLiteral("[settings] Preferences not saved to ") + file))
        found |= NoNotSavedLogLine;
    if (prefs.autosaveInterval() != 4)
        found |= ValueLost;
    return found;
}

} // namespace

// A rejected settings file that cannot be moved aside (its folder is closed to the program, the
// file itself is not) stays as it is: no save may write the defaults over it in place.
TEST(RejectedSettingsFile, ThatCannotBeMovedAsideIsNeverOverwritten)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not JSON", "autosave.interval=3\n"},
        {"top-level array", "[1,2]"},
        {"newer schema", R"({"__type__": "settings", "__schema__": 31, "autosave.interval": 3})"},
    };
    // As root every folder is writable, so the writer runs as an ordinary user in a child process.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder home;
        const QString folder = home.file(QStringLiteral("Verbexa"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/settings.json");
        ASSERT_TRUE(writeBytes(file, c.bytes));

        const int found = verbexa::test::runInClosedFolder(folder, file, [&] { return loadAndSave(file); });
        EXPECT_EQ(found, 0) << "findings (ChildFinding bits, or a child code of TestSupport.h): " << found;
        EXPECT_EQ(readBytes(file), c.bytes);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("settings.json")});
    }
}
