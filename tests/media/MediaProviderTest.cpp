/*
 * Exercises the behaviour that providers inherit from MediaProvider: load state, time conversion,
 * attributes, Broadcast WAV data, the imprecise timing warning and logging. Most tests build a
 * FakeProvider on a hand-stepped clock, call it, and then compare the event codes, recorded calls
 * or attributes it leaves behind. Warnings go to a scripted responder that has to be installed
 * before the check that may raise one. Logger and TMPDIR are shared by the whole process, so the
 * tests that change them put them back before they end.
 */
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "WavBuilderSupport.h"

#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "media/ImpreciseTiming.h"
#include "media/RemoteCommandIds.h"
#include "media/UndefinedProvider.h"

#include <QDir>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;

namespace {

// Gives the expected codes a vector type inside EXPECT_EQ. The call's parentheses also keep the
// commas of the list from being taken as separators of macro arguments.
std::vector<qint64> codes(std::initializer_list<qint64> list)
{
    return std::vector<qint64>(list);
}

} // namespace

// Assigning a load state derives the attributes and announces a load change even when the value
// stays the same. The loaded event follows only when the state turns to ready, so a second
// progress check on a ready provider sends the load change alone.
TEST(MediaProviderTest, LoadStateAnnouncesEveryAssignmentAndLoadedOnlyOnChangeToReady)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    EventRecorder events(provider);
    EXPECT_EQ(provider.loadState(), MediaProvider::LoadStateLoading);
    EXPECT_EQ(provider.attributeDerivations, 0);

    provider.setLoadState(MediaProvider::LoadStateLoading);
    provider.setLoadState(MediaProvider::LoadStateLoading);
    EXPECT_EQ(events.codes,
              codes({MediaProvider::ProviderEventLoadChanged, MediaProvider::ProviderEventLoadChanged}));
    // One derivation for each of the two assignments. The recorder reads the provider's state
    // after each announcement, and that reading must not derive the attributes again.
    EXPECT_EQ(provider.attributeDerivations, 2);

    events.codes.clear();
    provider.checkLoadProgress();
    EXPECT_EQ(provider.loadState(), MediaProvider::LoadStateReady);
    EXPECT_EQ(events.codes,
              codes({MediaProvider::ProviderEventLoadChanged, MediaProvider::ProviderEventLoaded}));
    EXPECT_EQ(provider.attrs().provider, "Fake");

    events.codes.clear();
    provider.checkLoadProgress();
    EXPECT_EQ(events.codes, codes({MediaProvider::ProviderEventLoadChanged}));
    // Two direct assignments and two progress checks make four derivations, so the check on an
    // already ready provider derives them too.
    EXPECT_EQ(provider.attributeDerivations, 4);

    events.codes.clear();
    // A new display message travels as a load change, so a listener needs no separate code for it.
    provider.setDisplayMessage(QStringLiteral("Hello"));
    EXPECT_EQ(provider.getDisplayMessage(), "Hello");
    EXPECT_EQ(events.codes, codes({MediaProvider::ProviderEventLoadChanged}));
}

TEST(MediaProviderTest, StatusIsEmptyWhileReady)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    provider.setLoadMessageForTest(QStringLiteral("Loading movie..."));
    EXPECT_EQ(provider.getStatus(), "Loading movie...");
    provider.checkLoadProgress();
    // Being ready hides the load message from the status but does not erase it: getLoadMessage
    // still returns the text.
    EXPECT_EQ(provider.getStatus(), QString());
    EXPECT_EQ(provider.getLoadMessage(), "Loading movie...");
}

TEST(MediaProviderTest, BaseTimesAreAnHourFromZero)
{
    FakeCanvas canvas;
    // A null reference is accepted here; the provider makes an undefined one of its own, which the
    // last two checks read.
    UndefinedProvider provider(nullptr, &canvas);
    struct Row
    {
        TimeCode time;
        qint64 units;
        qint64 base;
    };
    // In base 600 an hour is 3600 * 600 = 2,160,000 units. With no start offset the adjusted times
    // equal the raw ones.
    const Row rows[] = {
        {provider.rawStartTime(), 0, 600},        {provider.rawCurrentTime(), 0, 600},
        {provider.rawEndTime(), 2'160'000, 600},  {provider.adjustedStartTime(), 0, 600},
        {provider.adjustedCurrentTime(), 0, 600}, {provider.adjustedEndTime(), 2'160'000, 600},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.time.units(), row.units);
        EXPECT_EQ(row.time.base(), row.base);
    }
    ASSERT_NE(provider.getMedia(), nullptr);
    EXPECT_TRUE(provider.getMedia()->isType(MediaReference::TypeUndefined));
}

