/*
 * Checks that the transcript parser cuts a text into timecodes and the text runs between them in
 * the same way whichever entry point is used. Hand-written tables give a text and its expected
 * pieces; the helpers feed that text to the callback scan, the index scan and the whole-text scans
 * and compare events, spans and offsets. Positions are counted in characters rather than UTF-16
 * units, so expected offsets are summed with StringCounter wherever astral letters can occur. A
 * second group covers line lists with a delimiter, the lifetime of index pieces, and random lines
 * compared with a plain regular expression search. Tests that read the log point the logger at a
 * local model and reset it when they are done.
 */
#include "ParserTestSupport.h"

#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "timecode/TextTimeCode.h"
#include "timecode/TimeCode.h"
#include "transcript/StringCounter.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QString>
#include <QStringList>

#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

using parsertest::astral;
using parsertest::Event;
using parsertest::RecordingTarget;

namespace {

// One expected slice of a transcript. The slices of a case, joined in order, give back the whole
// searched text, which is what lets the checks derive offsets by adding up lengths.
struct Piece
{
    bool code; // a timecode, else a text run
    // The slice exactly as it stands in the transcript, so a timecode keeps its brackets and
    // source name, as in "(REEL2 10:00:00;12)".
    QString text;
};

Piece run(const QString& text)
{
    return Piece{false, text};
}

Piece code(const QString& text)
{
    return Piece{true, text};
}

// Bit flags naming the parser settings a case holds for. Both is 1 | 2, so a test with & selects
// it for each setting and the case runs twice.
enum Patterns { Unbracketed = 1, Bracketed = 2, Both = 3 };

struct ParseCase
{
    const char* name;
    QString text;
    Patterns patterns;
    // Expected slices in text order. A run is never empty and no two runs stand side by side here,
    // because a single text yields one run between two timecodes.
    std::vector<Piece> pieces;
};

// Expected times come from TimeCode's own reading of the text, so a comparison shows which
// characters the parser recognised as a timecode, not whether TimeCode's arithmetic is right. The
// tests with literal unit counts cover the numbers.
TimeCode timeOf(const QString& text, qint64 rate)
{
    TimeCode time;
    time.setTime(text, rate);
    return time;
}

// Units alone would not do: 30 units are one second at base 30 but more than a second at base 25,
// and the source name is held apart from both.
void expectSameTime(const TimeCode& actual, const TimeCode& expected)
{
    EXPECT_EQ(actual.units(), expected.units());
    EXPECT_EQ(actual.base(), expected.base());
    EXPECT_EQ(actual.getSource(), expected.getSource());
}

// The callback scan, the index scan and the offset scan must all see the same pieces.
void checkAllScans(const QString& text, bool unbracketed, const std::vector<Piece>& pieces)
{
    const qint64 rate = TimeCode::kRate30;
    {
        SCOPED_TRACE("callback scan");
        auto target = std::make_shared<RecordingTarget>();
        TranscriptParser parser;
        parser.frameRate = rate;
        parser.recognizeUnbracketedTimeCodes = unbracketed;
        parser.setTarget(target);
        parser.parse(text);
        // The two extra events are the Start and End that frame every completed parse. This must
        // be an ASSERT, since the loop below reads events[i + 1] for each piece and would run past
        // the end of a shorter list. A failure leaves this helper only, so the caller goes on to
        // its next case.
        ASSERT_EQ(target->events.size(), pieces.size() + 2);
        EXPECT_EQ(target->events.front().kind, Event::Start);
        EXPECT_EQ(target->events.front().startRate, rate);
        EXPECT_EQ(target->events.back().kind, Event::End);
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(pieces[i].text.toStdString());
            // Index 0 holds the Start event, so piece i is event i + 1.
            const Event& event = target->events[i + 1];
            if (pieces[i].code) {
                ASSERT_EQ(event.kind, Event::Code);
                expectSameTime(event.time, timeOf(pieces[i].text, rate));
            } else {
                ASSERT_EQ(event.kind, Event::Run);
                EXPECT_EQ(event.text, pieces[i].text);
            }
        }
    }
    QString prologue;
    std::vector<qint64> offsets;
    std::vector<QString> codes;
    std::vector<QString> contents;
    qint64 position = 0;
    // Turns the flat slices into what the index should hold. Text before the first timecode is the
    // prologue; later text belongs to the timecode before it. For "at 1:02 and (REEL2 10:00:00;12)
    // end" with bare times allowed, the prologue is "at ", the offsets are 3 and 12, and the
    // contents are " and " and " end".
    for (const Piece& piece : pieces) {
        if (piece.code) {
            offsets.push_back(position);
            codes.push_back(piece.text);
            // Opens an empty content for this timecode, so one followed directly by another
            // timecode, or by the end of the text, expects an empty string.
            contents.emplace_back();
        } else if (contents.empty()) {
            prologue += piece.text;
        } else {
            contents.back() += piece.text;
        }
        // Advances for both kinds of slice, after the offset was stored, so an offset names the
        // first character of its timecode. An astral letter adds 1 here although it takes two
        // units in the QString.
        position += StringCounter::countCharacters(piece.text);
    }
    {
        SCOPED_TRACE("index scan");
        TranscriptParser parser;
        parser.frameRate = rate;
        parser.recognizeUnbracketedTimeCodes = unbracketed;
        const auto dom = parser.parseDOM(text);
        ASSERT_NE(dom, nullptr);
        EXPECT_EQ(dom->prologue(), prologue);
        ASSERT_EQ(dom->spanCount(), qint64(codes.size()));
        for (size_t i = 0; i < codes.size(); ++i) {
            const auto& span = dom->spans()[i];
            EXPECT_EQ(span->timeText(), codes[i]);
            EXPECT_EQ(span->offsetChars(), offsets[i]);
            EXPECT_EQ(span->content(), contents[i]);
            EXPECT_EQ(span->getTimeLengthChars(), StringCounter::countCharacters(codes[i]));
            // Length in UTF-16 units, against the character count on the line before. The two
            // agree unless a timecode holds an astral letter.
            EXPECT_EQ(span->getTimeLengthPoints(), codes[i].size());
            expectSameTime(span->time(), timeOf(codes[i], rate));
        }
    }
    {
        SCOPED_TRACE("whole-text scans");
        // parseOffsets_DEPRECATED raises an alert, so a scripted responder stands in for the
        // length of this block to take it.
        const DialogResponder::Scope quiet(std::make_shared<ScriptedDialogResponder>());
        TranscriptParser parser;
        parser.recognizeUnbracketedTimeCodes = unbracketed;
        // Flat list of offset and length in turn. One timecode of 13 characters after "Speaker "
        // gives 8, 13.
        QList<qint64> expected;
        for (size_t i = 0; i < codes.size(); ++i) {
            expected << offsets[i] << StringCounter::countCharacters(codes[i]);
        }
        // Has to come first: the two calls after it take no text and work on the one this call
        // leaves in the parser.
        EXPECT_EQ(parser.parseOffsets_DEPRECATED(text), expected);
        EXPECT_EQ(parser.parseTranscriptOffsets_MBS(), expected);
        EXPECT_EQ(parser.parseTranscriptOffsets_OLD(), expected);
        // The rate is passed as an argument, which is why frameRate is not set on this parser. The
        // MBS variant below takes the rate alone and reads the text the parser already holds.
        const QList<TextTimeCode> times = parser.parseToTimeCodes(text, rate);
        const QList<TextTimeCode> timesMbs = parser.parseTranscriptTimeCodesMBS(rate);
        ASSERT_EQ(times.size(), qsizetype(codes.size()));
        ASSERT_EQ(timesMbs.size(), qsizetype(codes.size()));
        for (size_t i = 0; i < codes.size(); ++i) {
            for (const TextTimeCode& time : {times[qsizetype(i)], timesMbs[qsizetype(i)]}) {
                EXPECT_EQ(time.getOffset(), offsets[i]);
                EXPECT_EQ(time.getLength(), StringCounter::countCharacters(codes[i]));
                expectSameTime(time, timeOf(codes[i], rate));
            }
        }
    }
}

