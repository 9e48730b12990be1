/*
 * Checks where AppLocations puts settings, log and backup files, which folders it creates, with
 * what access mode, and what it logs when it cannot. The fixture points the home and XDG folders
 * into a temporary folder and sends log rows to a model, so a test can compare returned paths, the
 * real file system and the log together. The tests first arrange the disk, for example with a
 * plain file or a link in the way, and then call the static locators. Failures show up as an empty
 * path plus a log row, except that settingsFolder() returns its path regardless.
 */
#include "settings/AppLocations.h"

#include "core/Logger.h"
#include "core/StatusLogModel.h"

#include "PrivateHome.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

class AppLocationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The redirected home must stand before a locator runs, because locators create folders as
        // a side effect.
        mPrivateHome = std::make_unique<verbexa::test::PrivateHome>(mHome);
        Logger::resetForTesting();
        Logger::setLogWindow(&mLog);
    }

    void TearDown() override
    {
        // The logger outlives the fixture while mLog does not, so the logger is reset before the
        // model is destroyed.
        Logger::resetForTesting();
        mPrivateHome.reset();
    }

    QString dataHome() const { return mHome.file(".local/share"); }
    QString configHome() const { return mHome.file(".config"); }
    QString settings() const { return dataHome() + "/Verbexa"; }
    QString version2() const { return configHome() + "/Verbexa"; }

    // The logged rows as "LEVEL [category] message".
    QStringList logged() const
    {
        QStringList rows;
        // The category is not added here because the message text already starts with it, as in
        // "[settings] Cannot create ...".
        for (int i = 0; i < mLog.rowCount(); ++i)
            rows << mLog.row(i).level + " " + mLog.row(i).message;
        return rows;
    }

    static mode_t modeOf(const QString& path)
    {
        // Zeroed because the result of stat is not checked: a missing path should not turn
        // leftover stack bytes into a mode.
        struct stat st
        {
        };
        ::stat(QFile::encodeName(path).constData(), &st);
        // The mask drops the file type bits and keeps permissions plus the setuid, setgid and
        // sticky bits, so a private folder compares equal to 0700.
        return st.st_mode & 07777;
    }

    // Members are destroyed in reverse order, so the temporary folder outlives the PrivateHome
    // built on it.
    TempFolder mHome;
    std::unique_ptr<verbexa::test::PrivateHome> mPrivateHome;
    StatusLogModel mLog;
};

const QString kSettingsError =
    "ERROR [settings] Cannot create Verbexa settings folder. Using default settings.";
const QString kBackupError = "ERROR [backup] Cannot create Verbexa backups folder.";

TEST_F(AppLocationsTest, FirstCallMakesAPrivateEmptySettingsFolder)
{
    EXPECT_EQ(AppLocations::settingsFolder(), settings());
    EXPECT_TRUE(QFileInfo(settings()).isDir());
    EXPECT_EQ(modeOf(settings()), mode_t(0700));
    EXPECT_TRUE(QDir(settings()).isEmpty());
    EXPECT_TRUE(logged().isEmpty());
}

