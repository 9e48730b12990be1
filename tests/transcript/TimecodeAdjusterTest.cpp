/*
 * Runs transcript text through a parser that feeds a TimecodeAdjuster and checks the rewritten
 * text that comes back. A fake window supplies the style settings, the parser supplies the rate at
 * which times are read, and the adjuster shifts the times and writes them at its own rate. Target,
 * adjustment and output rate are set before the parse, since the result grows while the parser
 * runs. Further cases read a result back, use one adjuster for two parses and let the window
 * throw.
 */
#include "ParserTestSupport.h"

#include "core/NilObjectException.h"
#include "timecode/TimeCode.h"
#include "transcript/TimecodeAdjuster.h"
#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptWindowInterface.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// A window that answers from plain fields, as a document with those settings would.
class FakeWindow : public TranscriptWindowInterface
{
public:
    QString wrapper = QStringLiteral("[x]");
    bool includeSource = false;
    bool omitFrames = false;
    bool allowUnbracketed = false;
    bool hasDocument = true;
    // Counts style reads; mutable because the const getters change it through check().
    mutable int reads = 0;

    QString getTimeCodeFormat() const override
    {
        check();
        return wrapper;
    }
    bool getIncludeSourceName() const override
    {
        check();
        return includeSource;
    }
    bool getOmitFrames() const override
    {
        check();
        return omitFrames;
    }
    std::unique_ptr<TranscriptParser> createTranscriptParser() const override
    {
        return makeTranscriptParser(allowUnbracketed);
    }

private:
    void check() const
    {
        ++reads;
        if (!hasDocument) {
            throw NilObjectException(QStringLiteral("no document"));
        }
    }
};

// One row of the rewrite table. The defaults mean a 30 fps parser, no output rate, no shift and
// square brackets, so a row gives values only up to the last one it changes. The rows are
// positional, so a new field belongs at the end.
struct AdjustCase
{
    const char* name;
    QString text;
    QString result;
    qint64 parserRate = TimeCode::kRate30;
    qint64 outputRate = 0;
    double adjustSeconds = 0;
    QString wrapper = QStringLiteral("[x]");
    bool includeSource = false;
    bool omitFrames = false;
    bool allowUnbracketed = false;
};

// Parses text into a new adjuster and returns what it wrote. An outputRate of 0 or an empty
// adjustment means that the setter is not called at all, which leaves the adjuster's own default
// in force.
QString adjust(const FakeWindow& window, const QString& text, qint64 parserRate, qint64 outputRate,
               std::optional<TimeCode> adjustment)
{
    TimecodeAdjuster adjuster(&window);
    if (adjustment) {
        adjuster.setAdjustment(*adjustment);
    }
    if (outputRate != 0) {
        adjuster.setOutputFrameRate(outputRate);
    }
    const std::unique_ptr<TranscriptParser> parser = window.createTranscriptParser();
    parser->frameRate = parserRate;
    // The shared_ptr is built on an empty owner, so it points at the local adjuster without
    // deleting it. The adjuster therefore has to outlive the parser, which holds because the
    // parser is declared later and destroyed first.
    parser->setTarget(std::shared_ptr<TranscriptParserTarget>(std::shared_ptr<void>(), &adjuster));
    parser->parse(text);
    return adjuster.getResult();
}