TEST(MediaProviderTest, StartOffsetConvertsIntoTheRawBase)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    struct Row
    {
        TimeCode offset;
        TimeCode raw;
        qint64 units;
        qint64 base;
    };
    // The sum is kept in the raw time's base. In the first row 9000/6000 is 1.5 s, which becomes 1
    // whole unit in base 1, and 1 + 1 gives 2. A raw time of zero instead returns the offset in
    // its own base, so the half second survives. In the third row 10 s becomes 6000 units of base
    // 600, and 6000 + 1200 gives 7200.
    const Row rows[] = {
        {TimeCode(9000, 6000), TimeCode(1, 1), 2, 1},
        {TimeCode(9000, 6000), TimeCode(0, 1), 9000, 6000},
        {TimeCode(60000, 6000), TimeCode(1200, 600), 7200, 600},
    };
    for (const Row& row : rows) {
        provider.setStartOffset(row.offset);
        provider.setRawNow(row.raw);
        const TimeCode adjusted = provider.adjustedCurrentTime();
        EXPECT_EQ(adjusted.units(), row.units);
        EXPECT_EQ(adjusted.base(), row.base);
        EXPECT_EQ(provider.rawCurrentTime().units(), row.raw.units()) << "the raw time is not changed";
    }

    provider.setStartOffset(TimeCode(60000, 6000));
    // The offset is taken off again before the seek: 7200/600 is 12 s, less the 10 s offset leaves
    // 2 s, the figure the fake provider records.
    provider.setAdjustedCurrentTime(TimeCode(7200, 600));
    ASSERT_FALSE(provider.calls.isEmpty());
    EXPECT_EQ(provider.calls.last(), "seek 2");
    const TimeCode raw = provider.adjustedToRawTime(TimeCode(7200, 600));
    EXPECT_EQ(raw.units(), 1200);
    EXPECT_EQ(raw.base(), 600);
}

