/*
 * Checks how version-2 preferences are read from their key=value text file, changed in memory,
 * written back and announced to listeners. Most tests write a small file, load it into a fresh
 * object and look at the typed getters, so the defaults, the number parsing and the escapes are
 * tested through the same path that real files take. An object is read-only until told otherwise,
 * and the tests that save first switch that off. The debug logging switch and the message
 * broadcaster are shared by the whole process, so the fixture resets them around each test.
 */
#include "PrefsTestSupport.h"
#include "TestSupport.h"

#include "core/Globals.h"
#include "core/MessageTypes.h"
#include "core/NilObjectException.h"
#include "core/ZDK_Debug.h"
#include "migration/VXPreferences.h"
#include "timecode/TimeCode.h"

#include <gtest/gtest.h>

using prefs_test::CommaDecimalLocale;
using verbexa::test::MessageRecorder;
using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// The fixture is opened where it lies and not from a copy, so a test that uses it must leave the
// object read-only.
const QString kFixture = QStringLiteral(VERBEXA_FIXTURES "/Verbexa Preferences");

class VXPreferencesTest : public ::testing::Test
{
protected:
    // Loading a file with logDebugMessages=1 switches logging on for the whole process, so the
    // switch is reset before and after each test to keep the tests independent of their order.
    void SetUp() override { ZDK_Debug::resetForTesting(); }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, while the broadcaster lives
        // on. Without this call the broadcaster would keep a pointer to a destroyed listener.
        Globals::broadcaster().removeListener(&mRecorder);
        ZDK_Debug::resetForTesting();
    }

    // Preferences read from a file holding the given content.
    void load(VXPreferences& prefs, const QByteArray& content)
    {
        // A fatal assertion inside a helper returns from the helper alone, so the calling test
        // would go on with preferences that were not loaded.
        ASSERT_TRUE(writeBytes(mFile, content));
        prefs.setFile(mFile);
        prefs.initialize();
    }

    void listenTo(const VXPreferences& prefs)
    {
        // The listener is tied to this sender and this message type, so messages from other
        // preferences objects are not counted.
        Globals::broadcaster().addTypeListener(&mRecorder, &prefs, MessageTypes::PrefsChanged);
    }

    TempFolder mTemp;
    // Initialised from mTemp, which therefore has to be declared before it.
    QString mFile = mTemp.file(QStringLiteral("Verbexa Preferences"));
    MessageRecorder mRecorder;
};

