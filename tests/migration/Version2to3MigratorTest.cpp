/*
 * Runs the migration from version-2 preferences to the version-3 settings folder inside a
 * temporary home and checks the files it leaves behind. A test puts version-2 files in place,
 * migrates, and then reads settings.json, the copied recent files and backups, the captured log
 * and the calls to a recording shortcut importer. The existence of settings.json decides whether a
 * start migrates at all, so a test that needs several migrations uses a new home for each. The
 * later tests cover the explicit resets, which run in spite of an existing settings.json and
 * rewrite either the settings or the shortcuts.
 */
#include "MigrationTestSupport.h"
#include "PrefsTestSupport.h"
#include "TestSupport.h"

#include "core/ZDK_Debug.h"
#include "migration/Version2to3Migrator.h"
#include "settings/AppPreferences.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using migration_test::FakeShortcutImporter;
using migration_test::Version2Home;
using prefs_test::LogCapture;
using verbexa::test::readBytes;
using verbexa::test::writeBytes;

namespace {

const QString kMigrating = QStringLiteral("[settings] Migrating version 2 preferences");
// Expected when shortcuts would have to be converted but no importer was passed in.
const QString kNoImporter =
    QStringLiteral("[settings] Version 2 shortcuts not migrated: no shortcut importer");

// The home is declared first, so the environment already points into the temporary folder when the
// log capture and the importer are created. GoogleTest builds a new fixture for each test, so no
// files or recorded calls carry over.
class MigratorTest : public ::testing::Test
{
protected:
    void SetUp() override { ZDK_Debug::resetForTesting(); }
    void TearDown() override { ZDK_Debug::resetForTesting(); }

