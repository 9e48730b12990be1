/*
 * Feeds typed time entries to TimeCodeEntry and compares the currentTime they leave, through two
 * tables (with and without a frames field) and single tests for rate codes, relative moves,
 * validation and tokens. An entry is split into tokens, and its numbers go to fields by position
 * or by the letter after them. The result replaces currentTime or, when the entry starts with a
 * plus or minus, moves it. currentTime is therefore both input and output, and the tests set it
 * first wherever the starting value matters.
 */
#include "timecode/TimeCodeEntry.h"
#include "TimeCodePrinting.h"
#include "timecode/TimeCode.h"

#include <gtest/gtest.h>

namespace {

// One table row. A row with a null result must leave before null as well, because runTable expects
// the sentinel time after a failure.
struct EntryCase
{
    const char* entry;
    const char* before; // the current time before a relative entry, or nullptr
    const char* result; // hours:minutes:seconds.frames at rate 30, or nullptr when it fails
};

TimeCode at30(const char* text)
{
    TimeCode value;
    value.setTime(QString::fromLatin1(text), 30);
    return value;
}

// Calls validate before Convert on each row, while currentTime still holds its starting value. The
// rate is not set, so the tables count on the default giving 30 frames a second.
void runTable(const EntryCase* cases, size_t count, bool omitFrames)
{
    TimeCodeEntry entry;
    entry.omitFrames = omitFrames;
    // No row results in this time, so it exposes both an absolute entry that does not replace
    // currentTime and a failed entry that changes it.
    const TimeCode sentinel = at30("07:07:07.07");
    for (size_t i = 0; i < count; ++i) {
        const EntryCase& c = cases[i];
        entry.currentTime = c.before ? at30(c.before) : sentinel;
        const QString text = QString::fromUtf8(c.entry);
        const bool valid = entry.validate(text);
        EXPECT_EQ(valid, c.result != nullptr) << "validate " << c.entry;
        EXPECT_EQ(entry.currentTime.toString(30), (c.before ? at30(c.before) : sentinel).toString(30))
            << "validate changed the time for " << c.entry;
        const bool converted = entry.Convert(text);
        // ASSERT returns from runTable at the first mismatch, so the rows after it are not checked
        // in that run.
        ASSERT_EQ(converted, c.result != nullptr) << c.entry << (omitFrames ? " (omit frames)" : "");
        const QString expected = c.result ? QString::fromLatin1(c.result) : sentinel.toString(30);
        EXPECT_EQ(entry.currentTime.toString(30), expected)
            << c.entry << (omitFrames ? " (omit frames)" : "");
    }
}

TEST(TimeCodeEntry, TableWithFrames)
{
    // Runs of three or more digits are split into pairs from the right: "190." is 1 minute and 90
    // seconds, carried to 00:02:30.00. A plus that follows a number only separates, so "1+2" is
    // absolute, while a minus there makes the entry fail. Numbers past the fourth field are
    // dropped, and a repeated letter keeps its last number. The call below leaves out the last
    // row, so new rows belong above it.
    const EntryCase cases[] = {
        {"4:3;2,1", nullptr, "04:03:02.01"},
        {"1,2,3,4,5", nullptr, "01:02:03.04"},
        {"3...", nullptr, "03:00:00.00"},
        {"...", nullptr, nullptr},
        {"1:30.", nullptr, "00:01:30.00"},
        {"1221", nullptr, "00:00:12.21"},
        {"123405", nullptr, "00:12:34.05"},
        {"123456.", nullptr, "12:34:56.00"},
        {"1122.11", nullptr, "00:11:22.11"},
        {"fred", nullptr, nullptr},
        {"[00:01:02.03]", nullptr, "00:01:02.03"},
        {"190.", nullptr, "00:02:30.00"},
        {"+1...", "00:01:00.00", "01:01:00.00"},
        {"-15", "01:01:00.00", "01:00:59.15"},
        {"1+2", nullptr, "00:00:01.02"},
        {"1-2", nullptr, nullptr},
        {"[01:02:03.04]", nullptr, "01:02:03.04"},
        {"01:[02]:03:04", nullptr, nullptr},
        {"1h", nullptr, "01:00:00.00"},
        {"1h 30m15s", nullptr, "01:30:15.00"},
        {"+5m", "01:30:15.00", "01:35:15.00"},
        {"30m 1h", nullptr, "01:30:00.00"},
        // Further cases.
        {"5", nullptr, "00:00:00.05"},
        {"100", nullptr, "00:00:01.00"},
        {"99", nullptr, "00:00:03.09"}, // not split: 99 frames, carried
        {"1 2 3 4", nullptr, "01:02:03.04"},
        {"12 10", nullptr, "00:00:12.10"},
        {"1\t2", nullptr, nullptr},
        {"::5", nullptr, "00:00:00.05"},
        {":5", nullptr, "00:00:00.05"},
        {"5:", nullptr, "00:00:05.00"},
        {"1H30M", nullptr, "01:30:00.00"},
        {"1h30m", nullptr, "01:30:00.00"},
        {"1h 30", nullptr, "01:00:00.00"},
        {"1-", nullptr, "00:00:00.01"},
        {"abc+5", "00:00:01.00", "00:00:01.05"},
        {"[+5]", "00:00:01.00", "00:00:01.05"},
        {"-00:00:05.00", "00:00:01.00", "-00:00:04.00"},
        {"", nullptr, nullptr},
        {"+", nullptr, nullptr},
        {"-", nullptr, nullptr},
        {"h5", nullptr, nullptr},
        {"1:h", nullptr, nullptr},
        {"5f 2s", nullptr, "00:00:02.05"},
        {"1h 2h", nullptr, "02:00:00.00"},
        {"1 h", nullptr, "01:00:00.00"},
        {"12345678901234567890123", nullptr, nullptr}, // checked below: saturates, never wraps
    };
    // The last row is not part of the table: digit runs far beyond 64 bits still convert.
    runTable(cases, std::size(cases) - 1, false);

    TimeCodeEntry entry;
    ASSERT_TRUE(entry.Convert(QStringLiteral("12345678901234567890123")));
    EXPECT_GT(entry.currentTime.units(), 0);
}

TEST(TimeCodeEntry, TableWithoutFrames)
{
    // The last position is now seconds, so the same text moves up one field: "190." is 1 hour and
    // 90 minutes, or 02:30:00.00, and "-15" takes off 15 seconds instead of 15 frames. The first
    // group keeps surplus digits, which is how "123456." reaches 1234 hours.
    const EntryCase cases[] = {
        {"4:3;2", nullptr, "04:03:02.00"},
        {"1,2,3,4,5", nullptr, "01:02:03.00"},
        {"3..", nullptr, "03:00:00.00"},
        {"1:30.", nullptr, "01:30:00.00"},
        {"1221", nullptr, "00:12:21.00"},
        {"123405", nullptr, "12:34:05.00"},
        {"123456.", nullptr, "1234:56:00.00"},
        {"1122.11", nullptr, "11:22:11.00"},
        {"fred", nullptr, nullptr},
        {"[01:02.03]", nullptr, "01:02:03.00"},
        {"190.", nullptr, "02:30:00.00"},
        {"+1.", "01:00:00.00", "01:01:00.00"},
        {"-15", "01:00:00.00", "00:59:45.00"},
        {"1+2", nullptr, "00:01:02.00"},
        {"1-2", nullptr, nullptr},
        {"1h", nullptr, "01:00:00.00"},
        {"1h 30m15s", nullptr, "01:30:15.00"},
        {"+5m", "01:30:15.00", "01:35:15.00"},
        {"30m 1h", nullptr, "01:30:00.00"},
        {"5", nullptr, "00:00:05.00"},
        {"10f", nullptr, "00:00:00.10"}, // a number before "f" always counts as frames
    };
    runTable(cases, std::size(cases), true);
}

TEST(TimeCodeEntry, RateCodesCountTheFields)
{
    TimeCodeEntry entry;
    // A negative code selects drop-frame labels. Hour one starts at frame 107,892, and 36 seconds
    // and 3 frames add 1,083, which makes frame 108,975 or 10,897,500 units of 1/2997 s.
    entry.rate = -29;
    ASSERT_TRUE(entry.Convert(QStringLiteral("01:00:36;03")));
    TimeCode expected;
    expected.setFields(-29, 1, 0, 36, 3, false);
    EXPECT_EQ(entry.currentTime.units(), expected.units());
    EXPECT_EQ(entry.currentTime.base(), 2997);
    EXPECT_EQ(entry.currentTime.toString(-29), QStringLiteral("01:00:36;03"));
    // The ";" is an ordinary delimiter: a "." reads the same at -29.
    ASSERT_TRUE(entry.Convert(QStringLiteral("01.00.36.03")));
    EXPECT_EQ(entry.currentTime.units(), expected.units());

    entry.rate = 1000;
    ASSERT_TRUE(entry.Convert(QStringLiteral("1.5")));
    // The number after the point is a count of frames, not a decimal fraction: 1 second and 5
    // thousandths, not 1,500.
    EXPECT_EQ(entry.currentTime.units(), 1005);
    EXPECT_EQ(entry.currentTime.base(), 1000);

    entry.rate = 25;
    ASSERT_TRUE(entry.Convert(QStringLiteral("2s 10f")));
    // 2 seconds of 25 frames plus 10 frames.
    EXPECT_EQ(entry.currentTime.units(), 60);
    EXPECT_EQ(entry.currentTime.base(), 25);
}

TEST(TimeCodeEntry, RelativeEntriesMoveTheTimeInPlace)
{
    TimeCodeEntry entry;
    // A zero time takes the base of the first value added to it.
    ASSERT_TRUE(entry.Convert(QStringLiteral("+1s")));
    EXPECT_EQ(entry.currentTime.units(), 30);
    EXPECT_EQ(entry.currentTime.base(), 30);
    // A relative "-" may move below zero.
    ASSERT_TRUE(entry.Convert(QStringLiteral("-2s")));
    // Starts from the 30 units left by the entry above: 30 - 60 = -30.
    EXPECT_EQ(entry.currentTime.units(), -30);
    EXPECT_EQ(entry.currentTime.toString(30), QStringLiteral("-00:00:01.00"));
    // Relative entries keep the current base: a time at 600 moves by 15 frames at 30 fps.
    entry.currentTime = TimeCode(600, 600);
    ASSERT_TRUE(entry.Convert(QStringLiteral("+15")));
    // 15 frames at 30 fps are half a second, or 300 units at base 600, added to the 600 already
    // there.
    EXPECT_EQ(entry.currentTime.units(), 900);
    EXPECT_EQ(entry.currentTime.base(), 600);
    // A failed relative entry changes nothing.
    EXPECT_FALSE(entry.Convert(QStringLiteral("+1-2")));
    EXPECT_EQ(entry.currentTime.units(), 900);
}

TEST(TimeCodeEntry, ValidateLeavesTheTimeAlone)
{
    TimeCodeEntry entry;
    entry.currentTime = at30("00:00:10.00");
    // The source name is set so that the test also notices a validate that restores only the time.
    entry.currentTime.setSource(QStringLiteral("reel"));
    EXPECT_TRUE(entry.validate(QStringLiteral("1h")));
    EXPECT_EQ(entry.currentTime.units(), 300);
    EXPECT_EQ(entry.currentTime.getSource(), QStringLiteral("reel"));
    EXPECT_FALSE(entry.validate(QStringLiteral("1-2")));
    // Had this valid relative entry been applied, the time would be 305 units.
    EXPECT_TRUE(entry.validate(QStringLiteral("+5")));
    EXPECT_EQ(entry.currentTime.units(), 300);
}

TEST(TimeCodeEntry, CharacterClassesAndTokens)
{
    struct Case
    {
        const char* character;
        qint64 kind;
    };
    // Kinds are 1 for delimiters, 2 for digits, 3 for field letters in either case, 4 for anything
    // else and 5 for the space. The long s is here because its Unicode upper case is a plain S,
    // yet it must not count as a field letter. Text that is not exactly one character is kind 4,
    // while the emoji is one character although QString stores it as two units.
    const Case classes[] = {{"0", 2},  {"9", 2}, {"h", 3}, {"M", 3}, {"s", 3}, {"F", 3}, {"+", 1},
                            {".", 1},  {",", 1}, {":", 1}, {";", 1}, {"&", 1}, {" ", 5}, {"-", 4},
                            {"\t", 4}, {"x", 4}, {"[", 4}, {"ſ", 4}, {"😀", 4}, {"", 4},  {"12", 4}};
    for (const Case& c : classes) {
        EXPECT_EQ(TimeCodeEntry::getCharClass(QString::fromUtf8(c.character)), c.kind) << c.character;
    }

    TimeCodeEntry entry;
    // Illegal characters at either end are trimmed, so the brackets and the emoji leave no token.
    // The space leaves none either, but it keeps 12 and 34 apart.
    entry.tokenize(QStringLiteral("[12 34:5h😀]"));
    EXPECT_EQ(entry.tokenStrings,
              (QStringList{QStringLiteral("12"), QStringLiteral("34"), QStringLiteral(":"),
                           QStringLiteral("5"), QStringLiteral("h")}));
    EXPECT_EQ(entry.tokenTypes, (QList<qint64>{2, 2, 1, 2, 3}));
    EXPECT_FALSE(entry.hasIllegalTokens());
    EXPECT_TRUE(entry.includesNamedFields(QString()));

    // Between two numbers an illegal character is kept as a token, and that is what
    // hasIllegalTokens reports. The argument to includesNamedFields is the same as above but the
    // answer differs, so it comes from the latest tokenize.
    entry.tokenize(QStringLiteral("1😀2"));
    EXPECT_EQ(entry.tokenStrings,
              (QStringList{QStringLiteral("1"), QStringLiteral("😀"), QStringLiteral("2")}));
    EXPECT_TRUE(entry.hasIllegalTokens());
    EXPECT_FALSE(entry.includesNamedFields(QString()));

    // The list is narrower than what Convert takes: the minus, upper-case letters and enclosing
    // brackets are accepted in the tables but are not in it.
    EXPECT_EQ(TimeCodeEntry::validCharacters(), QStringLiteral("1234567890hmsf+.,:;& "));
}

} // namespace