// Alpha is part of the text so that the tests can show that it is not stored.
QString rgb(const QColor& c)
{
    return QStringLiteral("%1,%2,%3,%4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

TEST_F(VXPreferencesTest, MissingOrEmptyFileGivesEveryDefaultAndWritesNothing)
{
    // A missing file and an empty one must give the same defaults. They differ in one point,
    // checked at the end: saving must not create the missing file.
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "empty file" : "missing file");
        TempFolder folder;
        const QString file = folder.file(QStringLiteral("prefs"));
        if (create) {
            ASSERT_TRUE(writeBytes(file, QByteArray()));
        }
        VXPreferences prefs;
        prefs.setFile(file);
        prefs.initialize();

        EXPECT_TRUE(prefs.getAutoSave());
        EXPECT_EQ(prefs.getAutoSaveInterval(), 10);
        EXPECT_TRUE(prefs.getAutoUpdate());
        EXPECT_FALSE(prefs.getBackgroundControl());
        EXPECT_TRUE(prefs.getColorizeTimeCodes());
        EXPECT_EQ(prefs.getDefaultAspectRatio().name(), QStringLiteral("Use Media Ratio"));
        EXPECT_EQ(prefs.getDefaultTimeCodeFPS(), 30);
        EXPECT_EQ(prefs.getDefaultWindowWidth(), 1024);
        EXPECT_EQ(prefs.getDefaultWindowHeight(), 800);
        EXPECT_TRUE(prefs.getFirstRun());
        EXPECT_FALSE(prefs.getIncludeSourceName());
        EXPECT_EQ(prefs.getInputMapping(), QString());
        EXPECT_FALSE(prefs.getLogDebugMessages());
        EXPECT_TRUE(prefs.getNewDocumentPrompt());
        EXPECT_FALSE(prefs.getOmitFrames());
        EXPECT_TRUE(prefs.getPitchLock());
        EXPECT_EQ(prefs.getPreferredMediaPlayer(), QStringLiteral("quicktime"));
        EXPECT_EQ(prefs.getPrintFont(), QStringLiteral("Geneva"));
        EXPECT_EQ(prefs.getPrintFontSize(), 12);
        // The margins come back in the order top, left, bottom, right, here and in the other
        // tests.
        double t = 0, l = 0, b = 0, r = 0;
        prefs.getPrintMargins(t, l, b, r);
        EXPECT_EQ(QList<double>({t, l, b, r}), QList<double>({1, 1, 1, 1}));
        EXPECT_EQ(prefs.getPrintUnits(), 1);
        EXPECT_EQ(prefs.getRewindStep(), 2.0);
        EXPECT_TRUE(prefs.getStartupShortcuts());
        EXPECT_TRUE(prefs.getStartupSnippets());
        EXPECT_TRUE(prefs.getStartupTips());
        EXPECT_EQ(prefs.getTextFont(), QStringLiteral("Helvetica"));
        EXPECT_EQ(prefs.getTextFontSize(), 12);
        EXPECT_EQ(rgb(prefs.getTimeCodeColor()), QStringLiteral("0,0,255,255"));
        EXPECT_EQ(prefs.getTimeFormat(), QStringLiteral("[x]"));
        EXPECT_FALSE(prefs.getUnbracketedTimeCodes());
        EXPECT_EQ(prefs.getUpdateRate(), 50);
        EXPECT_EQ(prefs.getWindowPosition(QStringLiteral("Main")), QString());
        EXPECT_FALSE(ZDK_Debug::debugLoggingActive());

        // The defaults come from the getters and are not put into the dictionary, so reading them
        // leaves the object clean.
        EXPECT_TRUE(prefs.getDictionary().isEmpty());
        EXPECT_FALSE(prefs.isDirty());
        // Saving succeeds although the object is read-only, because there is no change to write.
        EXPECT_TRUE(prefs.save());
        EXPECT_EQ(QFileInfo::exists(file), create);
        EXPECT_EQ(readBytes(file), QByteArray());
    }
}

TEST_F(VXPreferencesTest, NoFileIsACallerError)
{
    VXPreferences prefs;
    // The file name has to be set before initialize(); without it the call throws instead of
    // falling back to defaults.
    EXPECT_THROW(prefs.initialize(), NilObjectException);
}

