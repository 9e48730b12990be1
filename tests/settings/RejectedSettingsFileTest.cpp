#include "PrefsTestSupport.h"
#include "TestSupport.h"

#include "settings/AppPreferences.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using prefs_test::LogCapture;
using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

constexpr uid_t kNobody = 65534;

// What the writing child found, one bit per fault.
enum ChildFinding {
    LoadAccepted = 1 << 0,
    NoKeptLogLine = 1 << 1,
    SaveReportedSuccess = 1 << 2,
    NoNotSavedLogLine = 1 << 3,
    ValueLost = 1 << 4,
    FileNotWritable = 1 << 5, // the scene is wrong: the file itself must be writable...
    FolderWritable = 1 << 6,  // ...and its folder not, so that only the move aside fails
    CouldNotDropRoot = 1 << 7,
};

int loadAndSave(const QString& folder, const QString& file, bool dropRoot)
{
    if (dropRoot && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return CouldNotDropRoot;
    int found = 0;
    if (::access(QFile::encodeName(file).constData(), W_OK) != 0)
        found |= FileNotWritable;
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        found |= FolderWritable;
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
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder home;
        const QString folder = home.file(QStringLiteral("Verbexa"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/settings.json");
        ASSERT_TRUE(writeBytes(file, c.bytes));
        ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        if (root)
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(loadAndSave(folder, file, root));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

        ASSERT_TRUE(WIFEXITED(status)) << "the writing child crashed";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "findings (ChildFinding bits): " << WEXITSTATUS(status);
        EXPECT_EQ(readBytes(file), c.bytes);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("settings.json")});
    }
}