// A typed time that lies before the media's start is tried one day later, and that reading is used
// only if it falls within the media. Otherwise the time stays as it was typed.
TEST(MediaProviderTest, ATimeOfDayBeforeATimelineThatRunsPastMidnightNamesTheNextDay)
{
    // The same label means a different instant at each rate, so parsing here and printing in the
    // check below both use the row's own rate.
    const auto at = [](const char* text, qint64 rate) {
        TimeCode time;
        time.setTime(QString::fromLatin1(text), rate);
        return time;
    };
    struct Row
    {
        qint64 rate;
        const char* start;
        const char* end;
        const char* time;
        const char* named; // at the rate
    };
    // The ends are inclusive: at 25 frames a second 00:00:20.00 becomes 24:00:20.00, exactly the
    // end, while one frame more stays as written. The frame numbers 23 and 59 are the last of
    // their second, so a day length wrong by a single frame would change the printed label.
    const Row rows[] = {
        // The picture's timecode runs on from 23:59:59;29 to 00:00:00;00.
        {TimeCode::kRate2997Drop, "23:59:50;00", "24:00:20;00", "00:00:05;00", "24:00:05;00"},
        {TimeCode::kRate2997Drop, "23:59:50;00", "24:00:20;00", "00:00:00;00", "24:00:00;00"},
        {TimeCode::kRate2997Drop, "23:59:50;00", "24:00:20;00", "23:59:55;00", "23:59:55;00"},
        {TimeCode::kRate2997Drop, "23:59:50;00", "24:00:20;00", "24:00:05;00", "24:00:05;00"},
        // A day of labels at 29.97 non-drop lasts 86,486.4 s, at 23.976 and 59.94 likewise.
        {TimeCode::kRate2997, "23:59:50.00", "24:00:20.00", "00:00:05.00", "24:00:05.00"},
        {TimeCode::kRate23976, "23:59:50.00", "24:00:20.00", "00:00:19.23", "24:00:19.23"},
        {TimeCode::kRate5994, "23:59:50.00", "24:00:20.00", "00:00:01.59", "24:00:01.59"},
        {TimeCode::kRate25, "23:59:50.00", "24:00:20.00", "00:00:20.00", "24:00:20.00"},
        // Past the media's end on the next day too, or before a start that is no day's end: as
        // written, and the seek stops at the media's first or last frame.
        {TimeCode::kRate25, "23:59:50.00", "24:00:20.00", "00:00:20.01", "00:00:20.01"},
        {TimeCode::kRate25, "01:00:00.00", "01:10:00.00", "00:30:00.00", "00:30:00.00"},
        {TimeCode::kRate25, "00:00:00.00", "00:10:00.00", "-00:00:01.00", "-00:00:01.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.time) + " from " + row.start);
        const TimeCode named = MediaProvider::timeOnMediaDays(at(row.time, row.rate), at(row.start, row.rate),
                                                              at(row.end, row.rate), row.rate);
        EXPECT_EQ(named.toString(row.rate).toStdString(), row.named);
    }

    // A provider seeks there.
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    provider.updateFrameRate(TimeCode::kRate25);
    // With the fake medium's default length of 60 s, this offset puts the media from 23:59:50 to
    // 24:00:50, so five seconds past midnight lies inside it.
    provider.setStartOffset(at("23:59:50.00", TimeCode::kRate25));
    provider.setAdjustedCurrentTime(at("00:00:05.00", TimeCode::kRate25));
    ASSERT_FALSE(provider.calls.isEmpty());
    // From 23:59:50 to 24:00:05 is 15 s. Without the move to the next day the raw target would be
    // 5 - 86390, far below zero.
    EXPECT_EQ(provider.calls.last(), "seek 15");
}

TEST(MediaProviderTest, AttributesRecordReplacedLeavesOldReferenceUnchanged)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    // A fresh record claims precise timing but no ability to play, so a provider has to state its
    // abilities in updateAttributes and has to clear the timing flag itself when its media is
    // imprecise.
    const MediaAttributes defaults;
    EXPECT_EQ(defaults.provider, MediaProvider::UNKNOWN_PROVIDER());
    EXPECT_FALSE(defaults.canPlay);
    EXPECT_TRUE(defaults.hasPreciseTiming);
    EXPECT_EQ(defaults.fastPlayRate, 3.0);
    EXPECT_EQ(defaults.stepSize, 1.0);
    EXPECT_EQ(defaults.embeddedFrameRate, -1);
    EXPECT_EQ(defaults.audioFormat, "Unknown");
    EXPECT_EQ(defaults.videoFormat, "Unknown");
    EXPECT_TRUE(defaults.extraAttributes.isEmpty());
    EXPECT_FALSE(defaults.embeddedStartTime.has_value());

    provider.checkLoadProgress();
    // Holds on to the record across the reset. Replacing must put a new record in place instead of
    // clearing this one, or a reader with the old pointer would see its values change.
    const auto before = provider.attrsRecord();
    provider.replaceAttributes();
    EXPECT_EQ(before->provider, "Fake");
    EXPECT_EQ(provider.attrs().provider, MediaProvider::UNKNOWN_PROVIDER());
}