TEST(TimecodeAdjusterTest, RewritesEveryTimecodeInTheDocumentStyle)
{
    using S = QString;
    // Rows that convert or shift can be worked out by hand. Frame 12 at 25 is 0.48 s, or 14.4
    // frames at 30, written as 14. Frame 13 at 30 is 0.4333 s, written as 433 milliseconds. 2 s
    // shifted by -5 s gives -3 s, with the sign inside the bracket, and 59:59.29 plus 10 s carries
    // into the hour.
    const std::vector<AdjustCase> cases = {
        {"no timecodes", S("plain text\nhere"), S("plain text\nhere")},
        {"empty", S(""), S("")},
        {"brackets become the wrapper", S("Speaker (01:23:45.15) hello"), S("Speaker [01:23:45.15] hello")},
        {"new output rate", S("[00:00:01.12]"), S("[00:00:01.14]"), 25, 30},
        {"negative result", S("[00:00:02.00]"), S("[-00:00:03.00]"), 30, 0, -5},
        {"forward shift", S("a [00:00:02.00] b [00:59:59.29]"), S("a [00:00:12.00] b [01:00:09.29]"), 30, 0,
         10},
        {"frames omitted", S("[01:02:03.29]"), S("[01:02:03]"), 30, 0, 0, S("[x]"), false, true},
        {"drop-frame output", S("[01:00:36.03]"), S("[01:00:36;03]"), -29, -29},
        {"millisecond output", S("[00:00:41.13]"), S("[00:00:41.433]"), 30, 1000},
        {"adjacent stay adjacent", S("[00:00:01.00][00:00:02.00]"), S("[00:00:01.00][00:00:02.00]")},
        // A source name that the text carried is kept whatever the setting, so a rate conversion or an
        // import never deletes reel names; the setting decides only for times that had none.
        {"source kept with the setting off", S("[REEL2 10:00:00.12] x"), S("[REEL2 10:00:00.12] x")},
        {"shifted source kept, setting off", S("[cam-1 01:02:03.04] text"), S("[cam-1 01:02:04.04] text"), 30,
         0, 1},
        {"shifted source kept, setting on", S("[cam-1 01:02:03.04] text"), S("[cam-1 01:02:04.04] text"), 30,
         0, 1, S("[x]"), true},
        {"shifted without source stays without", S("[01:02:03.04] text"), S("[01:02:04.04] text"), 30, 0, 1},
        {"sources kept in a new wrapper and rate", S("a (Host  00:00:01.12) b {cam_2 00:00:02.00}"),
         S("a <Host 00:00:01.14> b <cam_2 00:00:02.00>"), 25, 30, 0, S("<x>")},
        {"source kept with its hyphen", S("[cam-1 01:02:03.04] x"), S("[cam-1 01:02:03.04] x"), 30, 0, 0,
         S("[x]"), true},
        {"no source gets none", S("[01:02:03.04]"), S("[01:02:03.04]"), 30, 0, 0, S("[x]"), true},
        {"braces wrapper", S("[00:00:01.00] a <00:00:02.00>"), S("{00:00:01.00} a {00:00:02.00}"), 30, 0, 0,
         S("{x}")},
        {"bare wrapper", S("[00:00:01.00]"), S("00:00:01.00"), 30, 0, 0, S("x")},
        {"bare times when allowed", S("at 1:02 go"), S("at [00:01:02.00] go"), 30, 0, 0, S("[x]"), false,
         false, true},
        // Numbers that merely contain a time-like tail are left alone.
        {"longer number untouched", S("x 123:45 y"), S("x 123:45 y"), 30, 0, 0, S("[x]"), false, false, true},
        {"number ending in a longer one untouched", S("x 12:345 y"), S("x 12:345 y"), 30, 0, 0, S("[x]"),
         false, false, true},
        // The bracket after a bare time in running text stays in the text.
        {"bracket around words kept", S("[two words 01:02:03]"), S("[two words [01:02:03.00]]"), 30, 0, 0,
         S("[x]"), false, false, true},
    };
    for (const AdjustCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindow window;
        window.wrapper = c.wrapper;
        window.includeSource = c.includeSource;
        window.omitFrames = c.omitFrames;
        window.allowUnbracketed = c.allowUnbracketed;
        std::optional<TimeCode> adjustment;
        if (c.adjustSeconds != 0) {
            adjustment = TimeCode::fromSeconds(c.adjustSeconds);
        } else {
            // A zero shift is still set explicitly, so each row goes through setAdjustment; the
            // path without it has its own test below.
            adjustment = TimeCode();
        }
        EXPECT_EQ(adjust(window, c.text, c.parserRate, c.outputRate, adjustment).toStdString(),
                  c.result.toStdString());
    }
}