    QJsonObject settingsJson() const
    {
        // A missing or unreadable file gives an empty object, and every lookup in it then returns
        // the fallback passed by the caller.
        return QJsonDocument::fromJson(readBytes(mHome.v3File(QStringLiteral("settings.json")))).object();
    }
    QStringList backups() const
    {
        // Folders are listed along with files, so a folder wrongly copied as a backup would show
        // up. If the Backups folder does not exist, the list is empty.
        return QDir(mHome.v3File(QStringLiteral("Backups")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // Imitates one program start, with the recording importer passed in so that conversions can be
    // counted.
    void startUp() { Version2to3Migrator::migrate(true, true, false, &mImporter); }

    Version2Home mHome;
    LogCapture mLog;
    FakeShortcutImporter mImporter;
};

QString dateIn(int days)
{
    return QDate::currentDate().addDays(days).toString(Qt::ISODate);
}

TEST_F(MigratorTest, FirstStartCarriesEveryVersion2SettingOverOnce)
{
    mHome.installFixture();
    // A folder whose name ends like a backup file. The list of backups below does not contain it,
    // so the extension alone is not enough to be copied.
    ASSERT_TRUE(QDir().mkpath(mHome.v2Backups() + QStringLiteral("/Folder.verdoc")));
    const auto v2Before = Version2Home::snapshot(mHome.v2Folder());
    // Taken before the migration because midnight may pass during the test. The date found later
    // may match this day or the one computed afterwards.
    const QString dayAfterTomorrow = dateIn(2);

    startUp();

    // "settings.json": the eighteen carried keys, the colour name beside the colour, the envelope,
    // and nothing else.
    const QJsonObject json = settingsJson();
    EXPECT_EQ(json.value("__type__").toString(), QStringLiteral("settings"));
    EXPECT_EQ(json.value("__schema__").toInteger(), 30);
    // The fallback given to toBool() is the opposite of the expected value here and below, so a
    // missing key fails the check instead of passing by chance.
    EXPECT_FALSE(json.value("first.time.user").toBool(true)); // firstRun=2
    EXPECT_FALSE(json.value("autosave.enabled").toBool(true));
    EXPECT_EQ(json.value("autosave.interval").toInteger(), 25);
    EXPECT_TRUE(json.value("timecode.coloring").toBool(false));
    // The stored colour 250,10,20 in hexadecimal. Its name is the nearest of the named colours, as
    // the exact value has no name of its own.
    EXPECT_EQ(json.value("timecode.color").toString(), QStringLiteral("#fa0a14"));
    EXPECT_EQ(json.value("timecode.colorname").toString(), QStringLiteral("red"));
    EXPECT_EQ(json.value("new.window.dimensions").toObject(),
              QJsonObject({{"width", 1280}, {"height", 720}}));
    // The exact ratio is written, not the rounded number from the old file, because the value
    // passes through the list of known ratios.
    EXPECT_EQ(json.value("media.aspect.ratio").toDouble(), 16.0 / 9.0);
    EXPECT_FALSE(json.value("autoupdate.enabled").toBool(true)); // autoUpdate=2
    const QString when = json.value("autoupdate.when").toString();
    EXPECT_TRUE(when == dayAfterTomorrow || when == dateIn(2)) << when.toStdString();
    // Version 2 stores the positions of four edges, and version 3 a corner with a size. Width is
    // right minus left, 2 - 0.5 = 1.5, and height is bottom minus top, 1.25 - 0.75 = 0.5.
    EXPECT_EQ(json.value("print.margins").toObject(),
              QJsonObject({{"left", 0.5}, {"top", 0.75}, {"width", 1.5}, {"height", 0.5}}));
    EXPECT_EQ(json.value("print.units").toString(), QStringLiteral("in")); // printUnits=7
    EXPECT_EQ(json.value("timecode.fps").toInteger(), -29);
    EXPECT_EQ(json.value("timecode.format").toString(), QStringLiteral("time=[x]"));
    EXPECT_TRUE(json.value("timecode.include.source").toBool(false));
    EXPECT_TRUE(json.value("timecode.omit.frames").toBool(false));
    EXPECT_TRUE(json.value("timecode.allow.unbracketed").toBool(false));
    EXPECT_EQ(json.value("transcript.font").toString(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(json.value("transcript.font.size").toInteger(), 14);
    // The complete key list is compared so that an additional key fails as well; the single
    // lookups above would not notice one.
    QStringList keys = json.keys();
    keys.sort();
    EXPECT_EQ(
        keys.join(QLatin1Char(',')).toStdString(),
        "__schema__,__type__,autosave.enabled,autosave.interval,autoupdate.enabled,autoupdate.when,"
        "first.time.user,media.aspect.ratio,new.window.dimensions,print.margins,print.units,"
        "timecode.allow.unbracketed,timecode.color,timecode.coloring,timecode.colorname,timecode.format,"
        "timecode.fps,timecode.include.source,timecode.omit.frames,transcript.font,transcript.font.size");

    // The program's own preferences read the migrated colour.
    AppPreferences prefs;
    prefs.setFile(mHome.v3File(QStringLiteral("settings.json")));
    ASSERT_TRUE(prefs.load());
    EXPECT_EQ(prefs.timecodeColorName(), QStringLiteral("red"));
    EXPECT_EQ(prefs.mediaAspectRatio().name(), QStringLiteral("16:9"));
    EXPECT_EQ(prefs.transcriptFontSize(), 14);

    // Shortcuts: the version-2 set with the device mappings, the first of a duplicated key code kept.
    ASSERT_EQ(mImporter.calls.size(), 1u);
    EXPECT_EQ(mImporter.calls[0].text, QStringLiteral("Play Pause=1\nInsert Time=6\n"));
    EXPECT_EQ(mImporter.calls[0].formatVersion, 2);
    // The old text names button 2 before button 1, and the mapping's text form lists them the
    // other way round. The second entry for -11 is gone, which the log line checked below reports.
    EXPECT_EQ(mImporter.calls[0].mappings,
              QStringList({QStringLiteral("-11\tPedal%20Box\tButton%201\tButton%202"),
                           QStringLiteral("-12\tPedal%20Box\tButton%203")}));
    EXPECT_EQ(mImporter.calls[0].file, mHome.v3File(QStringLiteral("shortcuts.json")));
    EXPECT_TRUE(QFileInfo::exists(mHome.v3File(QStringLiteral("shortcuts.json"))));
    EXPECT_TRUE(mLog.contains(
        QStringLiteral("[input] ignoring duplicate virtual key item: -11\tOther%20Pad\tTrigger")));

    // Recent files byte for byte; the backups with their extensions in any case, nothing else.
    EXPECT_EQ(readBytes(mHome.v3File(QStringLiteral("recents.bin"))), readBytes(mHome.v2RecentFiles()));
    EXPECT_EQ(backups(), QStringList({"Interview.verdoc", "OLD.VERDOC", "short.vdc"}));
    for (const QString& name : backups())
        EXPECT_EQ(readBytes(mHome.v3File("Backups/" + name)), readBytes(mHome.v2Backups() + "/" + name));

    // The count must still be 1 after the second start, which shows that the early exit comes
    // before this message.
    EXPECT_EQ(mLog.count(kMigrating), 1);
    EXPECT_TRUE(ZDK_Debug::debugLoggingActive()); // logDebugMessages=1
    // Migrating reads the old folder without changing it, so the older program can still use its
    // files.
    EXPECT_EQ(Version2Home::snapshot(mHome.v2Folder()), v2Before);

    // A second start finds "settings.json" and leaves everything alone, even what has gone since.
    ASSERT_TRUE(QFile::remove(mHome.v3File(QStringLiteral("recents.bin"))));
    ASSERT_TRUE(QFile::remove(mHome.v3File(QStringLiteral("Backups/short.vdc"))));
    ASSERT_TRUE(QFile::remove(mHome.v3File(QStringLiteral("shortcuts.json"))));
    // The old preferences now differ from what was migrated, so a repeated migration would change
    // settings.json and show up in the snapshot.
    mHome.writeV2Preferences("textFont=Changed\n");
    const auto v3Before = Version2Home::snapshot(mHome.v3Folder());
    startUp();
    EXPECT_EQ(Version2Home::snapshot(mHome.v3Folder()), v3Before);
    EXPECT_EQ(mImporter.calls.size(), 1u);
    EXPECT_EQ(mLog.count(kMigrating), 1);
}

TEST_F(MigratorTest, ExistingShortcutsFileIsKeptWhileThePreferencesAreMigrated)
{
    mHome.installFixture();
    QDir().mkpath(mHome.v3Folder());
    // Content that the importer would not write, so replacing it could not go unnoticed. The
    // existing file holds back the shortcut conversion alone; settings, recent files and backups
    // are still carried over.
    ASSERT_TRUE(writeBytes(mHome.v3File(QStringLiteral("shortcuts.json")), "{\"mine\": true}"));
    startUp();
    EXPECT_EQ(readBytes(mHome.v3File(QStringLiteral("shortcuts.json"))), QByteArray("{\"mine\": true}"));
    EXPECT_TRUE(mImporter.calls.empty());
    EXPECT_EQ(settingsJson().value("transcript.font").toString(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(QFileInfo::exists(mHome.v3File(QStringLiteral("recents.bin"))));
    EXPECT_EQ(backups().size(), 3);
}

TEST_F(MigratorTest, ExistingVersion3FilesAreNeverReplacedByCopies)
{
    mHome.installFixture();
    QDir().mkpath(mHome.v3File(QStringLiteral("Backups")));
    ASSERT_TRUE(writeBytes(mHome.v3File(QStringLiteral("recents.bin")), "v3 recents"));
    // One of the three backups is already there. It keeps its version-3 content while the other
    // two are copied beside it, which makes three in the end.
    ASSERT_TRUE(writeBytes(mHome.v3File(QStringLiteral("Backups/OLD.VERDOC")), "v3 backup"));
    startUp();
    EXPECT_EQ(readBytes(mHome.v3File(QStringLiteral("recents.bin"))), QByteArray("v3 recents"));
    EXPECT_EQ(readBytes(mHome.v3File(QStringLiteral("Backups/OLD.VERDOC"))), QByteArray("v3 backup"));
    EXPECT_EQ(backups().size(), 3);
}

TEST_F(MigratorTest, NothingHappensWhileSettingsJsonExists)
{
    mHome.installFixture();
    QDir().mkpath(mHome.v3Folder());
    const QByteArray mine = "{\"__type__\": \"settings\", \"__schema__\": 30, \"transcript.font\": \"Mine\"}";
    ASSERT_TRUE(writeBytes(mHome.v3File(QStringLiteral("settings.json")), mine));
    startUp();
    // Comparing the whole folder shows both that the file is unchanged and that nothing was added
    // next to it.
    EXPECT_EQ(Version2Home::snapshot(mHome.v3Folder()), (QMap<QString, QByteArray>{{"settings.json", mine}}));
    EXPECT_TRUE(mImporter.calls.empty());
    // An ordinary start with existing settings is silent, so the log does not mention the old
    // files that are still there.
    EXPECT_TRUE(mLog.lines().isEmpty());
}

TEST_F(MigratorTest, NothingHappensWithoutVersion2PreferencesOrSettingsFolder)
{
    // No version-2 folder at all, then one without a preferences file: silent.
    startUp();
    EXPECT_FALSE(Version2to3Migrator::version2PreferencesExist());
    QDir().mkpath(mHome.v2Folder());
    // Recent files alone do not start a migration; the old preferences file has to exist.
    QFile::copy(QStringLiteral(VERBEXA_FIXTURES "/Verbexa Recent Files"), mHome.v2RecentFiles());
    startUp();
    EXPECT_FALSE(Version2to3Migrator::version2PreferencesExist());
    EXPECT_FALSE(QFileInfo::exists(mHome.v3File(QStringLiteral("recents.bin"))));
    EXPECT_TRUE(mLog.lines().isEmpty());

    // A settings folder that cannot be made: only its own error is logged.
    mHome.installFixture();
    EXPECT_TRUE(Version2to3Migrator::version2PreferencesExist());
    // A plain file takes the place of the settings folder, so the folder cannot be created.
    // Whatever stands there has to go first, or the file could not be written under that name.
    QDir(mHome.v3Folder()).removeRecursively();
    ASSERT_TRUE(writeBytes(mHome.v3Folder(), "in the way"));
    startUp();
    EXPECT_TRUE(mImporter.calls.empty());
    EXPECT_EQ(mLog.count(kMigrating), 0);
    // Without this check the next comparison would also hold for an empty log, with zero equal to
    // zero.
    EXPECT_GT(mLog.lines().size(), 0);
    // The number of lines with this error equals the number of all lines, so nothing else was
    // logged.
    EXPECT_EQ(mLog.count(QStringLiteral("Cannot create Verbexa settings folder")), mLog.lines().size());
}

// The newer shortcut key wins over the older one and gives format version 2; the older key alone
// gives version 1. With neither key, or with a file that is not readable text, the importer is
// still called, with the text useDefaults and version 2. In the first case the stored \e arrives
// as an equals sign.
TEST_F(MigratorTest, ShortcutTextAndFormatVersionChosenFromTheStoredKeys)
{
    const struct
    {
        const char* file;
        const char* text;
        qint64 version;
    } cases[] = {
        {"shortcuts=Old\\e1\n", "Old=1", 1},        {"shortcuts=Old\nshortcuts_v2=New\n", "New", 2},
        {"shortcuts_v2=New\n", "New", 2},           {"textFont=Times\n", "useDefaults", 2},
        {"\xff\xfe not UTF-8\n", "useDefaults", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new home for each case, because the settings.json written by the case before would
        // stop the next migration.
        Version2Home home;
        FakeShortcutImporter importer;
        home.writeV2Preferences(c.file);
        Version2to3Migrator::migrate(true, true, false, &importer);
        ASSERT_EQ(importer.calls.size(), 1u);
        EXPECT_EQ(importer.calls[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(importer.calls[0].formatVersion, c.version);
        EXPECT_TRUE(importer.calls[0].mappings.isEmpty());
    }
}

TEST_F(MigratorTest, WithoutAnImporterTheShortcutsAreLeftAloneAndThatIsLogged)
{
    mHome.installFixture();
    // The importer argument is left out, which means that there is none. The settings are still
    // written, so the missing converter costs the shortcuts alone.
    Version2to3Migrator::migrate(true, true, false);
    EXPECT_FALSE(QFileInfo::exists(mHome.v3File(QStringLiteral("shortcuts.json"))));
    EXPECT_EQ(mLog.count(kNoImporter), 1);
    EXPECT_TRUE(QFileInfo::exists(mHome.v3File(QStringLiteral("settings.json"))));
}

TEST_F(MigratorTest, OddVersion2ValuesAndTheirVersion3Forms)
{
    const struct
    {
        const char* v2;
        const char* key;
        QJsonValue v3;
    } cases[] = {
        {"defaultAspectRatio=1.78", "media.aspect.ratio", 1.7777777777777777},
        {"defaultAspectRatio=1.5", "media.aspect.ratio", 0.0},
        {"defaultAspectRatio=2.345", "media.aspect.ratio", 2.35},
        {"printUnits=0", "print.units", "in"},
        {"printUnits=7", "print.units", "in"},
        {"printUnits=2", "print.units", "cm"},
        {"printUnits=3", "print.units", "mm"},
        {"firstRun=2", "first.time.user", false},
        {"firstRun=1", "first.time.user", true},
        {"timeCodeColor=255,0", "timecode.color", "#ff0000"},
        {"timeCodeColor=255,0", "timecode.colorname", "red"},
        {"textFont=Times", "timecode.color", "#0000ff"},
        {"textFont=Times", "timecode.colorname", "blue"},
        {"timeCodeColor=0,170,175", "timecode.colorname", "teal"},
        {"allowUnbracketedTimeCodes=False", "timecode.allow.unbracketed", false},
        {"defaultFPS=12345", "timecode.fps", 12345},
        {"printTop=1\nprintLeft=1\nprintBottom=1\nprintRight=1", "print.margins",
         QJsonObject({{"left", 1}, {"top", 1}, {"width", 0}, {"height", 0}})},
        {"textSize=0", "transcript.font.size", 0},
    };
    for (const auto& c : cases) {
        // Several cases share the same old line or the same new key, so both are needed to tell
        // which one failed.
        SCOPED_TRACE(std::string(c.v2) + " -> " + c.key);
        Version2Home home;
        home.writeV2Preferences(QByteArray(c.v2) + "\n");
        // Settings alone are wanted here; the shortcuts are switched off, so no importer is needed
        // and none is reported missing.
        Version2to3Migrator::migrate(true, false, false);
        const QJsonObject json =
            QJsonDocument::fromJson(readBytes(home.v3File(QStringLiteral("settings.json")))).object();
        EXPECT_EQ(json.value(QString::fromUtf8(c.key)), c.v3);
    }
}

// A colour that is not in the list gets the name of a near one. White has no name of its own and
// becomes gray, and 10,10,10 becomes black.
TEST_F(MigratorTest, NearestColourNames)
{
    const struct
    {
        QColor colour;
        const char* name;
    } cases[] = {
        {QColor(0, 0, 255), "blue"},     {QColor(250, 10, 20), "red"},  {QColor(128, 128, 128), "gray"},
        {QColor(255, 255, 255), "gray"}, {QColor(10, 10, 10), "black"}, {QColor(0, 200, 0), "green"},
        {QColor(170, 170, 0), "yellow"}, {QColor(0xB0, 0, 0), "red"},   {QColor(0, 0xB0, 0xB0), "teal"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Version2to3Migrator::nearestColorName(c.colour), QString::fromUtf8(c.name)) << c.name;
}

TEST_F(MigratorTest, ResetToOlderPreferencesRewritesSettingsButCopiesNothing)
{
    mHome.installFixture();
    startUp();
    // Kept to show later that a reset of the preferences leaves the shortcuts file as it was.
    const QByteArray shortcuts = readBytes(mHome.v3File(QStringLiteral("shortcuts.json")));
    // Recent files and backups are removed so that a reset which copied them again would be
    // noticed. The first migration does copy them, the reset must not.
    ASSERT_TRUE(QFile::remove(mHome.v3File(QStringLiteral("recents.bin"))));
    QDir(mHome.v3File(QStringLiteral("Backups"))).removeRecursively();

    AppPreferences prefs;
    prefs.setFile(mHome.v3File(QStringLiteral("settings.json")));
    ASSERT_TRUE(prefs.load());
    // Two kinds of change: the font has a version-2 value to return to, and the window setting has
    // none and must fall back to its default.
    prefs.setTranscriptFont(QStringLiteral("Courier"));
    prefs.setRestoreDocumentWindows(false);
    ASSERT_TRUE(prefs.save());

    Version2to3Migrator::resetAppPreferencesToVersion2(prefs);
    EXPECT_EQ(prefs.transcriptFont(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(prefs.restoreDocumentWindows()); // back to its default: version 2 had no such key
    EXPECT_EQ(prefs.timecodeFPS(), -29);
    // The reset has to reach the file as well as the object in memory; otherwise the next load
    // would bring Courier back.
    EXPECT_EQ(settingsJson().value("transcript.font").toString(), QStringLiteral("DejaVu Sans Mono"));
    // A value at its default is not written as a key of its own.
    EXPECT_FALSE(settingsJson().contains("restore.documents"));
    EXPECT_EQ(readBytes(mHome.v3File(QStringLiteral("shortcuts.json"))), shortcuts);
    // The one call comes from the start above, so the reset did not convert any shortcuts.
    EXPECT_EQ(mImporter.calls.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(mHome.v3File(QStringLiteral("recents.bin"))));
    EXPECT_TRUE(backups().isEmpty());

    // With the version-2 file gone the reset gives nothing up: preferences and file stay.
    ASSERT_TRUE(QFile::remove(mHome.v2PreferencesFile()));
    EXPECT_FALSE(Version2to3Migrator::version2PreferencesExist());
    const QByteArray kept = readBytes(mHome.v3File(QStringLiteral("settings.json")));
    EXPECT_FALSE(Version2to3Migrator::resetAppPreferencesToVersion2(prefs));
    EXPECT_EQ(prefs.transcriptFont(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(readBytes(mHome.v3File(QStringLiteral("settings.json"))), kept);
}

TEST_F(MigratorTest, ResetToAnUnreadableOlderFileKeepsTheCurrentPreferences)
{
    mHome.installFixture();
    startUp();
    AppPreferences prefs;
    prefs.setFile(mHome.v3File(QStringLiteral("settings.json")));
    ASSERT_TRUE(prefs.load());
    // Courier is neither the version-2 font nor the default, so a partial reset of either kind
    // would change it.
    prefs.setTranscriptFont(QStringLiteral("Courier"));
    ASSERT_TRUE(prefs.save());
    const QByteArray kept = readBytes(mHome.v3File(QStringLiteral("settings.json")));

    // A folder in place of the older file: it exists, and cannot be read as preferences.
    ASSERT_TRUE(QFile::remove(mHome.v2PreferencesFile()));
    ASSERT_TRUE(QDir().mkpath(mHome.v2PreferencesFile()));
    // The old path exists, so the existence check alone would let the reset go on. Reading has to
    // succeed before anything current is given up.
    EXPECT_FALSE(Version2to3Migrator::resetAppPreferencesToVersion2(prefs));
    EXPECT_EQ(prefs.transcriptFont(), QStringLiteral("Courier"));
    EXPECT_EQ(readBytes(mHome.v3File(QStringLiteral("settings.json"))), kept);
}

TEST_F(MigratorTest, ResetToOlderShortcutsRewritesOnlyTheShortcuts)
{
    mHome.installFixture();
    startUp();
    const QString shortcutsFile = mHome.v3File(QStringLiteral("shortcuts.json"));
    // A marker for the user's own changes, which shows whether the file was rewritten.
    ASSERT_TRUE(writeBytes(shortcutsFile, "edited"));
    ASSERT_TRUE(QFile::remove(mHome.v3File(QStringLiteral("recents.bin"))));
    const QByteArray settings = readBytes(mHome.v3File(QStringLiteral("settings.json")));

    // Without an importer nothing can be converted: the edited set stays.
    Version2to3Migrator::resetToVersion2Shortcuts(nullptr);
    EXPECT_EQ(readBytes(shortcutsFile), QByteArray("edited"));
    EXPECT_EQ(mLog.count(kNoImporter), 1);

    Version2to3Migrator::resetToVersion2Shortcuts(&mImporter);
    // The first call belongs to the start, the second to the reset. The reset converts even though
    // shortcuts.json exists, unlike an ordinary start.
    ASSERT_EQ(mImporter.calls.size(), 2u);
    EXPECT_EQ(mImporter.calls[1].text, QStringLiteral("Play Pause=1\nInsert Time=6\n"));
    EXPECT_EQ(mImporter.calls[1].mappings.size(), 2);
    EXPECT_NE(readBytes(shortcutsFile), QByteArray("edited"));
    EXPECT_EQ(readBytes(mHome.v3File(QStringLiteral("settings.json"))), settings);
    EXPECT_FALSE(QFileInfo::exists(mHome.v3File(QStringLiteral("recents.bin"))));

    // Without the old preferences there is nothing to convert. The importer is not called with
    // defaults in that case, so the edited file stays.
    ASSERT_TRUE(QFile::remove(mHome.v2PreferencesFile()));
    ASSERT_TRUE(writeBytes(shortcutsFile, "edited"));
    Version2to3Migrator::resetToVersion2Shortcuts(&mImporter);
    EXPECT_EQ(mImporter.calls.size(), 2u);
    EXPECT_EQ(readBytes(shortcutsFile), QByteArray("edited"));
}

} // namespace

namespace {

TEST_F(MigratorTest, NextUpdateCheckFallsDueTwoDaysAfterTheMigration)
{
    // The old date for the next check lies far in the past. It is not carried over; the new date
    // is counted from the day of the migration.
    mHome.writeV2Preferences("autoUpdate=1\nnextVersionCheck=100\n");
    Version2to3Migrator migrator(true, false, false);
    // The clock has to be set before the check runs. One second before midnight near the end of
    // the year tests the step over both month and year, and shows that the time of day is dropped:
    // 30 December plus two days is 1 January.
    migrator.setClock([] { return QDateTime(QDate(2026, 12, 30), QTime(23, 59, 59)); });
    migrator.checkForMigration();
    EXPECT_EQ(settingsJson().value("autoupdate.when").toString(), QStringLiteral("2027-01-01"));
    EXPECT_TRUE(settingsJson().value("autoupdate.enabled").toBool(false));

    AppPreferences prefs;
    prefs.setFile(mHome.v3File(QStringLiteral("settings.json")));
    ASSERT_TRUE(prefs.load());
    // The date is compared by day. An hour before midnight on the day before is too early, and the
    // first moment of the day itself is due.
    EXPECT_FALSE(prefs.timeForAutoUpdateCheck(QDateTime(QDate(2026, 12, 31), QTime(23, 0))));
    EXPECT_TRUE(prefs.timeForAutoUpdateCheck(QDateTime(QDate(2027, 1, 1), QTime(0, 0))));
}

} // namespace

// One byte that is not UTF-8 in one value costs that value at most: every other version-2 value
// reaches "settings.json", and the damage is logged with the key that holds it.
TEST_F(MigratorTest, ABadByteInOneValueKeepsEveryOtherValue)
{
    // The two cases lose different amounts. A bad byte in a value is replaced by the Unicode
    // replacement character and the rest of the value is kept. A bad byte in a key leaves the line
    // without a usable name, so it is dropped and the font falls back to its default, Helvetica.
    const struct
    {
        const char* what;
        QByteArray damagedLine;
        QString font;
        QString logged;
    } cases[] = {
        {"bad byte in a value", "textFont=Dejavu\xff Sans\n", QString::fromUtf8("Dejavu\xef\xbf\xbd Sans"),
         QStringLiteral("the value of \"textFont\" is not UTF-8 text")},
        {"bad byte in a key",
         "text\xff"
         "Font=Dejavu Sans\n",
         QStringLiteral("Helvetica"), QStringLiteral("line 3 was left out, as its key is not UTF-8 text")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Version2Home home;
        // A log of its own for each case, so that the count of 1 below does not include lines from
        // the case before.
        LogCapture log;
        home.writeV2Preferences("autoSaveInterval=25\ntimeFormat=time\\e[x]\n" + c.damagedLine +
                                "textSize=14\ndefaultFPS=-29\n");
        Version2to3Migrator::migrate(true, false, false);
        const QJsonObject json =
            QJsonDocument::fromJson(readBytes(home.v3File(QStringLiteral("settings.json")))).object();
        EXPECT_EQ(json.value("autosave.interval").toInteger(), 25);
        EXPECT_EQ(json.value("timecode.format").toString(), QStringLiteral("time=[x]"));
        EXPECT_EQ(json.value("transcript.font.size").toInteger(), 14);
        EXPECT_EQ(json.value("timecode.fps").toInteger(), -29);
        EXPECT_EQ(json.value("transcript.font").toString(), c.font);
        EXPECT_EQ(log.count(QStringLiteral("[settings] The file ") + home.v2PreferencesFile() +
                            QStringLiteral(" is damaged: ") + c.logged),
                  1)
            << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}