TEST_F(AppLocationsTest, FilesOfTheSettingsFolder)
{
    // Pairs a locator with the file name it must append to the settings folder; plain function
    // pointers suffice because the locators are static.
    struct Case
    {
        QString (*locator)();
        const char* name;
    };
    const Case cases[] = {
        {AppLocations::preferencesFile, "settings.json"}, {AppLocations::shortcutsFile, "shortcuts.json"},
        {AppLocations::uiStateFile, "uistate.json"},      {AppLocations::recentFilesFile, "recents.bin"},
        {AppLocations::logFile, "verbexa_log.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.locator(), settings() + "/" + c.name);
        EXPECT_FALSE(QFileInfo::exists(settings() + "/" + c.name)) << "locators create no file";
    }
    EXPECT_EQ(AppLocations::settingsFolderChild("other"), settings() + "/other");
    EXPECT_TRUE(logged().isEmpty());
}

TEST_F(AppLocationsTest, DefaultsUnderHomeWhenVariablesAreUnsetOrRelative)
{
    // On Unix an empty value leaves the variable set but empty, which the XDG rules treat like an
    // unset one. A relative path is ignored too, so both rounds expect the same defaults.
    for (const QByteArray& value : {QByteArray(), QByteArray("relative/path")}) {
        qputenv("XDG_DATA_HOME", value);
        qputenv("XDG_CONFIG_HOME", value);
        EXPECT_EQ(AppLocations::applicationDataFolder(), mHome.file(".local/share"));
        EXPECT_EQ(AppLocations::preferencesFolder(), mHome.file(".config"));
        EXPECT_EQ(AppLocations::settingsFolder(), mHome.file(".local/share/Verbexa"));
    }
    // A relative value taken literally would have made a folder below the working directory of the
    // test run.
    EXPECT_FALSE(QFileInfo::exists("relative/path"));
}

TEST_F(AppLocationsTest, OtherDataFolderIsFollowed)
{
    const QString elsewhere = mHome.file("elsewhere");
    qputenv("XDG_DATA_HOME", QFile::encodeName(elsewhere));
    EXPECT_EQ(AppLocations::preferencesFile(), elsewhere + "/Verbexa/settings.json");
    EXPECT_TRUE(QFileInfo(elsewhere + "/Verbexa").isDir());
}

TEST_F(AppLocationsTest, PlainFileInTheWayGivesNoFilesAndLogsEveryCall)
{
    // Only the parent is made, which leaves the name of the settings folder free for the plain
    // file.
    ASSERT_TRUE(QDir().mkpath(dataHome()));
    ASSERT_TRUE(writeBytes(settings(), "in the way"));

    EXPECT_EQ(AppLocations::settingsFolder(), settings()) << "returned even when it could not be made";
    EXPECT_EQ(logged(), QStringList{kSettingsError});
    EXPECT_EQ(AppLocations::preferencesFile(), QString());
    EXPECT_EQ(AppLocations::logFile(), QString());
    EXPECT_EQ(AppLocations::backupFolder(), QString());
    // Four calls so far, settingsFolder, preferencesFile, logFile and backupFolder, give four
    // equal rows. backupFolder stops at the missing settings folder, so it adds no row of its own.
    EXPECT_EQ(logged(), QStringList(4, kSettingsError)) << "one error per call, no backup error";
    EXPECT_EQ(verbexa::test::readBytes(settings()), "in the way");
}

TEST_F(AppLocationsTest, DataFolderThatCannotBeMadeIsLogged)
{
    // A path below a plain file cannot be created even by root, whereas a folder with its write
    // permission removed would not stop root.
    ASSERT_TRUE(writeBytes(mHome.file("plain"), "x"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(mHome.file("plain/share")));
    EXPECT_EQ(AppLocations::settingsFolderChild("settings.json"), QString());
    EXPECT_EQ(logged(), QStringList{kSettingsError});
}

TEST_F(AppLocationsTest, RemovedFolderIsMadeAgain)
{
    ASSERT_FALSE(AppLocations::preferencesFile().isEmpty());
    // Removing the folder between two calls shows that a locator looks at the disk again instead
    // of relying on an earlier success.
    ASSERT_TRUE(QDir(settings()).removeRecursively());
    EXPECT_EQ(AppLocations::shortcutsFile(), settings() + "/shortcuts.json");
    EXPECT_TRUE(QFileInfo(settings()).isDir());
}

TEST_F(AppLocationsTest, BackupFolderIsMadeOnceAndPrivate)
{
    const QString backups = settings() + "/Backups";
    EXPECT_EQ(AppLocations::backupFolder(), backups);
    EXPECT_TRUE(QFileInfo(backups).isDir());
    EXPECT_EQ(modeOf(backups), mode_t(0700));
    // The second call meets an existing folder, which must count as success and log nothing.
    EXPECT_EQ(AppLocations::backupFolder(), backups);
    EXPECT_TRUE(logged().isEmpty());
}

// Backups written into a plain file would fail one by one; the locator says so at once instead.
TEST_F(AppLocationsTest, PlainFileNamedBackupsGivesNoFolderAndIsLogged)
{
    ASSERT_TRUE(QDir().mkpath(settings()));
    ASSERT_TRUE(writeBytes(settings() + "/Backups", "plain"));
    EXPECT_EQ(AppLocations::backupFolder(), QString());
    // The settings folder itself is fine here, so the only row is the backup error.
    EXPECT_EQ(logged(), QStringList{kBackupError});
    EXPECT_EQ(verbexa::test::readBytes(settings() + "/Backups"), "plain");
}

TEST_F(AppLocationsTest, Version2LocationsAreOnlyRead)
{
    // No version-2 folder: nothing is found, created or logged.
    EXPECT_EQ(AppLocations::settingsFolderVersion2(), version2());
    EXPECT_EQ(AppLocations::preferencesFileVersion2(), QString());
    EXPECT_EQ(AppLocations::recentFilesFileVersion2(), QString());
    EXPECT_EQ(AppLocations::backupFolderVersion2(), QString());
    EXPECT_FALSE(QFileInfo::exists(version2()));
    // Not even the parent folder may appear, since these locators must leave no trace for a user
    // without version-2 data.
    EXPECT_FALSE(QFileInfo::exists(configHome()));

    // An empty version-2 folder: references to the missing items.
    ASSERT_TRUE(QDir().mkpath(version2()));
    // Once the folder exists, a path is returned without checking that the item is there; the
    // caller has to handle a missing file.
    EXPECT_EQ(AppLocations::preferencesFileVersion2(), version2() + "/Verbexa Preferences");
    EXPECT_EQ(AppLocations::recentFilesFileVersion2(), version2() + "/Verbexa Recent Files");
    EXPECT_EQ(AppLocations::backupFolderVersion2(), version2() + "/Backups");
    EXPECT_TRUE(QDir(version2()).isEmpty());
    EXPECT_TRUE(logged().isEmpty());
}

TEST_F(AppLocationsTest, PlainFileAsVersion2FolderGivesNothing)
{
    ASSERT_TRUE(QDir().mkpath(configHome()));
    // Something does exist at the path, so a mere existence test would accept it; it has to be a
    // folder.
    ASSERT_TRUE(writeBytes(version2(), "plain"));
    EXPECT_EQ(AppLocations::preferencesFileVersion2(), QString());
    EXPECT_EQ(AppLocations::recentFilesFileVersion2(), QString());
    EXPECT_EQ(AppLocations::backupFolderVersion2(), QString());
    EXPECT_TRUE(logged().isEmpty());
}

} // namespace

// A "Backups" link would send whole transcripts into whatever folder it names, one that others
// may read: it is refused like a plain file in the way, and the folder it names gets nothing.
TEST_F(AppLocationsTest, LinkedBackupsFolderGivesNoFolderAndIsLogged)
{
    const QString elsewhere = mHome.file("shared");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(settings()));
    ASSERT_TRUE(QFile::link(elsewhere, settings() + "/Backups"));
    EXPECT_EQ(AppLocations::backupFolder(), QString());
    EXPECT_EQ(logged(), QStringList{"ERROR [backup] Cannot use Verbexa backups folder: " + settings() +
                                    "/Backups is a link, not a folder of its own."});
    // The link is left as it was: refusing it means neither removing nor replacing it.
    EXPECT_TRUE(QFileInfo(settings() + "/Backups").isSymLink());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// Folders the user owns that others can get into are made private again, and that is said.
TEST_F(AppLocationsTest, OpenFoldersOfTheUserAreMadePrivateAgain)
{
    const QString backups = settings() + "/Backups";
    // The logged text is written out per row because level, category and old mode differ: 0777 on
    // the settings folder, 0755 on the backups folder.
    const struct
    {
        const char* what;
        QString folder;
        mode_t mode;
        QString (*locator)();
        QString logged;
    } cases[] = {
        {"world-writable settings folder", settings(), 0777, AppLocations::settingsFolder,
         "WARN [settings] The folder " + settings() +
             " was open to other users (mode 0777); it is private again (0700)."},
        {"readable backups folder", backups, 0755, AppLocations::backupFolder,
         "WARN [backup] The folder " + backups +
             " was open to other users (mode 0755); it is private again (0700)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The model is shared by both rows, so it is emptied to keep the row counts separate.
        mLog.clear();
        ASSERT_TRUE(QDir().mkpath(c.folder));
        // mkpath creates the settings folder with a mode that depends on the umask, and
        // backupFolder checks that folder too. Setting 0700 first avoids a second warning in the
        // backups row; in the settings row the next line overrides it.
        ASSERT_EQ(::chmod(QFile::encodeName(settings()).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(c.folder).constData(), c.mode), 0);
        EXPECT_EQ(c.locator(), c.folder);
        EXPECT_EQ(modeOf(c.folder), mode_t(0700));
        EXPECT_EQ(logged(), QStringList{c.logged});
        // The folder is at 0700 by now, so a repeated call finds nothing to change and adds no
        // row.
        c.locator();
        EXPECT_EQ(logged().size(), 1) << "said once, when it is changed";
    }
}

// A folder of another user's is not the program's to change.
TEST_F(AppLocationsTest, SomeoneElsesFolderKeepsItsMode)
{
    // Usually "nobody"; but a suite run as that user owns the folder itself.
    const uid_t someoneElse = ::geteuid() == 65534 ? 65533 : 65534;
    ASSERT_TRUE(QDir().mkpath(settings()));
    // The mode is set while the folder still belongs to the user running the test, because only
    // the owner or root may change it.
    ASSERT_EQ(::chmod(QFile::encodeName(settings()).constData(), 0777), 0);
    // Giving a folder to another user takes root privileges, so the test needs to run with them.
    ASSERT_EQ(::chown(QFile::encodeName(settings()).constData(), someoneElse, someoneElse), 0);
    EXPECT_EQ(AppLocations::settingsFolder(), settings());
    EXPECT_EQ(modeOf(settings()), mode_t(0777));
    EXPECT_TRUE(logged().isEmpty());
}