TEST(MediaProviderTest, IconsOfATypeComeFromTheNameWithoutAnyFile)
{
    TempFolder folder;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // On Unix Qt takes its temporary directory from TMPDIR, so a helper file written while looking
    // up an icon would land in this empty folder.
    qputenv("TMPDIR", folder.path().toLocal8Bit());
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    // The inputs cover an upper-case extension, none at all, a path with parent steps, a query
    // after the extension, and an empty string.
    for (const char* url : {"https://example.org/a.MOV", "no extension", "https://x/../../etc/passwd.x/y",
                            "https://example.org/clip.mp4?x=1", ""}) {
        provider.iconFromExtension(QString::fromLatin1(url));
    }
    qputenv("TMPDIR", oldTemp);
    // Hidden entries are listed as well, since a temporary file with a leading dot would otherwise
    // go unnoticed.
    EXPECT_TRUE(
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The warning is tied to the media source and not to the provider. Fake providers start with the
// same URL, so first and second count as one source, and three checks on them show one warning.
TEST(MediaProviderTest, ImpreciseTimingWarnsOncePerSource)
{
    int shown = 0;
    QString message;
    auto alerts = std::make_shared<ScriptedDialogResponder>();
    alerts->setHandler([&](const DialogRequest& alert) {
        ++shown;
        message = alert.message;
        EXPECT_EQ(alert.icon, DialogRequest::Icon::Caution);
        EXPECT_TRUE(alert.explanation.contains(QStringLiteral("\n\n")));
        return DialogAnswer::pressed(DialogAnswer::Button::Action);
    });
    DialogResponder::install(alerts);
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider first(clock);
    FakeProvider second(clock);
    FakeProvider precise(clock);
    first.editableAttrs().hasPreciseTiming = false;
    second.editableAttrs().hasPreciseTiming = false;

    // This provider keeps the default of precise timing, so its check shows nothing; it also must
    // not mark the shared source as already warned about, or the next check would stay silent.
    precise.checkImpreciseTiming(nullptr);
    EXPECT_EQ(shown, 0);
    first.checkImpreciseTiming(nullptr);
    second.checkImpreciseTiming(nullptr);
    first.checkImpreciseTiming(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(message, "This media uses imprecise timing");

    // Another source warns again.
    second.updateMediaReference(offlineReference(MediaReference::MethodNone));
    // Cleared again after the change of source, so that the check below meets imprecise media
    // whatever the update did to the attributes.
    second.editableAttrs().hasPreciseTiming = false;
    second.checkImpreciseTiming(nullptr);
    EXPECT_EQ(shown, 2);
}

TEST(MediaProviderTest, TheImpreciseTimingWarningBelongsToItsWindowAndNamesTheTrueCause)
{
    auto alerts = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::install(alerts);
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    provider.editableAttrs().hasPreciseTiming = false;
    QObject window;
    provider.checkImpreciseTiming(&window);
    ASSERT_EQ(alerts->count(), 1);
    const DialogRequest shown = alerts->requests().at(0);
    // The window passed to the check becomes the dialog's parent, and the dialog is a sheet on it.
    EXPECT_EQ(shown.parent.data(), &window);
    EXPECT_EQ(shown.modality, DialogRequest::Modality::Sheet);
    EXPECT_EQ(shown.message, "This media uses imprecise timing");
    EXPECT_EQ(shown.explanation,
              "\"Imprecise timing\" means that inserted timecodes will not exactly match the media's "
              "current time position. Clicking on transcript timecodes will result in the media seeking "
              "to an approximate, but not exact, location in the media.\n\n"
              "The media engine cannot time certain kinds of media exactly, most notably variable-bitrate "
              "(VBR) MP3 files. We recommend you transcode these files to another format (CBR mp3 or WAV) "
              "for use with Verbexa.");
}

// Loading and applying are two steps: loadBWF reads the file's data into the provider, then
// applyBWF copies it to the attributes and returns true only if a start time came out of it.
TEST(MediaProviderTest, BroadcastWavDataBecomesTheEmbeddedStartTime)
{
    using namespace WavBuilder;
    TempFolder folder;
    Bext bext;
    // The time reference counts samples since midnight, so at 48,000 samples a second this one
    // means 3600 s, or 01:00:00.
    bext.timeReference = 3600ull * 48000;
    bext.description = "Scene 4";
    bext.originatorReference = "REF-9";
    bext.version = 1;
    bext.codingHistory = "A=PCM\r\n";
    const QByteArray good = riff(fmtChunk(48000) + chunk("bext", bextData(bext)));
    // Without a format chunk there is no sample rate to divide the time reference by.
    const QByteArray noFmt = riff(chunk("bext", bextData(bext)));
    const QByteArray plain = riff(fmtChunk(48000) + chunk("data", QByteArray(4, '\0')));

    struct Case
    {
        const char* name;
        const QByteArray* bytes;
        bool read;
        bool startTime;
    };
    // The end of the name decides whether the file is read: case is ignored and "takewav" passes
    // without a dot, while "take.aif" is refused although its bytes are the good ones. The file
    // without a format chunk is read but gives no start time, and plain.wav has no bext chunk to
    // read.
    const Case cases[] = {
        {"TAKE.WAV", &good, true, true},    {"takewav", &good, true, true},
        {"take.bwf", &good, true, true},    {"take.aif", &good, false, false},
        {"nofmt.wav", &noFmt, true, false}, {"plain.wav", &plain, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(verbexa::test::writeBytes(path, *c.bytes));
        auto clock = std::make_shared<FakeMediaClock>();
        FakeProvider provider(clock);
        provider.loadBWF(path);
        EXPECT_EQ(provider.hasBWF(), c.read);
        EXPECT_EQ(provider.applyBWF(), c.startTime);
        const MediaAttributes& a = provider.attrs();
        EXPECT_EQ(a.hasEmbeddedTimecode, c.startTime);
        // The six descriptive fields appear whenever the chunk was read, even if no start time
        // could be worked out.
        EXPECT_EQ(a.extraAttributes.size(), c.read ? 6 : 0);
        if (c.startTime) {
            ASSERT_TRUE(a.embeddedStartTime.has_value());
            EXPECT_DOUBLE_EQ(a.embeddedStartTime->getSeconds(), 3600.0);
            // The chunk supplies a time but no frame rate or source name, so both keep their
            // defaults.
            EXPECT_EQ(a.embeddedFrameRate, -1);
            EXPECT_EQ(a.embeddedSourceName, QString());
        } else {
            EXPECT_FALSE(a.embeddedStartTime.has_value());
        }
        if (c.read) {
            EXPECT_EQ(a.extraAttributes.value("BWF Description").toString(), "Scene 4");
            EXPECT_EQ(a.extraAttributes.value("BWF Origination Reference").toString(), "REF-9");
            EXPECT_EQ(a.extraAttributes.value("BWF Version").toLongLong(), 1);
            EXPECT_EQ(a.extraAttributes.value("BWF Coding History").toString(), "A=PCM\r\n");
            EXPECT_FALSE(a.extraAttributes.value("BWF Origination Date").toString().isEmpty());
            EXPECT_FALSE(a.extraAttributes.value("BWF Origination Time").toString().isEmpty());
        }
    }
}

TEST(MediaProviderTest, ImpreciseTimingIsRememberedBeforeTheWarningShows)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider first(clock);
    FakeProvider second(clock);
    first.editableAttrs().hasPreciseTiming = false;
    second.editableAttrs().hasPreciseTiming = false;
    int shown = 0;
    // While the first warning is open, timers still run: a second window loads the same source.
    auto alerts = std::make_shared<ScriptedDialogResponder>();
    alerts->setHandler([&](const DialogRequest&) {
        ++shown;
        // Runs inside the first provider's open warning. The source must be marked before the
        // dialog is shown; if it were marked only after the answer, this call would raise another
        // warning and enter this handler again without end.
        second.checkImpreciseTiming(nullptr);
        return DialogAnswer::pressed(DialogAnswer::Button::Action);
    });
    DialogResponder::install(alerts);
    first.checkImpreciseTiming(nullptr);
    EXPECT_EQ(shown, 1);
}

TEST(MediaProviderTest, TransportAndLoadStateAreLogged)
{
    StatusLogModel window;
    // The level and the window are set before the provider exists, so nothing it logs is missed.
    Logger::setLevel(Logger::LevelDebug);
    Logger::setLogWindow(&window);
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    provider.checkLoadProgress();
    provider.checkLoadProgress();
    provider.doCommand(command(RemoteCommandIds::Play));
    provider.doCommand(command(RemoteCommandIds::PlayAtCustomRate, {1.5}));
    provider.doCommandReleased(command(RemoteCommandIds::Cue));
    // The logger is given the address of a local model, so it has to let go of it before the test
    // returns.
    Logger::setLogWindow(nullptr);
    Logger::resetForTesting();
    QStringList lines;
    for (int i = 0; i < window.rowCount(); ++i) {
        lines << window.row(i).message;
    }
    const QString all = lines.join('\n');
    // Two progress checks assign the ready state twice, but just one line may appear: the log
    // records changes, unlike the load event, which repeats on every assignment.
    EXPECT_EQ(all.count(QStringLiteral("Changing media load state to 3")), 1) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("doCommand: 10")));
    EXPECT_TRUE(all.contains(QStringLiteral("state change: Play Forward")));
    EXPECT_TRUE(all.contains(QStringLiteral("Changing play rate to 1.5")));
    // Releasing a command is logged with its own wording and id, 15 for Cue, even though no press
    // came before it here.
    EXPECT_TRUE(all.contains(QStringLiteral("release command: 15")));
}
