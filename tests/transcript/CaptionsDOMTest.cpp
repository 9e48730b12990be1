/*
 * Parses caption transcripts with CaptionsDOM and checks the prologue and the times, texts and
 * speakers of the records. A case table drives the main test: each case sets rates and options on
 * a new CaptionsDOM, then parses, then is compared record by record. The other tests cover
 * durations, record numbers counted from one, a second parse on the same object, and the
 * TimeRecord helpers that split off a speaker and detect blank text.
 */
#include "ParserTestSupport.h"

#include "core/OutOfBoundsException.h"
#include "timecode/TimeCode.h"
#include "transcript/CaptionsDOM.h"
#include "transcript/TimeRecord.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <vector>

namespace {

// A record as the tests expect it: times written at rate 30 (or the given rate), "" for absent.
struct Expected
{
    QString in;
    QString out;
    QString text;
    QString speaker = QString();
};

// An absent time becomes a null QString, which Qt treats as equal to an empty one, so the empty
// strings in the case table match it.
QString written(const std::optional<TimeCode>& time, qint64 rate)
{
    return time ? time->toString(rate) : QString();
}

// One transcript with its settings and expected result. The cases fill the members by position, so
// one that sets speakers has to give the target rate and the out point option first, and new
// members belong at the end.
struct CaptionCase
{
    const char* name;
    QString text;
    QString prologue;
    std::vector<Expected> records;
    qint64 targetRate = TimeCode::kRate30;
    bool outPoints = true;
    bool speakers = false;
    std::optional<double> endSeconds = 10.0;
};

std::vector<CaptionCase> captionCases()
{
    using S = QString;
    // A record's out time is the next in time less one unit of the target rate: before 00:00:04.00
    // that is 00:00:03.29 at rate 30 and 00:00:03.999 at rate 1000. The last record gets the end
    // time, or none if there is no end time. Where this would fall before the in time, the in time
    // is used. With out points on, a timecode without text closes the record before it, but a
    // second one in a row, or one at the very start, stays a record of its own.
    return {
        {"prologue and two records",
         S("Intro\n[00:00:01.00] Hello\n[00:00:04.00] World\n"),
         S("Intro\n"),
         {{S("00:00:01.00"), S("00:00:03.29"), S(" Hello\n")},
          {S("00:00:04.00"), S("00:00:10.00"), S(" World\n")}}},
        {"millisecond target",
         S("Intro\n[00:00:01.00] Hello\n[00:00:04.00] World\n"),
         S("Intro\n"),
         {{S("00:00:01.00"), S("00:00:03.999"), S(" Hello\n")},
          {S("00:00:04.00"), S("00:00:10.000"), S(" World\n")}},
         1000},
        {"out marker",
         S("[00:00:01.00] Hello\n[00:00:02.15]\n[00:00:05.00] Bye\n"),
         S(""),
         {{S("00:00:01.00"), S("00:00:02.15"), S(" Hello\n")},
          {S("00:00:05.00"), S("00:00:10.00"), S(" Bye\n")}}},
        {"two markers in a row",
         S("[00:00:01.00] A\n[00:00:02.00]\n[00:00:03.00]\n[00:00:04.00] B\n"),
         S(""),
         {{S("00:00:01.00"), S("00:00:02.00"), S(" A\n")},
          {S("00:00:03.00"), S("00:00:03.29"), S("\n")},
          {S("00:00:04.00"), S("00:00:10.00"), S(" B\n")}}},
        {"first record without text stays",
         S("[00:00:01.00]\n[00:00:02.00] X\n"),
         S(""),
         {{S("00:00:01.00"), S("00:00:01.29"), S("\n")}, {S("00:00:02.00"), S("00:00:10.00"), S(" X\n")}}},
        {"out points off",
         S("[00:00:01.00] A\n[00:00:02.00]\n[00:00:03.00] B\n"),
         S(""),
         {{S("00:00:01.00"), S(""), S(" A\n")},
          {S("00:00:02.00"), S(""), S("\n")},
          {S("00:00:03.00"), S(""), S(" B\n")}},
         30,
         false},
        {"no timecode", S("just text\nmore"), S("just text\nmore"), {}},
        {"empty", S(""), S(""), {}},
        // Out times never precede in times.
        {"timecodes out of order",
         S("[00:00:05.00] A\n[00:00:02.00] B\n"),
         S(""),
         {{S("00:00:05.00"), S("00:00:05.00"), S(" A\n")}, {S("00:00:02.00"), S("00:00:10.00"), S(" B\n")}}},
        {"equal in times",
         S("[00:00:01.00] A\n[00:00:01.00] B\n"),
         S(""),
         {{S("00:00:01.00"), S("00:00:01.00"), S(" A\n")}, {S("00:00:01.00"), S("00:00:10.00"), S(" B\n")}}},
        {"end time before the last record",
         S("[00:00:12.00] A\n"),
         S(""),
         {{S("00:00:12.00"), S("00:00:12.00"), S(" A\n")}}},
        {"marker earlier than its record",
         S("[00:00:05.00] A\n[00:00:03.00]\n"),
         S(""),
         {{S("00:00:05.00"), S("00:00:05.00"), S(" A\n")}}},
        {"no end time",
         S("[00:00:01.00] A\n[00:00:02.00] B\n"),
         S(""),
         {{S("00:00:01.00"), S("00:00:01.29"), S(" A\n")}, {S("00:00:02.00"), S(""), S(" B\n")}},
         30,
         true,
         false,
         std::nullopt},
        {"speakers inherited",
         S("[00:00:01.00] JOHN: Hi\n[00:00:02.00] and more\n[00:00:03.00] MARY: Bye\n"),
         S(""),
         {{S("00:00:01.00"), S("00:00:01.29"), S(" Hi\n"), S(" JOHN")},
          {S("00:00:02.00"), S("00:00:02.29"), S(" and more\n"), S(" JOHN")},
          {S("00:00:03.00"), S("00:00:10.00"), S(" Bye\n"), S(" MARY")}},
         30,
         true,
         true},
        {"speaker split at the first delimiter",
         S("[00:00:01.00] A: b: c"),
         S(""),
         {{S("00:00:01.00"), S("00:00:10.00"), S(" b: c"), S(" A")}},
         30,
         true,
         true},
    };
}

TEST(CaptionsDOMTest, BuildsRecordsFromTranscripts)
{
    for (const CaptionCase& c : captionCases()) {
        SCOPED_TRACE(c.name);
        CaptionsDOM dom;
        dom.setParseOutPoints(c.outPoints);
        dom.setParseSpeakers(c.speakers);
        dom.setSourceFPS(TimeCode::kRate30);
        dom.setTargetFPS(c.targetRate);
        std::optional<TimeCode> end;
        // Without end seconds the optional stays empty, and the last record is then expected to
        // have no out time.
        if (c.endSeconds) {
            end = TimeCode::fromSeconds(*c.endSeconds);
        }
        // With false as the second argument, only timecodes in brackets start a record.
        dom.parse(c.text, false, end);
        EXPECT_EQ(dom.getPrologue(), c.prologue);
        // Has to be fatal: with more records than expected, the loop would read past the end of
        // c.records.
        ASSERT_EQ(dom.recordCount(), qint64(c.records.size()));
        for (qint64 n = 1; n <= dom.recordCount(); ++n) {
            SCOPED_TRACE(n);
            const TimeRecord& record = dom.getNthRecord(n);
            // Records are numbered from 1 but the expected ones sit in a vector counted from 0.
            const Expected& expected = c.records[size_t(n - 1)];
            EXPECT_EQ(written(record.timeIN, 30), expected.in);
            // Out times are written at the target rate because they are derived in its units; at
            // rate 30 the 3.999 of the millisecond case could not be told from 3.29.
            EXPECT_EQ(written(record.timeOUT, c.targetRate), expected.out);
            EXPECT_EQ(record.text, expected.text);
            EXPECT_EQ(record.speaker, expected.speaker);
            // Holds for every case, including those whose timecodes run backwards, and does not
            // depend on the expected strings.
            if (record.timeIN && record.timeOUT) {
                EXPECT_GE(record.timeOUT->compare(*record.timeIN), 0);
            }
        }
    }
}

TEST(CaptionsDOMTest, DurationAndSharedTimes)
{
    CaptionsDOM dom;
    dom.setParseOutPoints(true);
    dom.setSourceFPS(TimeCode::kRate30);
    dom.setTargetFPS(TimeCode::kRate30);
    dom.parse(QStringLiteral("[00:00:01.00] Hello\n[00:00:04.00] World\n"), false, TimeCode::fromSeconds(10));
    ASSERT_EQ(dom.recordCount(), 2);
    const auto duration = dom.getNthRecord(1).duration();
    ASSERT_TRUE(duration.has_value());
    // At rate 30 the in time 00:00:01.00 is frame 30 and the out time 00:00:03.29 is frame 3 * 30
    // + 29 = 119, so the duration is 119 - 30 = 89. It is a plain difference and does not count
    // the out frame as well.
    EXPECT_EQ(duration->getFrames(30), 89);
    EXPECT_EQ(duration->base(), 30);

    TimeRecord empty;
    EXPECT_FALSE(empty.duration().has_value());
    empty.timeIN = TimeCode(30, 30);
    // A duration needs both times; an in time alone still gives none.
    EXPECT_FALSE(empty.duration().has_value());
}

TEST(CaptionsDOMTest, RecordsAreCountedFromOneAndReparsed)
{
    CaptionsDOM dom;
    EXPECT_EQ(dom.recordCount(), 0);
    EXPECT_TRUE(dom.getPrologue().isEmpty());
    EXPECT_THROW(dom.getNthRecord(1), OutOfBoundsException);
    EXPECT_EQ(dom.speakerDelimiter(), QStringLiteral(":"));

    dom.setSourceFPS(TimeCode::kRate25);
    dom.setTargetFPS(TimeCode::kRate25);
    // True as the second argument also accepts bare times such as 0:01. The text before the first
    // one becomes the prologue, including its trailing space.
    dom.parse(QStringLiteral("p 0:01 a 0:02 b"), true, std::nullopt);
    ASSERT_EQ(dom.recordCount(), 2);
    EXPECT_EQ(dom.getPrologue(), QStringLiteral("p "));
    EXPECT_EQ(dom.getNthRecord(1).timeIN->base(), 25);
    EXPECT_EQ(dom.getNthRecord(2).text, QStringLiteral(" b"));
    EXPECT_THROW(dom.getNthRecord(0), OutOfBoundsException);
    EXPECT_THROW(dom.getNthRecord(3), OutOfBoundsException);

    // Bracketed only: the bare times are text.
    dom.parse(QStringLiteral("p 0:01 a [0:02] b"), false, std::nullopt);
    // The same object is parsed again: a count of 1 and a new prologue show that the results of
    // the first parse were replaced, not added to.
    ASSERT_EQ(dom.recordCount(), 1);
    EXPECT_EQ(dom.getPrologue(), QStringLiteral("p 0:01 a "));
}

TEST(CaptionsDOMTest, SpeakerAndTextHelpers)
{
    struct Case
    {
        QString text;
        QString delimiter;
        QString speaker;
        QString rest;
    };
    // The split keeps surrounding spaces, so the speaker is " JOHN". The delimiter is matched
    // without regard to case, as " SAYS " finds " says ". Without a match, or with an empty
    // delimiter, the text stays whole; a delimiter at the very start is removed and leaves the
    // speaker empty.
    const std::vector<Case> cases = {
        {QStringLiteral(" JOHN: Hi"), QStringLiteral(":"), QStringLiteral(" JOHN"), QStringLiteral(" Hi")},
        {QStringLiteral("no label"), QStringLiteral(":"), QString(), QStringLiteral("no label")},
        {QStringLiteral("A says hi"), QStringLiteral(" SAYS "), QStringLiteral("A"), QStringLiteral("hi")},
        {QStringLiteral("a:b"), QString(), QString(), QStringLiteral("a:b")},
        {QStringLiteral(":x"), QStringLiteral(":"), QString(), QStringLiteral("x")},
    };
    for (const auto& c : cases) {
        TimeRecord record;
        record.text = c.text;
        record.extractSpeaker(c.delimiter);
        EXPECT_EQ(record.speaker, c.speaker) << c.text.toStdString();
        EXPECT_EQ(record.text, c.rest) << c.text.toStdString();
    }

    TimeRecord record;
    EXPECT_TRUE(record.hasNoText());
    // Spaces, tabs and line breaks do not count as text, so a record that holds nothing but a line
    // break is blank.
    record.text = QStringLiteral(" \t\r\n ");
    EXPECT_TRUE(record.hasNoText());
    record.text = QStringLiteral(" x\n");
    EXPECT_FALSE(record.hasNoText());
}

} // namespace