// Each of these letters is one character but a surrogate pair in a QString. A scan that counted
// units instead of characters would report every later offset one too high per letter.
const QString kGrin = astral(U'\U0001F600');
const QString kClef = astral(U'\U0001D11E');

// A text whose slices depend on the setting appears twice, once for each flag, with its own
// slices. "[01:02:03" is a timecode when bare times are allowed and plain text when brackets are
// required.
std::vector<ParseCase> parseCases()
{
    using S = QString;
    // Some slices hang on a single character. In "1:23:45:6" the last field has one digit where
    // two are needed, so the time ends at 1:23:45 and ":6 z" stays text. In "5-01:02" the minus
    // follows a digit and stays in the run, while in "<-00:00:01.00>" it belongs to the time. In
    // "01:02:03.15.16" only the first frame part is taken, and with brackets required nothing is.
    return {
        {"bracketed timecode",
         S("Speaker [01:23:45.15] hello"),
         Both,
         {run(S("Speaker ")), code(S("[01:23:45.15]")), run(S(" hello"))}},
        {"bare and bracketed with source, unbracketed allowed",
         S("at 1:02 and (REEL2 10:00:00;12) end"),
         Unbracketed,
         {run(S("at ")), code(S("1:02")), run(S(" and ")), code(S("(REEL2 10:00:00;12)")), run(S(" end"))}},
        {"bare and bracketed with source, bracketed only",
         S("at 1:02 and (REEL2 10:00:00;12) end"),
         Bracketed,
         {run(S("at 1:02 and ")), code(S("(REEL2 10:00:00;12)")), run(S(" end"))}},
        {"opening bracket only, unbracketed allowed", S("[01:02:03"), Unbracketed, {code(S("[01:02:03"))}},
        {"closing bracket only, unbracketed allowed", S("01:02:03]"), Unbracketed, {code(S("01:02:03]"))}},
        {"opening bracket only, bracketed only", S("[01:02:03"), Bracketed, {run(S("[01:02:03"))}},
        {"closing bracket only, bracketed only", S("01:02:03]"), Bracketed, {run(S("01:02:03]"))}},
        {"brackets are not paired", S("[01:02:03)"), Both, {code(S("[01:02:03)"))}},
        // A time never starts inside a longer number.
        {"inside a longer number", S("x 123:45 y"), Both, {run(S("x 123:45 y"))}},
        // Nor does it end inside one.
        {"ending inside a longer number", S("x 12:345 y"), Both, {run(S("x 12:345 y"))}},
        {"after a colon",
         S("a 1:23:45:6 z"),
         Unbracketed,
         {run(S("a ")), code(S("1:23:45")), run(S(":6 z"))}},
        {"minus after digits", S("5-01:02"), Unbracketed, {run(S("5-")), code(S("01:02"))}},
        {"letter before a bare time", S("x1:23"), Unbracketed, {run(S("x")), code(S("1:23"))}},
        {"spaces inside brackets, unbracketed allowed",
         S("[ 01:02:03 ]"),
         Unbracketed,
         {run(S("[ ")), code(S("01:02:03")), run(S(" ]"))}},
        {"spaces inside brackets, bracketed only", S("[ 01:02:03 ]"), Bracketed, {run(S("[ 01:02:03 ]"))}},
        // A bare time in running text leaves a closing bracket after it to the text.
        {"two-word source, unbracketed allowed",
         S("[two words 01:02:03]"),
         Unbracketed,
         {run(S("[two words ")), code(S("01:02:03")), run(S("]"))}},
        {"bare time before a closing bracket",
         S("(so, 1:02) and 01:02:03]"),
         Unbracketed,
         {run(S("(so, ")), code(S("1:02")), run(S(") and ")), code(S("01:02:03")), run(S("]"))}},
        {"closing bracket after a line break",
         S("a\n01:02:03]"),
         Unbracketed,
         {run(S("a\n")), code(S("01:02:03]"))}},
        {"two-word source, bracketed only",
         S("[two words 01:02:03]"),
         Bracketed,
         {run(S("[two words 01:02:03]"))}},
        {"two spaces after the source",
         S("[Host  00:01:02;03]x"),
         Both,
         {code(S("[Host  00:01:02;03]")), run(S("x"))}},
        {"source with a hyphen", S("[cam-1 01:02:03.04]"), Both, {code(S("[cam-1 01:02:03.04]"))}},
        {"negative", S("<-00:00:01.00>"), Both, {code(S("<-00:00:01.00>"))}},
        {"single digit after the colon", S("{A 1:2}"), Both, {run(S("{A 1:2}"))}},
        {"second frame part, unbracketed allowed",
         S("01:02:03.15.16"),
         Unbracketed,
         {code(S("01:02:03.15")), run(S(".16"))}},
        {"second frame part, bracketed only", S("01:02:03.15.16"), Bracketed, {run(S("01:02:03.15.16"))}},
        {"four colon fields", S("10:00:00:00 a"), Unbracketed, {code(S("10:00:00:00")), run(S(" a"))}},
        {"adjacent timecodes",
         S("[01:02:03.15][01:02:04.00]"),
         Both,
         {code(S("[01:02:03.15]")), code(S("[01:02:04.00]"))}},
        {"empty text", S(""), Both, {}},
        {"no timecode", S("just words 12 and 3"), Both, {run(S("just words 12 and 3"))}},
        {"astral characters before and between",
         kGrin + S(" [00:00:01.00] ") + kClef + S("x [00:00:02.00]") + kGrin,
         Both,
         {run(kGrin + S(" ")), code(S("[00:00:01.00]")), run(S(" ") + kClef + S("x ")),
          code(S("[00:00:02.00]")), run(kGrin)}},
        {"accented letters",
         S::fromUtf8("\xC3\xA9 [00:00:01]"),
         Both,
         {run(S::fromUtf8("\xC3\xA9 ")), code(S("[00:00:01]"))}},
        {"line breaks travel in runs",
         S("a\n[00:00:01.00]\nb"),
         Both,
         {run(S("a\n")), code(S("[00:00:01.00]")), run(S("\nb"))}},
    };
}