TEST(TimecodeAdjusterTest, NegativeResultReadsBackAsNegative)
{
    FakeWindow window;
    const QString result = adjust(window, QStringLiteral("[00:00:02.00]"), 30, 0, TimeCode::fromSeconds(-5));
    TimeCode back;
    // The bracketed text goes in as it was written, so the minus sign has to be understood behind
    // the opening bracket: 2 s - 5 s must come back as -3 s.
    back.setTime(result, 30);
    EXPECT_DOUBLE_EQ(back.getSeconds(), -3.0);
}

TEST(TimecodeAdjusterTest, WithoutAdjustmentTimesStay)
{
    FakeWindow window;
    EXPECT_EQ(adjust(window, QStringLiteral("(00:00:07.10)"), 30, 0, std::nullopt),
              QStringLiteral("[00:00:07.10]"));
}

TEST(TimecodeAdjusterTest, OutputRateComesFromTheFirstParse)
{
    FakeWindow window;
    // One adjuster serves both parsers. No output rate is set, so it takes the first parser's and
    // keeps it: in the second text frame 6 at 30 is 0.2 s, which is frame 5 at 25.
    TimecodeAdjuster adjuster(&window);
    EXPECT_TRUE(adjuster.getResult().isEmpty());
    auto target = std::shared_ptr<TranscriptParserTarget>(std::shared_ptr<void>(), &adjuster);
    TranscriptParser first;
    first.frameRate = TimeCode::kRate25;
    first.setTarget(target);
    first.parse(QStringLiteral("[00:00:01.12]"));
    EXPECT_EQ(adjuster.outputFrameRate(), TimeCode::kRate25);
    EXPECT_EQ(adjuster.getResult(), QStringLiteral("[00:00:01.12]"));

    TranscriptParser second;
    second.frameRate = TimeCode::kRate30;
    second.setTarget(target);
    second.parse(QStringLiteral("x [00:00:01.06]"));
    // Read at 30 (1.2 s), still written at 25; the first result is replaced.
    EXPECT_EQ(adjuster.getResult(), QStringLiteral("x [00:00:01.05]"));
}

TEST(TimecodeAdjusterTest, WindowFailuresEndTheParse)
{
    FakeWindow window;
    window.hasDocument = false;
    TimecodeAdjuster adjuster(&window);
    TranscriptParser parser;
    parser.frameRate = TimeCode::kRate30;
    parser.setTarget(std::shared_ptr<TranscriptParserTarget>(std::shared_ptr<void>(), &adjuster));
    EXPECT_THROW(parser.parse(QStringLiteral("kept [00:00:01.00] lost")), NilObjectException);
    // The words ahead of the timecode were already written when the style read threw, so that part
    // of the result remains.
    EXPECT_EQ(adjuster.getResult(), QStringLiteral("kept "));

    // A null window is accepted at construction and fails only when a timecode needs the style.
    // The parser takes this new target after its earlier throw.
    TimecodeAdjuster orphan(nullptr);
    parser.setTarget(std::shared_ptr<TranscriptParserTarget>(std::shared_ptr<void>(), &orphan));
    EXPECT_THROW(parser.parse(QStringLiteral("[00:00:01.00]")), NilObjectException);
}

TEST(TimecodeAdjusterTest, WindowMakesParsersWithItsUnbracketedSetting)
{
    FakeWindow window;
    window.allowUnbracketed = true;
    auto parser = window.createTranscriptParser();
    ASSERT_NE(parser, nullptr);
    EXPECT_TRUE(parser->recognizeUnbracketedTimeCodes);
    EXPECT_TRUE(parser->parseTextRuns);
    // A new parser has no rate and no target, so the caller sets both before parsing, as adjust()
    // does.
    EXPECT_EQ(parser->frameRate, 0);
    EXPECT_EQ(parser->target(), nullptr);
    window.allowUnbracketed = false;
    EXPECT_FALSE(window.createTranscriptParser()->recognizeUnbracketedTimeCodes);

    // The style is read at every timecode.
    window.reads = 0;
    adjust(window, QStringLiteral("[00:00:01.00] [00:00:02.00]"), 30, 0, std::nullopt);
    // Three settings for each of two timecodes make 6; the parser that adjust() asks the window
    // for adds none, as making it skips check().
    EXPECT_EQ(window.reads, 6);
}

} // namespace
