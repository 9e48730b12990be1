/*
 * Checks AppPreferences from typed accessors through change announcements to the JSON settings
 * file and back. A table of keys drives the round trip: read the default, assign, compare the
 * announcement, the stored JSON value and the converted reading, then save and load in a second
 * instance. Further tests cover files that are rejected and moved aside, failed saves, locale,
 * conversions and the update date. An instance needs setFile() before load() or save() can reach
 * the disk; without a usable path it works in memory only. The fixture supplies a temporary
 * settings folder and a recorder for announcements.
 */
#include "PrefsTestSupport.h"
#include "PrivateHome.h"
#include "TestSupport.h"

#include "core/Globals.h"
#include "core/MessageTypes.h"
#include "core/SafeFileSwapper.h"
#include "settings/AppLocations.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/PrintMargins.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPalette>

#include <gtest/gtest.h>

#include <memory>

#include <cerrno>
#include <functional>

using prefs_test::LogCapture;
using verbexa::test::MessageRecorder;
using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// Every test gets its own settings folder: the data folder points into a fresh temporary folder.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With an empty second argument the data folder is the temporary folder itself, so the
        // settings land in its "Verbexa" subfolder.
        mPrivateHome = std::make_unique<verbexa::test::PrivateHome>(mHome, QString());
        // Asking for the path also creates the settings folder, so tests can write the file
        // straight away.
        mSettingsFile = AppLocations::preferencesFile();
        // Guards the real settings of whoever runs the tests: a fatal failure in SetUp makes
        // GoogleTest skip the test body, so nothing is written outside the temporary folder.
        ASSERT_TRUE(mSettingsFile.startsWith(mHome.path()));
        ASSERT_TRUE(mSettingsFile.endsWith(QStringLiteral("/Verbexa/settings.json")));
    }
    void TearDown() override
    {
        // The broadcaster is global and outlives the fixture, so it must let go of the recorder
        // before that is destroyed.
        Globals::broadcaster().removeListener(&mRecorder);
        mPrivateHome.reset();
    }

    // Listens to one sender and one message type, so changes of other instances stay out of the
    // recorder. Tests that call this late do so to leave earlier assignments unrecorded.
    void listenTo(const AppPreferences& prefs)
    {
        Globals::broadcaster().addTypeListener(&mRecorder, &prefs, MessageTypes::PreferenceChanged);
    }

    // A missing or unreadable file gives an empty object rather than a failure, so callers compare
    // contents and do not rely on this to report a bad file.
    QJsonObject fileObject() const { return QJsonDocument::fromJson(readBytes(mSettingsFile)).object(); }

    // The names of the files in the settings folder.
    QStringList folderEntries() const
    {
        // Hidden files are not listed, and the names come sorted, so the result can be compared
        // with a fixed list.
        return QDir(QFileInfo(mSettingsFile).absolutePath()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    TempFolder mHome;
    std::unique_ptr<verbexa::test::PrivateHome> mPrivateHome;
    QString mSettingsFile;
    MessageRecorder mRecorder;
};

QString sizeText(const QSizeF& s)
{
    // A plain %1 ignores the locale, so 640 by 480.5 gives "640x480.5" everywhere.
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString rectText(const QRectF& r)
{
    // The order is left, top, width, height, whereas newPrintMargins takes top first; keep this in
    // mind when reading the expected texts.
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

QString dateText(const QDateTime& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// One preference: how its accessor reads, its default, an assignment and what
// that assignment stores and reads back.
struct KeyCase
{
    // The stored value is the JSON form, expected both in memory and on disk. It can differ from
    // readBack, because accessors convert: print units are stored as "mm" but read as 3. Default
    // and reading are compared as text so that one struct fits every type.
    QString key;
    std::function<QString(const AppPreferences&)> read;
    QString defaultText;
    std::function<void(AppPreferences&)> write;
    QJsonValue stored;
    QString readBack;
};

std::vector<KeyCase> keyCases()
{
    using P = AppPreferences;
    auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    auto n = [](qint64 v) { return QString::number(v); };
    // The update date defaults to the current moment, which moves on between calls, so both sides
    // are cut down to midnight of their day.
    const QString today = dateText(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // The margins row shows the conversion: newPrintMargins(0.5, 0.75, 1, 1.25) takes top, left,
    // bottom and right, and stores the width 1.25 - 0.75 = 0.5 and the height 1 - 0.5 = 0.5. Other
    // rows pin edge cases: the update time 15:45 is dropped, a frame rate keeps its minus sign,
    // and "helvetica" is stored as written although it differs from the default only in letter
    // case. A new key needs a row here to be covered by both table tests.
    return {
        {P::KeyAutosaveEnabled, [=](const P& p) { return b(p.autosaveEnabled()); }, "true",
         [](P& p) { p.setAutosaveEnabled(false); }, false, "false"},
        {P::KeyAutosaveInterval, [=](const P& p) { return n(p.autosaveInterval()); }, "10",
         [](P& p) { p.setAutosaveInterval(5); }, 5, "5"},
        {P::KeySpellEnabled, [=](const P& p) { return b(p.autoSpellCheck()); }, "true",
         [](P& p) { p.setAutoSpellCheck(false); }, false, "false"},
        {P::KeyAutoUpdateEnabled, [=](const P& p) { return b(p.autoUpdateEnabled()); }, "true",
         [](P& p) { p.setAutoUpdateEnabled(false); }, false, "false"},
        // The default is "now"; compared by its day.
        {P::KeyAutoUpdateWhen,
         [](const P& p) { return dateText(QDateTime(p.autoUpdateWhen().date(), QTime(0, 0))); }, today,
         [](P& p) { p.setAutoUpdateWhen(QDateTime(QDate(2030, 1, 2), QTime(15, 45))); }, "2030-01-02",
         "2030-01-02 00:00"},
        {P::KeyFirstTimeUser, [=](const P& p) { return b(p.firstTimeUser()); }, "true",
         [](P& p) { p.setFirstTimeUser(false); }, false, "false"},
        {P::KeyLastBetaNotes, [=](const P& p) { return n(p.lastSeenBetaNotes()); }, "0",
         [](P& p) { p.setLastSeenBetaNotes(7); }, 7, "7"},
        {P::KeyLogLevel, [](const P& p) { return p.logLevel(); }, "warning",
         [](P& p) { p.setString(P::KeyLogLevel, QStringLiteral("debug")); }, "debug", "debug"},
        {P::KeyMediaAspectRatio, [](const P& p) { return p.mediaAspectRatio().name(); }, "Use Media Ratio",
         [](P& p) { p.setMediaAspectRatio(VideoAspectRatio::all()[2]); }, 16.0 / 9.0, "16:9"},
        {P::KeyNewWindowDimensions, [](const P& p) { return sizeText(p.newWindowDimensions()); }, "1024x800",
         [](P& p) { p.setNewWindowDimensions(QSizeF(640, 480.5)); },
         QJsonObject{{"width", 640}, {"height", 480.5}}, "640x480.5"},
        {P::KeyPrintMargins, [](const P& p) { return rectText(p.printMargins()); }, "1,1,0,0",
         [](P& p) { p.setPrintMargins(PrintMargins::newPrintMargins(0.5, 0.75, 1, 1.25)); },
         QJsonObject{{"top", 0.5}, {"left", 0.75}, {"width", 0.5}, {"height", 0.5}}, "0.75,0.5,0.5,0.5"},
        {P::KeyPrintUnits, [=](const P& p) { return n(p.printUnits()); }, "1",
         [](P& p) { p.setPrintUnits(3); }, "mm", "3"},
        {P::KeyRestoreDocuments, [=](const P& p) { return b(p.restoreDocumentWindows()); }, "true",
         [](P& p) { p.setRestoreDocumentWindows(false); }, false, "false"},
        {P::KeyShortcutsEnabled, [=](const P& p) { return b(p.shortcutsEnabled()); }, "true",
         [](P& p) { p.setShortcutsEnabled(false); }, false, "false"},
        {P::KeyTimecodeAllowUnbracketed, [=](const P& p) { return b(p.timecodeAllowUnbracketed()); }, "false",
         [](P& p) { p.setTimecodeAllowUnbracketed(true); }, true, "true"},
        {P::KeyTimecodeColoring, [=](const P& p) { return b(p.timecodeColoring()); }, "true",
         [](P& p) { p.setTimecodeColoring(false); }, false, "false"},
        {P::KeyTimecodeColorName, [](const P& p) { return p.timecodeColorName(); }, "blue",
         [](P& p) { p.setTimecodeColorName(QStringLiteral("teal")); }, "teal", "teal"},
        {P::KeyTimecodeColor,
         [](const P& p) { return p.getString(P::KeyTimecodeColor, QStringLiteral("none")); }, "none",
         [](P& p) { p.setTimecodeColor(QColor(255, 0, 0)); }, "#ff0000", "#ff0000"},
        {P::KeyTimecodeFormat, [](const P& p) { return p.timecodeFormat(); }, "[x]",
         [](P& p) { p.setTimecodeFormat(QStringLiteral("{x}")); }, "{x}", "{x}"},
        {P::KeyTimecodeFPS, [=](const P& p) { return n(p.timecodeFPS()); }, "30",
         [](P& p) { p.setTimecodeFPS(-29); }, -29, "-29"},
        {P::KeyTimecodeIncludeSource, [=](const P& p) { return b(p.timecodeIncludeSource()); }, "false",
         [](P& p) { p.setTimecodeIncludeSource(true); }, true, "true"},
        {P::KeyTimecodeOmitFrames, [=](const P& p) { return b(p.timecodeOmitFrames()); }, "false",
         [](P& p) { p.setTimecodeOmitFrames(true); }, true, "true"},
        {P::KeyTimelineIdleInterval, [=](const P& p) { return n(p.timelineIdleInterval()); }, "100",
         [](P& p) { p.setTimelineIdleInterval(250); }, 250, "250"},
        {P::KeyTranscriptFont, [](const P& p) { return p.transcriptFont(); }, "Helvetica",
         [](P& p) { p.setTranscriptFont(QStringLiteral("helvetica")); }, "helvetica", "helvetica"},
        {P::KeyTranscriptFontSize, [=](const P& p) { return n(p.transcriptFontSize()); }, "12",
         [](P& p) { p.setTranscriptFontSize(14); }, 14, "14"},
        {P::KeyDebugServer, [](const P& p) { return p.serverURL(); }, P::ProductionServer,
         [](P& p) { p.setString(P::KeyDebugServer, QStringLiteral("staging")); }, "staging",
         P::StagingServer},
        {P::KeyAppcastVersion, [](const P& p) { return p.appcastVersion(); }, AppVersion::getDottedVersion(),
         [](P& p) { p.setString(P::KeyAppcastVersion, QStringLiteral("3.1.0.0")); }, "3.1.0.0", "3.1.0.0"},
        {P::KeyKnownDevices, [=](const P& p) { return n(p.getKnownDevices().size()); }, "0",
         [](P& p) {
             TypedDictionary device;
             device.setString(QStringLiteral("name"), QStringLiteral("Pedal"));
             // A list holding one dictionary must become a JSON array holding one object; the
             // accessor is compared by the number of devices only.
             p.setKnownDevices({device});
         },
         QJsonArray{QJsonObject{{"name", "Pedal"}}}, "1"},
    };
}

} // namespace

TEST_F(PreferencesTest, EveryKeyHasItsDefaultConversionFileFormAndAnnouncement)
{
    const auto cases = keyCases();
    AppPreferences prefs;
    prefs.setFile(mSettingsFile);
    listenTo(prefs);
    // All rows share one instance, so a default that changed because of an earlier row's
    // assignment would show up here.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(c.read(prefs), c.defaultText);
        // Cleared per row, so that the next check proves one assignment announces exactly its own
        // key.
        mRecorder.messages.clear();
        c.write(prefs);
        EXPECT_EQ(mRecorder.firstParams(), QStringList{c.key});
        EXPECT_EQ(prefs.value(c.key), c.stored);
        EXPECT_EQ(c.read(prefs), c.readBack);
    }

    ASSERT_TRUE(prefs.save());
    const QJsonObject onDisk = fileObject();
    // save() adds the type and schema entries itself; no row of the table sets them.
    EXPECT_EQ(onDisk.value(QStringLiteral("__type__")), QJsonValue(QStringLiteral("settings")));
    EXPECT_EQ(onDisk.value(QStringLiteral("__schema__")), QJsonValue(30));

    // A second instance has nothing in memory, so its readings can come only from the file.
    AppPreferences reloaded;
    reloaded.setFile(mSettingsFile);
    ASSERT_TRUE(reloaded.load());
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(onDisk.value(c.key), c.stored);
        EXPECT_EQ(c.read(reloaded), c.readBack);
    }
}

TEST_F(PreferencesTest, AValueOfAnotherJsonKindReadsAsTheDefault)
{
    const auto cases = keyCases();
    // The envelope is valid on purpose: the file has to be accepted so that the fallback of single
    // values is tested, not the rejection of the file.
    QJsonObject object{{"__type__", "settings"}, {"__schema__", 30}};
    for (const KeyCase& c : cases) {
        // A list where a scalar belongs, a number where a text or an object belongs.
        object.insert(c.key, c.stored.isArray() ? QJsonValue(5) : QJsonValue(QJsonArray{1}));
    }
    ASSERT_TRUE(writeBytes(mSettingsFile, QJsonDocument(object).toJson()));
    LogCapture log;
    AppPreferences prefs;
    prefs.setFile(mSettingsFile);
    // One wrong value, or even all of them, does not make load() fail; the accessors fall back to
    // their defaults one by one.
    ASSERT_TRUE(prefs.load());
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(c.read(prefs), c.defaultText);
    }
}

TEST_F(PreferencesTest, RepeatedAssignmentAnnouncesNothingExceptKnownDevices)
{
    AppPreferences prefs;
    listenTo(prefs);
    prefs.setAutosaveInterval(5);
    prefs.setAutosaveInterval(5);
    prefs.setTranscriptFont(QStringLiteral("Courier"));
    prefs.setTranscriptFont(QStringLiteral("Courier"));
    prefs.setPrintMargins(PrintMargins::newPrintMargins(1, 1, 1, 1));
    prefs.setPrintMargins(PrintMargins::newPrintMargins(1, 1, 1, 1));
    // The device list is announced on each assignment, even when an empty list replaces an empty
    // list.
    prefs.setKnownDevices({});
    prefs.setKnownDevices({});
    // Eight assignments give five messages: one for each of the three pairs of equal values, and
    // two for the device lists.
    EXPECT_EQ(mRecorder.firstParams(), (QStringList{"autosave.interval", "transcript.font", "print.margins",
                                                    "devices.known", "devices.known"}));
    ASSERT_FALSE(mRecorder.messages.empty());
    EXPECT_EQ(mRecorder.messages.front()->asString(),
              QStringLiteral("AppPreferences sent message 'preference.changed' (autosave.interval)"));

    // Another instance's changes carry another sender.
    AppPreferences other;
    mRecorder.messages.clear();
    other.setAutosaveInterval(3);
    EXPECT_TRUE(mRecorder.messages.empty());

    // While change events are off, nothing is announced.
    prefs.disableChangeEvents();
    prefs.setAutosaveInterval(9);
    // Checked only after events are on again, so a change made meanwhile must be dropped, not
    // queued and sent later.
    prefs.enableChangeEvents();
    EXPECT_TRUE(mRecorder.messages.empty());
}

TEST_F(PreferencesTest, FirstStartHasDefaultsAndWritesOnlyOnSave)
{
    AppPreferences prefs;
    prefs.setFile(mSettingsFile);
    // A missing file makes load() return false, the same result as for a damaged one, but here it
    // is the normal first start.
    EXPECT_FALSE(prefs.load());
    EXPECT_FALSE(QFileInfo::exists(mSettingsFile));
    EXPECT_EQ(prefs.autosaveInterval(), 10);
    // Listening starts after load(), so the recorder holds only what save() announces.
    listenTo(prefs);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(mRecorder.firstParams(), (QStringList{"__schema__", "__type__"}));
    // Defaults are not written: the file holds only the envelope until a preference is assigned.
    EXPECT_EQ(fileObject(), (QJsonObject{{"__type__", "settings"}, {"__schema__", 30}}));
    // Saving again changes nothing and announces nothing.
    mRecorder.messages.clear();
    ASSERT_TRUE(prefs.save());
    EXPECT_TRUE(mRecorder.messages.empty());
}

TEST_F(PreferencesTest, EnvelopeLetterCaseIsIgnoredAndTheSchemaChecked)
{
    struct Case
    {
        const char* json;
        bool accepted;
    };
    // JSON has a single number type, so 30.0 equals 30, while the text "30" is refused. The schema
    // must match exactly: both 29 and 31 are rejected.
    const Case cases[] = {
        {R"({"__type__": "Settings", "__schema__": 30, "autosave.interval": 3})", true},
        {R"({"__type__": "settings", "__schema__": 30.0, "autosave.interval": 3})", true},
        {R"({"__type__": "settings", "__schema__": 29, "autosave.interval": 3})", false},
        {R"({"__type__": "settings", "__schema__": 31, "autosave.interval": 3})", false},
        {R"({"__type__": "settings", "autosave.interval": 3})", false},
        {R"({"__schema__": 30, "autosave.interval": 3})", false},
        {R"({"__type__": "shortcuts", "__schema__": 30, "autosave.interval": 3})", false},
        {R"({"__type__": "settings", "__schema__": "30", "autosave.interval": 3})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        QFile::remove(mSettingsFile);
        // Also removes the file set aside by the previous case, which would otherwise pile up in
        // the folder.
        for (const QString& name : folderEntries())
            QFile::remove(QFileInfo(mSettingsFile).absolutePath() + QLatin1Char('/') + name);
        ASSERT_TRUE(writeBytes(mSettingsFile, QByteArray(c.json)));
        LogCapture log;
        AppPreferences prefs;
        prefs.setFile(mSettingsFile);
        EXPECT_EQ(prefs.load(), c.accepted);
        // 3 comes from the file and 10 is the default, so the number tells whether the contents
        // were taken.
        EXPECT_EQ(prefs.autosaveInterval(), c.accepted ? 3 : 10);
        EXPECT_EQ(log.count(QStringLiteral("[settings] Settings type/schema invalid")), c.accepted ? 0 : 1);
        if (!c.accepted) {
            // A rejected file must leave nothing behind in memory, not even the keys that were
            // readable.
            EXPECT_TRUE(prefs.keys().isEmpty());
            EXPECT_EQ(readBytes(prefs.rejectedFile()), QByteArray(c.json));
        }
    }
}

// A damaged or foreign settings file must never be lost: it is moved aside before anything can
// replace it, the preferences fall back to their defaults, and the log says what happened.
TEST_F(PreferencesTest, DamagedFilesAreLoggedMovedAsideAndNeverOverwritten)
{
    // Kept in a variable because the first case cuts it in half, which gives a file that starts
    // correctly and breaks off.
    const QByteArray valid = R"({"__type__": "settings", "__schema__": 30, "autosave.interval": 3})";
    struct Case
    {
        const char* what;
        QByteArray bytes;
        const char* logged;
    };
    // The cases separate three reasons for refusal: text that does not parse, valid JSON whose top
    // level is not an object, and a valid object with the wrong schema. The garbage is given with
    // its length because it starts with a zero byte, which would otherwise end the text at once.
    const Case cases[] = {
        {"truncated", valid.left(valid.size() / 2), "[typedict] Invalid JSON file "},
        {"not JSON", "autosave.interval=3\n", "[typedict] Invalid JSON file "},
        {"empty", "", "[typedict] Invalid JSON file "},
        {"binary garbage", QByteArray("\x00\x01\xff\xfe\x80{\"a\":", 11), "[typedict] Invalid JSON file "},
        {"top-level array", "[1,2]", "the top level is not an object"},
        {"newer schema", R"({"__type__": "settings", "__schema__": 31, "autosave.interval": 3})",
         "[settings] Settings type/schema invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder has to start empty in each round, since the last check of the loop counts the
        // files in it.
        for (const QString& name : folderEntries())
            QFile::remove(QFileInfo(mSettingsFile).absolutePath() + QLatin1Char('/') + name);
        ASSERT_TRUE(writeBytes(mSettingsFile, c.bytes));
        LogCapture log;
        AppPreferences prefs;
        prefs.setFile(mSettingsFile);
        EXPECT_FALSE(prefs.load());
        // Exactly one row, so the same problem is not reported twice; the captured log is printed
        // if the count is off.
        EXPECT_EQ(log.count(QString::fromLatin1(c.logged)), 1) << log.lines().join('\n').toStdString();
        EXPECT_EQ(log.count(QStringLiteral("[settings] Moved the settings file ")), 1);
        EXPECT_EQ(prefs.autosaveInterval(), 10);

        // The damaged file is kept, whole, under a name that says why.
        const QString aside = prefs.rejectedFile();
        EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(QStringLiteral("settings.json.rejected-")));
        EXPECT_EQ(readBytes(aside), c.bytes);

        // The next save writes fresh preferences and leaves the damaged file alone.
        prefs.setAutosaveInterval(4);
        ASSERT_TRUE(prefs.save());
        EXPECT_EQ(readBytes(aside), c.bytes);
        EXPECT_EQ(fileObject().value(QStringLiteral("autosave.interval")), QJsonValue(4));
        // The two files are the new settings.json and the one set aside; a further file would be a
        // leftover of the save.
        EXPECT_EQ(folderEntries().size(), 2);
    }
}

TEST_F(PreferencesTest, TwoRejectionsInOneSecondKeepBothFiles)
{
    const QByteArray first = "{broken";
    // This one parses but is an array, so the two files are refused for different reasons and
    // still must not share a name.
    const QByteArray second = "[\"also broken\"]";
    ASSERT_TRUE(writeBytes(mSettingsFile, first));
    LogCapture log;
    AppPreferences a;
    a.setFile(mSettingsFile);
    // Loading moves the first file away, which frees the path for the second one written below.
    a.load();
    ASSERT_TRUE(writeBytes(mSettingsFile, second));
    AppPreferences b;
    b.setFile(mSettingsFile);
    b.load();
    // Fatal, because with equal names the two comparisons below would read the same file.
    ASSERT_NE(a.rejectedFile(), b.rejectedFile());
    EXPECT_EQ(readBytes(a.rejectedFile()), first);
    EXPECT_EQ(readBytes(b.rejectedFile()), second);
}

TEST_F(PreferencesTest, AFailedSaveIsReportedAndLogged)
{
    LogCapture log;
    AppPreferences prefs;
    // The folder is never made, and save() does not create it, so opening the file for writing
    // fails.
    const QString unwritable = mHome.file(QStringLiteral("missing-folder/settings.json"));
    prefs.setFile(unwritable);
    prefs.setAutosaveInterval(2);
    EXPECT_FALSE(prefs.save());
    // Two rows are expected, one from the JSON writer and one from the preferences, and both name
    // the path.
    EXPECT_EQ(log.count(QStringLiteral("[typedict] Unable to write JSON to ") + unwritable), 1);
    EXPECT_EQ(log.count(QStringLiteral("[settings] Preferences not saved to ") + unwritable), 1);
    EXPECT_EQ(prefs.autosaveInterval(), 2);

    // Without a settings file the preferences live in memory only.
    AppPreferences memoryOnly;
    EXPECT_FALSE(memoryOnly.load());
    EXPECT_FALSE(memoryOnly.save());
    // The envelope is present in memory even though neither load nor save succeeded.
    EXPECT_EQ(memoryOnly.getInteger(QStringLiteral("__schema__"), 0), 30);
}

TEST_F(PreferencesTest, AFailedSaveKeepsThePreviousFileAndTheValuesInMemory)
{
    AppPreferences prefs;
    prefs.setFile(mSettingsFile);
    prefs.setAutosaveInterval(6);
    ASSERT_TRUE(prefs.save());
    // The bytes of a good save serve as the reference for the failed one.
    const QByteArray before = readBytes(mSettingsFile);

    // The disk fills up while the new content is written.
    SafeFileSwapper::stepHook().install([](SafeFileSwapper::Step step) {
        // The hook's return value acts as the error code of a step, and 0 lets it proceed. Both
        // writing steps fail here, so the save cannot get through by using the other one.
        return step == SafeFileSwapper::Step::WriteChunk || step == SafeFileSwapper::Step::WriteInPlace
                   ? ENOSPC
                   : 0;
    });
    LogCapture log;
    prefs.setAutosaveInterval(8);
    const bool saved = prefs.save();
    // The hook is reached through a static function and would affect later saves too, so it is
    // removed before the results are checked and the last save is tried.
    SafeFileSwapper::stepHook().reset();

    EXPECT_FALSE(saved);
    EXPECT_EQ(log.count(QStringLiteral("[settings] Preferences not saved to ") + mSettingsFile), 1);
    // The old content must survive byte for byte, which rules out truncating the file before the
    // new content is complete.
    EXPECT_EQ(readBytes(mSettingsFile), before);
    // No partly written file may remain beside it either.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("settings.json")});
    // The value that could not be saved stays in memory, so the next save() writes it without a
    // new assignment.
    EXPECT_EQ(prefs.autosaveInterval(), 8);
    // Once the disk has room again, the next save succeeds.
    EXPECT_TRUE(prefs.save());
    EXPECT_EQ(fileObject().value(QStringLiteral("autosave.interval")), QJsonValue(8));
}

TEST_F(PreferencesTest, ResetToDefaultsLeavesOnlyTheEnvelope)
{
    AppPreferences prefs;
    prefs.setFile(mSettingsFile);
    prefs.setTimecodeFPS(25);
    prefs.setTranscriptFont(QStringLiteral("Courier"));
    ASSERT_TRUE(prefs.save());
    // Attached after the first save, so that only the reset is recorded.
    listenTo(prefs);
    ASSERT_TRUE(prefs.resetToDefaults());
    // resetToDefaults() also writes the file, with no separate save() needed.
    EXPECT_EQ(fileObject(), (QJsonObject{{"__type__", "settings"}, {"__schema__", 30}}));
    EXPECT_EQ(prefs.timecodeFPS(), 30);
    // The windows re-read their preferences on the envelope's announcements.
    EXPECT_EQ(mRecorder.firstParams(), (QStringList{"__schema__", "__type__"}));
}

TEST_F(PreferencesTest, NumbersInTheFileDoNotFollowTheLocale)
{
    prefs_test::CommaDecimalLocale german;
    // Makes sure the comma locale is really in force; otherwise the test would pass without
    // testing anything.
    ASSERT_EQ(QLocale().toString(2.35), QStringLiteral("2,35"));
    {
        // The writing instance ends with this block, so the later one depends on the file alone.
        AppPreferences prefs;
        prefs.setFile(mSettingsFile);
        prefs.setMediaAspectRatio(VideoAspectRatio::all()[3]);
        prefs.setPrintMargins(PrintMargins::newPrintMargins(0.25, 0.5, 1.5, 1.75));
        ASSERT_TRUE(prefs.save());
    }
    const QByteArray bytes = readBytes(mSettingsFile);
    // 2.35 is the aspect ratio. The 1.25 checked next is worked out from the margins: 1.75 - 0.5
    // for the width and 1.5 - 0.25 for the height.
    EXPECT_TRUE(bytes.contains("2.35")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("1.25"));
    EXPECT_FALSE(bytes.contains("2,35"));
    AppPreferences back;
    back.setFile(mSettingsFile);
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.mediaAspectRatio().name(), QStringLiteral("2.35:1"));
    EXPECT_EQ(back.printMargins(), QRectF(0.5, 0.25, 1.25, 1.25));
}

TEST(PreferenceConversions, UnitsRatiosColoursServers)
{
    AppPreferences p;
    // Unit names ignore letter case, and an unknown or empty name counts as inches, unit 1.
    const struct
    {
        const char* stored;
        qint64 unit;
    } units[] = {{"in", 1}, {"cm", 2}, {"CM", 2}, {"Mm", 3}, {"pt", 1}, {"", 1}};
    for (const auto& u : units) {
        p.setString(AppPreferences::KeyPrintUnits, QString::fromLatin1(u.stored));
        EXPECT_EQ(p.printUnits(), u.unit) << u.stored;
    }
    // A unit number outside the known ones is stored as "in", so the setter does not write a name
    // that the reader lacks.
    p.setPrintUnits(7);
    EXPECT_EQ(p.getString(AppPreferences::KeyPrintUnits, {}), QStringLiteral("in"));
    p.setPrintUnits(2);
    EXPECT_EQ(p.getString(AppPreferences::KeyPrintUnits, {}), QStringLiteral("cm"));

    // A stored ratio is matched with some tolerance: 1.78 is about 0.002 away from 16/9 and 1.34
    // about 0.007 away from 4/3, so both match. 1.5 is about 0.17 away from 4/3 and falls back to
    // the media's own ratio, as does a negative number.
    const struct
    {
        double stored;
        const char* name;
    } ratios[] = {{1.78, "16:9"},
                  {1.5, "Use Media Ratio"},
                  {1.34, "4:3"},
                  {-0.005, "Use Media Ratio"},
                  {2.35, "2.35:1"}};
    for (const auto& r : ratios) {
        p.setDouble(AppPreferences::KeyMediaAspectRatio, r.stored);
        EXPECT_EQ(p.mediaAspectRatio().name(), QString::fromLatin1(r.name)) << r.stored;
    }

    // The setter keeps an unknown name as it is, and only the reader replaces it with blue. Code
    // that needs the raw text has to use getString.
    for (const char* name : {"purple", "", "blu"}) {
        p.setTimecodeColorName(QString::fromLatin1(name));
        EXPECT_EQ(p.timecodeColorName(), QStringLiteral("blue"));
        EXPECT_EQ(p.getString(AppPreferences::KeyTimecodeColorName, QStringLiteral("x")),
                  QString::fromLatin1(name));
    }
    // A known name is found regardless of letter case and returned in lower case.
    p.setTimecodeColorName(QStringLiteral("Red"));
    EXPECT_EQ(p.timecodeColorName(), QStringLiteral("red"));

    p.setString(AppPreferences::KeyDebugServer, QStringLiteral("Staging"));
    EXPECT_EQ(p.serverURL(), AppPreferences::StagingServer);
    EXPECT_TRUE(p.hasHiddenPreferences());
    // Only known names select a server. Other text, even a complete address, leads to the
    // production server and is not used as an address.
    p.setString(AppPreferences::KeyDebugServer, QStringLiteral("https://evil.example"));
    EXPECT_EQ(p.serverURL(), AppPreferences::ProductionServer);
    // Removing the key is what clears the hidden state; the unknown name above would still be
    // stored.
    p.removeKey(AppPreferences::KeyDebugServer);
    EXPECT_FALSE(p.hasHiddenPreferences());
    // A version equal to the program's own changes nothing and so does not count as hidden, while
    // the different one below does.
    p.setString(AppPreferences::KeyAppcastVersion, AppVersion::getDottedVersion());
    EXPECT_FALSE(p.hasHiddenPreferences());
    p.setString(AppPreferences::KeyAppcastVersion, QStringLiteral("2.9.0.1"));
    EXPECT_TRUE(p.hasHiddenPreferences());

    // The debug server key was removed above, so both feeds are on the production server; the
    // argument picks the beta or the regular file.
    EXPECT_TRUE(p.appcastURL(true).endsWith(QStringLiteral("/appcasts/verbexa2_beta.xml")));
    EXPECT_EQ(p.appcastURL(false),
              AppPreferences::ProductionServer + QStringLiteral("/appcasts/verbexa2.xml"));
    EXPECT_EQ(p.appcastURL(), p.appcastURL(AppVersion::isBeta()));
}

TEST(PreferenceConversions, TimecodeColourFollowsTheAppearance)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Palettes need a QGuiApplication, which the test program has to create. Without one the test
    // stops here.
    ASSERT_NE(app, nullptr);
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette saved = QGuiApplication::palette();
    AppPreferences p;
    // Purple is not a known colour name, so the first two colours expected below are the two
    // shades of the blue fallback.
    p.setTimecodeColorName(QStringLiteral("purple"));
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QGuiApplication::setPalette(light);
    EXPECT_EQ(p.timecodeColor(), QColor(0x00, 0x00, 0xB0));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    // Only the palette changes here, not the preference, so the shade has to be worked out on each
    // call from the window colour.
    QGuiApplication::setPalette(dark);
    EXPECT_EQ(p.timecodeColor(), QColor(0x8B, 0xA2, 0xFF));
    p.setTimecodeColorName(QStringLiteral("red"));
    EXPECT_EQ(p.timecodeColor(), QColor(0xF5, 0x48, 0x28));
    QGuiApplication::setPalette(saved);
}