TEST(TranscriptParserTest, FindsTimecodesAsEveryScanSeesThem)
{
    for (const ParseCase& c : parseCases()) {
        SCOPED_TRACE(c.name);
        // The flags are tested one after the other, not as alternatives, so a case marked Both
        // goes through both settings with the same expected slices.
        if (c.patterns & Unbracketed) {
            SCOPED_TRACE("unbracketed allowed");
            checkAllScans(c.text, true, c.pieces);
        }
        if (c.patterns & Bracketed) {
            SCOPED_TRACE("bracketed only");
            checkAllScans(c.text, false, c.pieces);
        }
    }
}

TEST(TranscriptParserTest, SourceNamesKeepTheirHyphen)
{
    auto target = std::make_shared<RecordingTarget>();
    TranscriptParser parser;
    parser.frameRate = TimeCode::kRate25;
    parser.setTarget(target);
    parser.parse(QStringLiteral("[cam-1 01:02:03.04] and (reel_7 00:00:01.12)"));
    ASSERT_EQ(target->kinds(),
              (std::vector<Event::Kind>{Event::Start, Event::Code, Event::Run, Event::Code, Event::End}));
    EXPECT_EQ(target->events[1].time.getSource(), QStringLiteral("cam-1"));
    // 01:02:03 is 3723 seconds; at 25 frames that is 93075, and the 4 frames make 93079.
    EXPECT_EQ(target->events[1].time.units(), 93079);
    EXPECT_EQ(target->events[1].time.base(), 25);
    EXPECT_EQ(target->events[3].time.getSource(), QStringLiteral("reel_7"));
    // One second of 25 frames plus 12 frames.
    EXPECT_EQ(target->events[3].time.units(), 37);
}

// A delimiter goes after each line but the last, and runs are not merged across lines: the "\n"
// left over from the first line and the "b" of the second arrive as two runs.
TEST(TranscriptParserTest, LinesCarryTheirDelimiterInRuns)
{
    auto target = std::make_shared<RecordingTarget>();
    TranscriptParser parser;
    parser.frameRate = TimeCode::kRate30;
    parser.setTarget(target);
    parser.parse(QStringList{QStringLiteral("a [00:00:01.00]"), QStringLiteral("b")}, QStringLiteral("\n"));
    ASSERT_EQ(target->kinds(), (std::vector<Event::Kind>{Event::Start, Event::Run, Event::Code, Event::Run,
                                                         Event::Run, Event::End}));
    EXPECT_EQ(target->events[1].text, QStringLiteral("a "));
    EXPECT_EQ(target->events[2].time.units(), 30);
    EXPECT_EQ(target->events[3].text, QStringLiteral("\n"));
    EXPECT_EQ(target->events[4].text, QStringLiteral("b"));
    // The parser keeps the lines and the delimiter it was given, so both can be read back after
    // the parse.
    EXPECT_EQ(parser.lines().size(), 2);
    EXPECT_EQ(parser.lineDelimiter(), QStringLiteral("\n"));
}