TEST_F(VXPreferencesTest, ReadsEveryKeyOfAVersion2FileWithoutChangingIt)
{
    const QByteArray before = readBytes(kFixture);
    // Guards the comparison at the end: if the fixture could not be read, two empty byte arrays
    // would be equal and prove nothing.
    ASSERT_FALSE(before.isEmpty());
    VXPreferences prefs;
    prefs.setFile(kFixture);
    prefs.initialize();

    EXPECT_FALSE(prefs.getAutoSave());
    EXPECT_EQ(prefs.getAutoSaveInterval(), 25);
    EXPECT_FALSE(prefs.getAutoUpdate()); // stored 2: only 1 is true
    EXPECT_TRUE(prefs.getColorizeTimeCodes());
    EXPECT_EQ(rgb(prefs.getTimeCodeColor()), QStringLiteral("250,10,20,255"));
    EXPECT_EQ(prefs.getDefaultWindowWidth(), 1280);
    EXPECT_EQ(prefs.getDefaultWindowHeight(), 720); // 720.9 truncated
    EXPECT_EQ(prefs.getDefaultAspectRatio().name(), QStringLiteral("16:9"));
    EXPECT_EQ(prefs.getDefaultTimeCodeFPS(), -29);
    EXPECT_FALSE(prefs.getFirstRun());
    EXPECT_TRUE(prefs.getIncludeSourceName());
    EXPECT_TRUE(prefs.getOmitFrames());
    EXPECT_TRUE(prefs.getUnbracketedTimeCodes());
    EXPECT_EQ(prefs.getTimeFormat(), QStringLiteral("time=[x]"));
    EXPECT_EQ(prefs.getTextFont(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(prefs.getTextFontSize(), 14);
    double t = 0, l = 0, b = 0, r = 0;
    prefs.getPrintMargins(t, l, b, r);
    EXPECT_EQ(QList<double>({t, l, b, r}), QList<double>({0.75, 0.5, 1.25, 2})); // "0,5": decimal comma
    EXPECT_EQ(prefs.getPrintUnits(), 7);
    // The text is kept as stored, with its percent escapes, its mixed line endings, its blank line
    // and the second entry for -11. Sorting the buttons and dropping the duplicate happen later,
    // when the migration turns this text into device mappings.
    EXPECT_EQ(prefs.getInputMapping(), QStringLiteral("-11\tPedal%20Box\tButton%202\tButton%201\r\n\r\n"
                                                      "-12\tPedal%20Box\tButton%203\n"
                                                      "-11\tOther%20Pad\tTrigger"));
    EXPECT_TRUE(prefs.getLogDebugMessages());
    EXPECT_FALSE(prefs.getNewDocumentPrompt());
    EXPECT_FALSE(prefs.getPitchLock());
    EXPECT_EQ(prefs.getPreferredMediaPlayer(), QStringLiteral("vlc"));
    EXPECT_EQ(prefs.getPrintFont(), QStringLiteral("Times"));
    EXPECT_EQ(prefs.getPrintFontSize(), 9);
    EXPECT_EQ(prefs.getRewindStep(), 3.5);
    EXPECT_FALSE(prefs.getStartupShortcuts());
    EXPECT_FALSE(prefs.getStartupSnippets());
    EXPECT_TRUE(prefs.getStartupTips());
    EXPECT_EQ(prefs.getUpdateRate(), 150); // only the setter bounds it
    EXPECT_EQ(prefs.getWindowPosition(QStringLiteral("Window\\Main")), QStringLiteral("100,80,1024,800"));
    // The older and the newer shortcut set are stored under separate keys, and reading one does
    // not hide the other. The migration chooses between them.
    EXPECT_EQ(prefs.get(VXPreferences::KeyShortcuts).toString(), QStringLiteral("Old Play=1"));
    EXPECT_EQ(prefs.get(VXPreferences::KeyShortcutsV2).toString(),
              QStringLiteral("Play Pause=1\nInsert Time=6\n"));

    // "logDebugMessages" = 1 switches debug logging on.
    EXPECT_TRUE(ZDK_Debug::debugLoggingActive());

    // Setters change only memory: the version-2 file is read-only.
    prefs.setTextFont(QStringLiteral("Courier"));
    EXPECT_TRUE(prefs.isDirty());
    // A refused save returns false and leaves the object dirty, so the change is still known to be
    // unsaved.
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(prefs.isDirty());
    EXPECT_EQ(readBytes(kFixture), before);
}

TEST_F(VXPreferencesTest, DebugLoggingIsNeverSwitchedOff)
{
    // Logging may have been switched on elsewhere before the file is read. A stored 0 must leave
    // it on, so the key can turn logging on but not off.
    ZDK_Debug::setDebugLoggingActive(true);
    VXPreferences prefs;
    load(prefs, "logDebugMessages=0\n");
    EXPECT_TRUE(ZDK_Debug::debugLoggingActive());
}

// Two readers are compared on the same stored text. The integer form is true for the number 1
// alone, while the boolean form also takes 2, True and true.
TEST_F(VXPreferencesTest, BooleansInIntegerAndBooleanForm)
{
    struct Case
    {
        const char* stored; // nullptr: key absent
        bool integerForm;   // "autoSave" (default true) and "omitFrames" (default false)
        bool autoSave;
        bool omitFrames;
        bool unbracketed;
    };
    // Take 2: autoSave and omitFrames read it as false, allowUnbracketedTimeCodes as true. An
    // absent key gives the default, but a key that is present and unreadable gives false, so
    // autoSave is true when absent and false for an empty value or yes.
    const Case cases[] = {
        {nullptr, false, true, false, false},  {"1", false, true, true, true},
        {"0", false, false, false, false},     {"2", false, false, false, true},
        {"True", false, false, false, true},   {"true", false, false, false, true},
        {"False", false, false, false, false}, {"1.0", false, true, true, true},
        {"", false, false, false, false},      {"yes", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored == nullptr ? "absent" : c.stored);
        QByteArray content;
        // For the absent case the content stays empty, so the loaded file has no keys at all.
        if (c.stored != nullptr) {
            for (const char* key : {"autoSave", "omitFrames", "allowUnbracketedTimeCodes"})
                content += QByteArray(key) + "=" + c.stored + "\n";
        }
        VXPreferences prefs;
        load(prefs, content);
        EXPECT_EQ(prefs.getAutoSave(), c.autoSave);
        EXPECT_EQ(prefs.getOmitFrames(), c.omitFrames);
        EXPECT_EQ(prefs.getUnbracketedTimeCodes(), c.unbracketed);
    }
}

// The stored number is matched against the known ratios with a tolerance of 0.01. 1.78 is about
// 0.002 away from 16:9 and matches, while 1.7677 is about 0.0101 away and falls back to the media
// ratio, as do 1.5 and text that is no number.
TEST_F(VXPreferencesTest, AspectRatioIsTheFirstChoiceWithinOneHundredth)
{
    const struct
    {
        const char* stored;
        const char* name;
    } cases[] = {
        {"1.78", "16:9"},
        {"1.5", "Use Media Ratio"},
        {"2.345", "2.35:1"},
        {"1.3333", "4:3"},
        {"0", "Use Media Ratio"},
        {"1,78", "16:9"},
        {"wide", "Use Media Ratio"},
        {"1.7677", "Use Media Ratio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        VXPreferences prefs;
        load(prefs, QByteArray("defaultAspectRatio=") + c.stored + "\n");
        EXPECT_EQ(prefs.getDefaultAspectRatio().name(), QString::fromUtf8(c.name));
    }
}

// Missing or unreadable fields count as 0, fractions are cut off, values are held within 0 to 255,
// and a fourth field is ignored. So 300,-5,12.9 becomes 255,0,12 with full alpha. An empty value
// gives black, whereas an absent key gives the default blue.
TEST_F(VXPreferencesTest, TimeCodeColourFromItsTextFields)
{
    const struct
    {
        const char* stored;
        const char* rgba;
    } cases[] = {
        {"255,128,0", "255,128,0,255"},
        {"255", "255,0,0,255"},
        {"255,0", "255,0,0,255"},
        {"", "0,0,0,255"},
        {"a,b,c", "0,0,0,255"},
        {"300,-5,12.9", "255,0,12,255"},
        {" 10, 20,30,99", "10,20,30,255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        VXPreferences prefs;
        load(prefs, QByteArray("timeCodeColor=") + c.stored + "\n");
        EXPECT_EQ(rgb(prefs.getTimeCodeColor()), QString::fromUtf8(c.rgba));
    }
}

// The interval has a lower bound of 1 and no upper bound among these cases, while the rate is held
// within 0 to 100. Setting 150 therefore keeps the interval at 150 but brings the rate down to
// 100. The preferences have no file here, since setters and getters work in memory.
TEST_F(VXPreferencesTest, SettersBoundTheirValues)
{
    VXPreferences prefs;
    const struct
    {
        qint64 set;
        qint64 interval;
        qint64 rate;
    } cases[] = {{0, 1, 0}, {-5, 1, 0}, {1, 1, 1}, {42, 42, 42}, {150, 150, 100}, {-3, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        prefs.setAutoSaveInterval(c.set);
        prefs.setUpdateRate(c.set);
        EXPECT_EQ(prefs.getAutoSaveInterval(), c.interval);
        EXPECT_EQ(prefs.getUpdateRate(), c.rate);
    }
}

TEST_F(VXPreferencesTest, WritableFileHoldsTheStoredFormsAndReadsBackTheSame)
{
    CommaDecimalLocale comma; // numbers must not follow the locale
    {
        VXPreferences prefs;
        // Needed for save() to write, because a fresh object is read-only.
        prefs.setReadOnly(false);
        prefs.setFile(mFile);
        prefs.initialize();
        // Listening starts after loading, so the single message counted below belongs to the
        // setters and the save. Nine changes before one save are announced once.
        listenTo(prefs);
        prefs.setUnbracketedTimeCodes(true);
        prefs.setFirstRun(false);
        // The order is top, left, bottom, right, so 1.25 must turn up as printLeft and -2 as
        // printBottom.
        prefs.setPrintMargins(0.5, 1.25, -2, 3);
        prefs.setRewindStep(1.5);
        prefs.setDefaultAspectRatio(VideoAspectRatio::all().at(2));
        // The alpha of 4 is there to be lost: the file holds three numbers, and the colour reads
        // back with alpha 255.
        prefs.setTimeCodeColor(QColor(1, 2, 3, 4));
        prefs.setWindowPosition(QStringLiteral("Main"), QRect(100, 80, 1024, 800));
        // This text holds the three characters that need escaping. The equals sign is written as
        // \e, the backslash as \/ and the line break as \n, so the value fits on one line and its
        // key still ends at the first equals sign.
        prefs.setTimeFormat(QStringLiteral("a=b\\c\nd"));
        prefs.setDefaultTimeCodeFPS(-29);
        ASSERT_TRUE(prefs.save());
        EXPECT_FALSE(prefs.isDirty());
        ASSERT_EQ(mRecorder.messages.size(), 1u);
        EXPECT_EQ(mRecorder.messages[0]->getType(), QStringLiteral("prefs.changed"));
        EXPECT_EQ(mRecorder.messages[0]->countParams(), 0);
        EXPECT_TRUE(mRecorder.messages[0]->getSender() == ZDK_Sender(&prefs));

        const QByteArray written = readBytes(mFile);
        // The stored forms differ by key: one flag is written as True, another as 0. The ratio is
        // written with six significant digits, 1.77778, which is close enough to 16:9 to be
        // recognised again within the tolerance of 0.01.
        for (const char* line : {"allowUnbracketedTimeCodes=True\n", "firstRun=0\n", "printTop=0.5\n",
                                 "printLeft=1.25\n", "printBottom=-2\n", "printRight=3\n", "rewindStep=1.5\n",
                                 "defaultAspectRatio=1.77778\n", "timeCodeColor=1,2,3\n",
                                 "Main=100,80,1024,800\n", "timeFormat=a\\eb\\/c\\nd\n", "defaultFPS=-29\n"})
            EXPECT_TRUE(written.contains(line)) << line << " in " << written.constData();

        // Setting what is stored leaves the preferences clean: no write, no message.
        prefs.setUnbracketedTimeCodes(true);
        prefs.setPrintMargins(0.5, 1.25, -2, 3);
        EXPECT_FALSE(prefs.isDirty());
        EXPECT_TRUE(prefs.save());
        EXPECT_EQ(mRecorder.messages.size(), 1u);
    }
    // A second object reads the file from scratch, so these values can come from the written text
    // alone and not from the memory of the first.
    VXPreferences again;
    again.setFile(mFile);
    again.initialize();
    EXPECT_TRUE(again.getUnbracketedTimeCodes());
    EXPECT_FALSE(again.getFirstRun());
    double t = 0, l = 0, b = 0, r = 0;
    again.getPrintMargins(t, l, b, r);
    EXPECT_EQ(QList<double>({t, l, b, r}), QList<double>({0.5, 1.25, -2, 3}));
    EXPECT_EQ(again.getRewindStep(), 1.5);
    EXPECT_EQ(again.getDefaultAspectRatio().name(), QStringLiteral("16:9"));
    EXPECT_EQ(rgb(again.getTimeCodeColor()), QStringLiteral("1,2,3,255"));
    EXPECT_EQ(again.getWindowPosition(QStringLiteral("Main")), QStringLiteral("100,80,1024,800"));
    EXPECT_EQ(again.getTimeFormat(), QStringLiteral("a=b\\c\nd"));
    // Values read back and set again are no change.
    again.setRewindStep(1.5);
    again.setFirstRun(false);
    again.setDefaultTimeCodeFPS(-29);
    EXPECT_FALSE(again.isDirty());
}

TEST_F(VXPreferencesTest, SaveWithoutChangesNeitherWritesNorAnnounces)
{
    VXPreferences prefs;
    prefs.setReadOnly(false);
    // The file is first written with one key and then replaced behind the object's back, so that a
    // write by either save call would be visible.
    load(prefs, "textFont=Times\n");
    listenTo(prefs);
    ASSERT_TRUE(writeBytes(mFile, "marker=1\n")); // would be replaced by a write
    EXPECT_TRUE(prefs.save());
    EXPECT_TRUE(prefs.saveShortcuts());
    EXPECT_EQ(readBytes(mFile), QByteArray("marker=1\n"));
    EXPECT_TRUE(mRecorder.messages.empty());

    // Announcing directly does not depend on there being a change, so the clean object still sends
    // its message.
    prefs.notifyListeners();
    EXPECT_EQ(mRecorder.messages.size(), 1u);
}

// Without a stored date the check is not due yet, and a date one week ahead is set: 28 January
// becomes 4 February at the same time of day. That makes the object dirty, but nothing is written
// until someone saves, even when the object is writable.
TEST_F(VXPreferencesTest, VersionCheckKeepsItsDateInMemoryOnly)
{
    const QDateTime now(QDate(2026, 1, 28), QTime(10, 30, 15), Qt::LocalTime);
    const double nowSeconds = VXPreferences::secondsSince1904(now);
    // One day and one second after the start of 1904 is 86400 + 1 seconds.
    EXPECT_EQ(VXPreferences::secondsSince1904(QDateTime(QDate(1904, 1, 2), QTime(0, 0, 1), Qt::LocalTime)),
              86401.0);

    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        VXPreferences prefs;
        prefs.setReadOnly(readOnly);
        load(prefs, "textFont=Times\n");
        EXPECT_FALSE(prefs.needVersionCheck(now));
        EXPECT_TRUE(prefs.isDirty());
        const double stored = VXPreferences::toDouble(prefs.get(VXPreferences::KeyNextVersionCheck));
        EXPECT_EQ(stored, VXPreferences::secondsSince1904(QDateTime(QDate(2026, 2, 4), QTime(10, 30, 15))));
        EXPECT_EQ(readBytes(mFile), QByteArray("textFont=Times\n"));
    }

    // Offsets in seconds from now. A check is due when the stored moment has passed, so one second
    // ago is due and exactly now is not.
    const struct
    {
        double offset;
        bool due;
    } cases[] = {{-1, true}, {0, false}, {1, false}, {-86400 * 30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        VXPreferences prefs;
        // Written without an exponent. The number has ten digits, and the default six significant
        // digits would round away the offset of one second that the cases depend on.
        load(prefs, "nextVersionCheck=" + QByteArray::number(nowSeconds + c.offset, 'f', 0) + "\n");
        EXPECT_EQ(prefs.needVersionCheck(now), c.due);
        // A stored date is left as it is, even when the check is due; moving it on is not part of
        // this call.
        EXPECT_FALSE(prefs.isDirty());
    }
}

// The first x in either case is replaced, and a later one stays as text. A template without x
// comes back unchanged, so the time does not appear at all. A negative rate puts a semicolon
// before the frames, and omitting the frames drops the separator with them.
TEST_F(VXPreferencesTest, FormatTimeReplacesTheFirstXOfTheTemplate)
{
    const struct
    {
        const char* format;
        qint64 rate;
        bool omit;
        const char* expected;
    } cases[] = {
        {"Time x of x", 30, false, "Time 00:00:05.10 of x"},
        {"[X]", 30, false, "[00:00:05.10]"},
        {"{x}", 30, true, "{00:00:05}"},
        {"no time", 30, false, "no time"},
        {"<x>", -29, false, "<00:00:05;10>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TimeCode time;
        time.setFields(c.rate, 0, 0, 5, 10, false);
        VXPreferences prefs;
        prefs.setTimeFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(prefs.formatTimeDEPRECATED(&time, c.rate, false, c.omit), QString::fromUtf8(c.expected));
    }
    VXPreferences prefs;
    // Without a time the result is empty, not the bare template.
    EXPECT_EQ(prefs.formatTimeDEPRECATED(nullptr, 30, false, false), QString());
    TimeCode time;
    time.setFields(30, 0, 0, 5, 10, false);
    time.setSource(QStringLiteral("reel"));
    // The source name goes in front of the time inside the template, so the default [x] encloses
    // both.
    EXPECT_EQ(prefs.formatTimeDEPRECATED(&time, 30, true, false), QStringLiteral("[reel 00:00:05.10]"));
}

// The settings are listed by key in sorted order with their escapes resolved, and the stored
// shortcut text is left out of them. A source that was not set is reported as not available, while
// one that returns an empty text leaves its section blank.
TEST_F(VXPreferencesTest, ReportListsSettingsThenTheThreeSources)
{
    VXPreferences empty;
    EXPECT_EQ(empty.toReportableString(), QStringLiteral("--- Settings ---\n\n\n"
                                                         "--- Shortcuts ---\n(not available)\n\n\n"
                                                         "--- Input Mappings ---\n(not available)\n\n\n"
                                                         "--- Input Device Elements ---\n(not available)"));

    VXPreferences prefs;
    load(prefs, "b=2\nShortcuts_V2=secret\na=x\\ey\n");
    prefs.setUnbracketedTimeCodes(true);
    prefs.setReportSources({[] { return QStringLiteral("Play: F1\nStop: F2"); },
                            [] { return QStringLiteral("-11\tPedal"); }, [] { return QString(); }});
    EXPECT_EQ(prefs.toReportableString(), QStringLiteral("--- Settings ---\n"
                                                         "a=x=y\n"
                                                         "allowUnbracketedTimeCodes=True\n"
                                                         "b=2\n\n\n"
                                                         "--- Shortcuts ---\nPlay: F1\nStop: F2\n\n\n"
                                                         "--- Input Mappings ---\n-11\tPedal\n\n\n"
                                                         "--- Input Device Elements ---\n"));
}

// A number is read from the start of the text as far as it goes, with a point or one comma as the
// decimal sign. So 2,5 gives 2.5 and -0.5x gives -0.5, but 1,2,3 gives 1. The comma locale is
// active during loading and reading to show that it has no influence.
TEST_F(VXPreferencesTest, NumbersReadTheSameInEveryLocale)
{
    CommaDecimalLocale comma;
    VXPreferences prefs;
    load(prefs, "rewindStep=0.25\nprintTop=2,5\nprintLeft=1e1\nprintBottom=-0.5x\nprintRight=1,2,3\n"
                "textSize=13.7\ndefaultAspectRatio=2.35\n");
    EXPECT_EQ(prefs.getRewindStep(), 0.25);
    double t = 0, l = 0, b = 0, r = 0;
    prefs.getPrintMargins(t, l, b, r);
    EXPECT_EQ(QList<double>({t, l, b, r}), QList<double>({2.5, 10, -0.5, 1}));
    EXPECT_EQ(prefs.getTextFontSize(), 13);
    EXPECT_EQ(prefs.getDefaultAspectRatio().name(), QStringLiteral("2.35:1"));
}

} // namespace