TEST(PreferenceUpdateCheck, DueDates)
{
    AppPreferences p;
    // Taken once, so that all the checks below compare against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_TRUE(p.timeForAutoUpdateCheck(now)); // no date stored
    const QDate tomorrow = now.date().addDays(1);
    // Only the day is stored, so the check falls due at the start of tomorrow and not at 18:00.
    p.setAutoUpdateWhen(QDateTime(tomorrow, QTime(18, 0)));
    EXPECT_FALSE(p.timeForAutoUpdateCheck(now));
    // The last second of today is still too early; the next check, one second later, is due.
    EXPECT_FALSE(p.timeForAutoUpdateCheck(QDateTime(tomorrow, QTime(0, 0)).addSecs(-1)));
    EXPECT_TRUE(p.timeForAutoUpdateCheck(QDateTime(tomorrow, QTime(0, 0))));
    // Text that is no date counts as due, so a damaged entry cannot put off update checks for
    // good.
    p.setString(AppPreferences::KeyAutoUpdateWhen, QStringLiteral("soon"));
    EXPECT_TRUE(p.timeForAutoUpdateCheck(now));
    // The entry still reads "soon", which was due a moment ago, so the false result comes from the
    // switch alone.
    p.setAutoUpdateEnabled(false);
    EXPECT_FALSE(p.timeForAutoUpdateCheck(now));
}