TEST(TranscriptParserTest, RunsCanBeSwitchedOffAndTargetLeftOut)
{
    auto target = std::make_shared<RecordingTarget>();
    TranscriptParser parser;
    parser.frameRate = TimeCode::kRate30;
    // Only the Run events disappear; Start, End and the timecodes still arrive. The text holds one
    // bracketed and one bare time, and both count because bare times are allowed by default.
    parser.parseTextRuns = false;
    parser.setTarget(target);
    parser.parse(QStringLiteral("a [00:00:01.00] b 00:00:02 c"));
    EXPECT_EQ(target->kinds(),
              (std::vector<Event::Kind>{Event::Start, Event::Code, Event::Code, Event::End}));

    TranscriptParser alone;
    alone.frameRate = TimeCode::kRate30;
    // A parser without a target must get through a text that has both runs and a timecode, so each
    // place that reports an event has to cope with a null target.
    EXPECT_NO_THROW(alone.parse(QStringLiteral("a [00:00:01.00] b")));
    EXPECT_EQ(alone.target(), nullptr);

    auto again = std::make_shared<RecordingTarget>();
    TranscriptParser empty;
    empty.setTarget(again);
    // With no lines at all the target still gets its Start and End, so it can rely on the pair
    // even when there is nothing between them.
    empty.parse(QStringList{}, QStringLiteral("\n"));
    EXPECT_EQ(again->kinds(), (std::vector<Event::Kind>{Event::Start, Event::End}));
}

TEST(TranscriptParserTest, ConstructorDefaults)
{
    TranscriptParser parser;
    // The rate starts at 0, so a caller that needs time values sets it before parsing.
    EXPECT_EQ(parser.frameRate, 0);
    EXPECT_TRUE(parser.parseTextRuns);
    EXPECT_TRUE(parser.recognizeUnbracketedTimeCodes);
    EXPECT_EQ(parser.target(), nullptr);
    EXPECT_TRUE(parser.lines().isEmpty());
    EXPECT_TRUE(parser.getSearchPattern().isValid());
    parser.recognizeUnbracketedTimeCodes = false;
    EXPECT_TRUE(parser.getSearchPattern().isValid());
    // The pattern was already asked for once with the flag on, so this also shows that it follows
    // the current flag and is not fixed by the first call.
    EXPECT_NE(parser.getSearchPattern().pattern(), TranscriptParser().getSearchPattern().pattern());
}

TEST(TranscriptParserTest, AFailingTargetEndsTheParse)
{
    auto target = std::make_shared<RecordingTarget>();
    // Lets the timecode at one second through and throws on the one at two seconds, in the middle
    // of the text, so that events exist on both sides of the failure.
    target->onTimeCode = [](const TimeCode& time) {
        if (time.getSeconds() >= 2) {
            throw std::runtime_error("target failed");
        }
    };
    TranscriptParser parser;
    parser.frameRate = TimeCode::kRate30;
    parser.setTarget(target);
    // The exception must reach the caller of parse unchanged, not be swallowed or turned into a
    // log entry.
    EXPECT_THROW(parser.parse(QStringLiteral("[00:00:01.00] a [00:00:02.00] b [00:00:03.00]")),
                 std::runtime_error);
    // The list stops at the run " a ". The failing timecode is not recorded, the third one is
    // never reached and no End is sent, so a target that throws cannot count on End for its
    // tidying up.
    EXPECT_EQ(target->kinds(), (std::vector<Event::Kind>{Event::Start, Event::Code, Event::Run}));
}

// A line holding a lone surrogate half cannot be written as UTF-8: it is logged once and its
// timecodes are still found, at character positions that count the half as one character.
TEST(TranscriptParserTest, LineThatIsNotUtf8IsLoggedAndScanned)
{
    Logger::resetForTesting();
    StatusLogModel log;
    Logger::setLogWindow(&log);

    // 0xD800 is the first half of a surrogate pair, and the space after it cannot complete the
    // pair. The sound lines before and after show that the trouble stays within one line.
    const QString broken = QStringLiteral("b ") + QChar(0xD800) + QStringLiteral(" [00:00:02.00] x");
    const QStringList lines{QStringLiteral("a [00:00:01.00]"), broken, QStringLiteral("c [00:00:03.00]")};

    auto target = std::make_shared<RecordingTarget>();
    TranscriptParser parser;
    parser.frameRate = TimeCode::kRate30;
    parser.setTarget(target);
    parser.parse(lines, QStringLiteral("\n"));
    // One row for three lines: only the line with the unpaired half is reported, and only once.
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.row(0).level, QStringLiteral("ERROR"));
    EXPECT_EQ(log.row(0).message, QStringLiteral("[parser] transcript is not UTF-8"));
    int codes = 0;
    for (const auto& event : target->events) {
        codes += event.kind == Event::Code ? 1 : 0;
        if (event.kind == Event::Run && event.text.contains(QChar(0xD800))) {
            // The run must carry the original half. A replacement character used for searching
            // must not leak into the text handed to the target.
            EXPECT_EQ(event.text, QStringLiteral("b ") + QChar(0xD800) + QStringLiteral(" "));
        }
    }
    EXPECT_EQ(codes, 3);

    // Empties the log so that the next count belongs to the index scan alone.
    log.clear();
    TranscriptParser indexer;
    indexer.frameRate = TimeCode::kRate30;
    const auto dom = indexer.parseDOM(lines, QStringLiteral("\n"));
    EXPECT_EQ(log.rowCount(), 1);
    ASSERT_EQ(dom->spanCount(), 3);
    EXPECT_EQ(dom->spans()[0]->offsetChars(), 2);
    // The first line is 15 characters plus its delimiter, 16 in all. Before the timecode on the
    // second line stand "b ", the half and a space, 4 characters.
    EXPECT_EQ(dom->spans()[1]->offsetChars(), 16 + 4);
    // The second line takes 20: 4 before the timecode, 13 for it, 2 for " x" and 1 for the
    // delimiter. "c " adds the last 2, giving 38.
    EXPECT_EQ(dom->spans()[2]->offsetChars(), 16 + 20 + 2);
    // The logger was given the address of the local log, so it is reset before that object goes
    // out of scope.
    Logger::resetForTesting();
}

TEST(TranscriptParserTest, NormalisesAndValidatesText)
{
    Logger::resetForTesting();
    StatusLogModel log;
    Logger::setLogWindow(&log);

    const QString bom(QChar(0xFEFF));
    // The mark is removed wherever it stands, not just at the start of the text.
    EXPECT_EQ(TranscriptParser::normalizeTranscript(bom + QStringLiteral("a") + bom + QStringLiteral("b")),
              QStringLiteral("ab"));
    // An unpaired half is replaced, not dropped, so the text keeps its length.
    EXPECT_EQ(TranscriptParser::normalizeTranscript(QStringLiteral("a") + QChar(0xDC00)),
              QStringLiteral("a") + QChar(0xFFFD));

    // An astral letter is a complete pair and must not be mistaken for broken text.
    TranscriptParser::validateTranscript(QStringLiteral("fine ") + kGrin);
    EXPECT_EQ(log.rowCount(), 0);
    // Validation only logs. Two faults give two rows in a fixed order, the encoding first, even
    // though the byte-order mark stands earlier in the text.
    TranscriptParser::validateTranscript(bom + QStringLiteral("x") + QChar(0xD800));
    ASSERT_EQ(log.rowCount(), 2);
    EXPECT_EQ(log.row(0).message, QStringLiteral("[parsing] Transcript is not UTF-8"));
    EXPECT_EQ(log.row(1).message, QStringLiteral("[parsing] Transcript contains a BOM character"));
    Logger::resetForTesting();
}

struct OffsetCase
{
    const char* name;
    QString text;
    bool unbracketed;
    // Offset and length in turn for each timecode, in characters. "a [01:02:03] b [04:05:06]"
    // gives 2, 10 and then 15, 10, since the first ends at 12 and " b " adds 3.
    QList<qint64> offsets;
};

TEST(TranscriptParserTest, WholeTextScansGiveCharacterOffsets)
{
    auto alerts = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::install(alerts);
    const QString bom(QChar(0xFEFF));
    // These offsets are written out by hand, so they also check the sums used elsewhere in these
    // tests. In the astral case the first letter and a space give 2, the timecode ends at 12, and
    // two more letters give 14; counted in UTF-16 units the offsets would be 3 and 17. The
    // byte-order mark is gone before counting, so its timecode starts at 0.
    const std::vector<OffsetCase> cases = {
        {"one bracketed", QStringLiteral("Speaker [01:23:45.15] hello"), true, {8, 13}},
        {"one bracketed, bracketed only", QStringLiteral("Speaker [01:23:45.15] hello"), false, {8, 13}},
        {"two", QStringLiteral("a [01:02:03] b [04:05:06]"), true, {2, 10, 15, 10}},
        {"bare allowed", QStringLiteral("at 1:02 and (REEL2 10:00:00;12) end"), true, {3, 4, 12, 19}},
        {"bracketed only", QStringLiteral("at 1:02 and (REEL2 10:00:00;12) end"), false, {12, 19}},
        {"byte-order mark removed", bom + QStringLiteral("[00:00:01.00]"), true, {0, 13}},
        {"accent counts one", QString::fromUtf8("\xC3\xA9 [00:00:01]"), true, {2, 10}},
        {"astral counts one",
         kGrin + QStringLiteral(" [00:00:01]") + kClef + kGrin + QStringLiteral("[00:00:02]"),
         true,
         {2, 10, 14, 10}},
        {"none", QStringLiteral("nothing here"), true, {}},
    };
    // Counts the calls to parseOffsets_DEPRECATED alone. Matching it with the number of alerts
    // shows that each such call raises one and that the two scans after it raise none.
    int calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TranscriptParser parser;
        parser.recognizeUnbracketedTimeCodes = c.unbracketed;
        EXPECT_EQ(parser.parseOffsets_DEPRECATED(c.text), c.offsets);
        ++calls;
        EXPECT_EQ(parser.parseTranscriptOffsets_MBS(), c.offsets);
        EXPECT_EQ(parser.parseTranscriptOffsets_OLD(), c.offsets);
    }
    EXPECT_EQ(alerts->count(), calls);
    EXPECT_EQ(alerts->last().message, QStringLiteral("Don't call parseTranscriptOffsets anymore!"));

    // A parser that was never given a text answers with empty lists.
    TranscriptParser unset;
    EXPECT_TRUE(unset.parseTranscriptOffsets_OLD().isEmpty());
    EXPECT_TRUE(unset.parseTranscriptTimeCodes(30).isEmpty());

    TranscriptParser parser;
    const QList<TextTimeCode> times = parser.parseToTimeCodes(QStringLiteral("x [00:00:10.00] y"), 25);
    ASSERT_EQ(times.size(), 1);
    EXPECT_EQ(times[0].getOffset(), 2);
    EXPECT_EQ(times[0].getLength(), 13);
    EXPECT_DOUBLE_EQ(times[0].getSeconds(), 10.0);
    EXPECT_EQ(times[0].base(), 25);
}

} // namespace