TEST(PreferencesWithoutSettingsFolder, LiveInMemoryOnly)
{
    TempFolder home;
    // Declared after the folder, so it is destroyed first, while the folder still exists.
    const verbexa::test::PrivateHome privateHome(home, QString());
    // A plain file stands where the settings folder belongs.
    ASSERT_TRUE(writeBytes(home.file(QStringLiteral("Verbexa")), "not a folder"));
    LogCapture log;
    // The log capture is already running, because this call is the one that reports the missing
    // folder.
    const QString file = AppLocations::preferencesFile();
    EXPECT_TRUE(file.isEmpty());
    AppPreferences prefs;
    // The empty path is passed on as an ordinary start would do it, and from then on load() and
    // save() return false while assignments still work.
    prefs.setFile(file);
    EXPECT_FALSE(prefs.load());
    prefs.setAutosaveInterval(3);
    EXPECT_FALSE(prefs.save());
    EXPECT_EQ(prefs.autosaveInterval(), 3);
    // The file in the way belongs to the user and must come through the failed save unchanged.
    EXPECT_EQ(readBytes(home.file(QStringLiteral("Verbexa"))), QByteArray("not a folder"));
    EXPECT_TRUE(log.contains(QStringLiteral("[settings] Cannot create Verbexa settings folder.")));
}