namespace {

struct LinesCase
{
    const char* name;
    QStringList lines;
    QString delimiter;
    // Unlike the slices of a single text, two runs may follow each other here, because a run ends
    // with its line.
    std::vector<Piece> pieces;
};

// Lines are searched one by one, each followed by the delimiter: a timecode never spans two lines,
// a delimiter that a timecode can take (a closing bracket) belongs to it, and a line's start is
// a fresh start for a time.
TEST(TranscriptParserTest, EachLineIsSearchedWithItsDelimiter)
{
    using S = QString;
    // With an empty delimiter "1" and "23:45" still give the time 23:45, though the joined
    // "123:45" would hold none. With the delimiter ".5 " the line "a 00:01" is searched as "a
    // 00:01.5 ", so the time takes ".5" and the space left over is a run of its own. An empty line
    // followed by "\n" yields a run of just "\n".
    const std::vector<LinesCase> cases = {
        {"line feeds",
         {S("a [00:00:01.00]"), S(""), S("b [00:00:02.00] c"), S("d")},
         S("\n"),
         {run(S("a ")), code(S("[00:00:01.00]")), run(S("\n")), run(S("\n")), run(S("b ")),
          code(S("[00:00:02.00]")), run(S(" c\n")), run(S("d"))}},
        {"carriage return and line feed",
         {S("[00:00:01.00] x"), S("y")},
         S("\r\n"),
         {code(S("[00:00:01.00]")), run(S(" x\r\n")), run(S("y"))}},
        {"no delimiter: no number spans two lines",
         {S("1"), S("23:45")},
         S(""),
         {run(S("1")), code(S("23:45"))}},
        {"delimiter taken by a timecode",
         {S("[00:00:01.00"), S("x")},
         S("]"),
         {code(S("[00:00:01.00]")), run(S("x"))}},
        {"frames in the delimiter",
         {S("a 00:01"), S("b")},
         S(".5 "),
         {run(S("a ")), code(S("00:01.5")), run(S(" ")), run(S("b"))}},
        {"no timecode across lines", {S("00:0"), S("1 x")}, S(" "), {run(S("00:0 ")), run(S("1 x"))}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = std::make_shared<RecordingTarget>();
        TranscriptParser parser;
        parser.frameRate = TimeCode::kRate30;
        parser.setTarget(target);
        parser.parse(c.lines, c.delimiter);
        // Guards the indexing below. Standing directly in the test body, it ends the whole test
        // when it fails, not just the current case.
        ASSERT_EQ(target->events.size(), c.pieces.size() + 2);
        QString prologue;
        std::vector<QString> codes;
        std::vector<qint64> offsets;
        std::vector<QString> contents;
        qint64 position = 0;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const Event& event = target->events[i + 1];
            const Piece& piece = c.pieces[i];
            SCOPED_TRACE(piece.text.toStdString());
            if (piece.code) {
                ASSERT_EQ(event.kind, Event::Code);
                expectSameTime(event.time, timeOf(piece.text, 30));
                codes.push_back(piece.text);
                offsets.push_back(position);
                contents.emplace_back();
            } else {
                ASSERT_EQ(event.kind, Event::Run);
                EXPECT_EQ(event.text, piece.text);
                (contents.empty() ? prologue : contents.back()) += piece.text;
            }
            // Units serve as characters here because no text in the table holds an astral letter.
            position += piece.text.size();
        }
        TranscriptParser indexer;
        indexer.frameRate = TimeCode::kRate30;
        const auto dom = indexer.parseDOM(c.lines, c.delimiter);
        // The index joins what the callback scan reports as separate runs. In the line feed case
        // "\n", "\n" and "b " together become the content "\n\nb " of the first timecode.
        EXPECT_EQ(dom->prologue(), prologue);
        ASSERT_EQ(dom->spanCount(), qint64(codes.size()));
        for (size_t i = 0; i < codes.size(); ++i) {
            EXPECT_EQ(dom->spans()[i]->timeText(), codes[i]);
            EXPECT_EQ(dom->spans()[i]->offsetChars(), offsets[i]);
            EXPECT_EQ(dom->spans()[i]->content(), contents[i]);
        }
    }
}

// Index pieces refer to the transcript without copying it, and stay valid after the parser, the
// caller's text and the index itself are gone.
TEST(TranscriptParserTest, IndexPiecesOutliveTheirSources)
{
    // Declared outside the block so that it outlives the parser, the text and the index created
    // inside.
    TranscriptTimeSpanRef kept;
    QString prologue;
    {
        QString text = QStringLiteral("intro [00:00:01.00] first part [00:00:02.00] second");
        TranscriptParser parser;
        parser.frameRate = TimeCode::kRate30;
        const auto dom = parser.parseDOM(text);
        // QString shares its characters until one side writes. This write gives the caller's
        // string its own copy, so the index must go on showing the old letters, and the prologue
        // checked later still starts with "i".
        text[0] = QLatin1Char('X');
        text.clear();
        kept = dom->spans().front();
        prologue = dom->prologue();
        // A build step after the first copies instead of viewing.
        dom->tpTextRun(QStringLiteral("+"));
        // The appended "+" must follow the text already seen, and must leave the content of the
        // earlier span alone.
        EXPECT_EQ(dom->spans().back()->content(), QStringLiteral(" second+"));
    }
    EXPECT_EQ(prologue, QStringLiteral("intro "));
    // Strings handed out own their characters: they outlive the span and its index.
    const QString content = kept->content();
    const QString timeText = kept->timeText();
    // Dropping the last reference held here before comparing shows that the two strings do not
    // depend on the span.
    kept.reset();
    EXPECT_EQ(content, QStringLiteral(" first part "));
    EXPECT_EQ(timeText, QStringLiteral("[00:00:01.00]"));
    {
        QString text = QStringLiteral("[00:00:01.00] again");
        TranscriptParser parser;
        // The index is a temporary that dies at the end of this statement, so the span alone has
        // to keep the text reachable.
        kept = parser.parseDOM(text)->spans().front();
    }
    EXPECT_EQ(kept->content(), QStringLiteral(" again"));
    EXPECT_DOUBLE_EQ(kept->time().getSeconds(), 1.0);

    // A text that does not own its characters is copied first.
    static const char16_t raw[] = u"[00:00:03.00] raw";
    TranscriptTimeSpanRef fromRaw;
    {
        // QString::fromRawData makes a string that points into this buffer without owning it, so
        // merely sharing the QString would leave the index tied to the buffer.
        std::u16string storage(raw);
        TranscriptParser parser;
        const auto dom = parser.parseDOM(
            QString::fromRawData(reinterpret_cast<const QChar*>(storage.data()), qsizetype(storage.size())));
        fromRaw = dom->spans().front();
        // Overwrites the characters while the span is alive. Had the index kept a view of the
        // buffer, its text would now read as a row of z.
        storage.assign(storage.size(), u'z');
    }
    EXPECT_EQ(fromRaw->timeText(), QStringLiteral("[00:00:03.00]"));
    EXPECT_EQ(fromRaw->content(), QStringLiteral(" raw"));
}

// What a plain search of each line, followed by its delimiter, finds: the regular expression over
// the line with each unpaired surrogate half read as U+FFFD, positions counted in characters from
// the start of the first line.
struct PlainScan
{
    // Text before the first timecode, joined across lines.
    QString prologue;
    // Runs and timecodes in the order the callback scan should report them, with runs split at
    // line ends.
    std::vector<Piece> pieces;
    std::vector<QString> codes;
    std::vector<qint64> offsets;
    std::vector<QString> contents;
    // Counts lines, not halves, so a line with three unpaired halves adds 1. That matches the
    // single log row the parser writes for such a line.
    int brokenLines = 0;
};

PlainScan plainScan(const QStringList& lines, const QString& delimiter, bool unbracketed)
{
    // The pattern comes from the parser itself. The comparison therefore covers how the text is
    // searched, cut and counted, while the hand-written tables cover what the pattern accepts.
    TranscriptParser patterns;
    patterns.recognizeUnbracketedTimeCodes = unbracketed;
    const QRegularExpression expression = patterns.getSearchPattern();
    PlainScan scan;
    qint64 position = 0;
    // Empty slices are skipped, as between two adjacent timecodes, because the parser reports no
    // empty run. The text goes to the prologue until the first timecode has opened a content, and
    // from then on to the newest one.
    const auto addRun = [&](const QString& text) {
        if (text.isEmpty()) {
            return;
        }
        scan.pieces.push_back(run(text));
        (scan.contents.empty() ? scan.prologue : scan.contents.back()) += text;
        position += StringCounter::countCharacters(text);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The delimiter is part of the searched text, so a timecode may take characters from it;
        // the last line has none.
        const QString text = lines.at(i) + (i + 1 < lines.size() ? delimiter : QString());
        // The expression needs valid UTF-16 to search. U+FFFD takes one unit, just like the half
        // it replaces, so match positions in this copy also fit the original text.
        const QString searched = StringCounter::withUnpairedSurrogatesReplaced(text);
        scan.brokenLines += searched != text ? 1 : 0;
        qsizetype done = 0;
        QRegularExpressionMatchIterator matches = expression.globalMatch(searched);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            // Slices are cut from the original text, not from the searched copy, so unpaired
            // halves survive in the expected runs. For "a 00:01.5 " the match starts at 2 and ends
            // at 9: the run is "a ", and done becomes 9.
            addRun(text.mid(done, match.capturedStart(0) - done));
            const QString timecode = text.mid(match.capturedStart(0), match.capturedLength(0));
            scan.pieces.push_back(code(timecode));
            scan.codes.push_back(timecode);
            scan.offsets.push_back(position);
            scan.contents.emplace_back();
            position += StringCounter::countCharacters(timecode);
            done = match.capturedEnd(0);
        }
        // The rest after the last match, or the whole line when nothing matched; in the example
        // above it is the single space.
        addRun(text.mid(done));
    }
    return scan;
}

// Lines thick with timecodes and near-timecodes, unpaired surrogate halves, astral letters,
// carriage returns and runs of plain words long enough to be looked at many units at a time.
QString randomLine(std::mt19937& random)
{
    // Neighbouring pieces combine into harder cases: "01:02" before ":00" makes a longer time, and
    // "12" before "01:02" puts digits where a time must not start. The two surrogate halves are
    // unpaired by themselves but form a valid letter when 0xD800 comes directly before 0xDFFF.
    static const QString pieces[] = {QStringLiteral("[01:02:03.04]"),
                                     QStringLiteral("<cam-2 10:00:00:00>"),
                                     QStringLiteral("-1:00:00;29"),
                                     QStringLiteral("01:02"),
                                     QStringLiteral("12"),
                                     QStringLiteral(":"),
                                     QStringLiteral(":00"),
                                     QStringLiteral("."),
                                     QStringLiteral("-"),
                                     QStringLiteral(" "),
                                     QStringLiteral("["),
                                     QStringLiteral("]"),
                                     QStringLiteral(")"),
                                     QStringLiteral("cam"),
                                     QStringLiteral("\r"),
                                     QStringLiteral("\r\n"),
                                     QStringLiteral("\t"),
                                     QStringLiteral("é"),
                                     kGrin,
                                     kClef,
                                     QString(QChar(0xD800)),
                                     QString(QChar(0xDFFF)),
                                     QStringLiteral("the interview continues with questions "),
                                     QStringLiteral("and a long answer that wanders over many topics ")};
    // From 0 to 11 pieces, so empty lines occur too.
    const int count = static_cast<int>(random() % 12);
    QString line;
    for (int i = 0; i < count; ++i) {
        line += pieces[random() % (sizeof pieces / sizeof *pieces)];
    }
    return line;
}

TEST(TranscriptParserTest, ScansOfRandomLinesAgreeWithAPlainSearchOfEachLine)
{
    Logger::resetForTesting();
    StatusLogModel log;
    Logger::setLogWindow(&log);
    // Delimiters that no timecode can take part in, so that the lines are searched joined, and
    // some that a timecode can, so that each line is searched by itself.
    const QString delimiters[] = {
        QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"), QString(QChar(0x2029)), QString(),
        QStringLiteral(" "),  QStringLiteral("]"),    QStringLiteral(".5 ")};
    // A fixed seed makes each run repeat the same rounds, so the round number in a failure message
    // is enough to find the case again. The generator is used with % and no distribution, because
    // the standard fixes the output of mt19937 but not that of the distributions.
    std::mt19937 random(3705);
    for (int round = 0; round < 160; ++round) {
        // Now and then enough lines, or one line long enough, for the text to be searched in parts.
        const int lineCount = round % 20 == 0 ? 1500 : static_cast<int>(random() % 8);
        QStringList lines;
        for (int i = 0; i < lineCount; ++i) {
            // In rounds 1, 41, 81 and 121 the first line, if the round has one, is repeated 900
            // times. The rounds with 1500 lines are those divisible by 20, so a round is long in
            // one way or the other, not both.
            lines << (round % 40 == 1 && i == 0 ? randomLine(random).repeated(900) : randomLine(random));
        }
        const QString& delimiter = delimiters[random() % (sizeof delimiters / sizeof *delimiters)];
        // Bare times are allowed in about three rounds out of four.
        const bool unbracketed = random() % 4 != 0;
        SCOPED_TRACE(::testing::Message() << "round " << round << " delimiter " << delimiter.toStdString()
                                          << " unbracketed " << unbracketed);
        const PlainScan plain = plainScan(lines, delimiter, unbracketed);
        // The joined text needs its own expected result, since joining can change what is found.
        // With an empty delimiter, "1" and "23:45" hold a time as lines but none as "123:45", and
        // a half ending one line can pair with a half starting the next.
        const PlainScan plainWhole = plainScan(QStringList{lines.join(delimiter)}, QString(), unbracketed);

        const struct
        {
            const char* name;
            QStringList lines;
            QString delimiter;
            // Refers to one of the two results above, which live until the end of the round.
            const PlainScan& expected;
        } scans[] = {{"lines", lines, delimiter, plain},
                     {"one text", QStringList{lines.join(delimiter)}, QString(), plainWhole}};
        for (const auto& scan : scans) {
            SCOPED_TRACE(scan.name);
            // Cleared for each shape, so the row count compared below comes from this index scan
            // alone.
            log.clear();
            TranscriptParser indexer;
            indexer.frameRate = TimeCode::kRate30;
            indexer.recognizeUnbracketedTimeCodes = unbracketed;
            const auto dom = indexer.parseDOM(scan.lines, scan.delimiter);
            EXPECT_EQ(log.rowCount(), scan.expected.brokenLines);
            EXPECT_EQ(dom->prologue(), scan.expected.prologue);
            ASSERT_EQ(dom->spanCount(), qint64(scan.expected.codes.size()));
            for (size_t i = 0; i < scan.expected.codes.size(); ++i) {
                const auto& span = dom->spans()[i];
                // Stops at the first difference: once one timecode is missed or added, every later
                // span would be off as well and bury the cause.
                ASSERT_EQ(span->timeText(), scan.expected.codes[i]) << i;
                ASSERT_EQ(span->offsetChars(), scan.expected.offsets[i]) << i;
                ASSERT_EQ(span->content(), scan.expected.contents[i]) << i;
                ASSERT_EQ(span->getTimeLengthChars(), StringCounter::countCharacters(scan.expected.codes[i]));
            }

            auto target = std::make_shared<RecordingTarget>();
            TranscriptParser parser;
            parser.frameRate = TimeCode::kRate30;
            parser.recognizeUnbracketedTimeCodes = unbracketed;
            parser.setTarget(target);
            parser.parse(scan.lines, scan.delimiter);
            // Checked before the loop, which reads one event past each piece index because Start
            // comes first.
            ASSERT_EQ(target->events.size(), scan.expected.pieces.size() + 2);
            for (size_t i = 0; i < scan.expected.pieces.size(); ++i) {
                const Event& event = target->events[i + 1];
                const Piece& piece = scan.expected.pieces[i];
                if (piece.code) {
                    ASSERT_EQ(event.kind, Event::Code) << i;
                    expectSameTime(event.time, timeOf(piece.text, TimeCode::kRate30));
                } else {
                    ASSERT_EQ(event.kind, Event::Run) << i;
                    ASSERT_EQ(event.text, piece.text) << i;
                }
            }
        }
    }
    Logger::resetForTesting();
}

} // namespace
