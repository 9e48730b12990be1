/*
 * Checks printf-style formatting, repetition, regex splitting, caseless prefix tests and character
 * counting in StringUtils. A table of formats, arguments and expected texts drives a parameterized
 * test that sends each row through SprintfList. The separate Sprintf tests add what the table
 * leaves out, such as C++ argument types, the default locale and extreme widths. That locale
 * belongs to the whole process, so the test that changes it also puts it back.
 */
#include "core/StringUtils.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

struct SprintfCase
{
    // UTF-8 bytes, decoded with fromUtf8 before use, so the escapes in the table spell encoded
    // characters.
    const char* format;
    QVariantList arguments;
    const char* expected;
};

class SprintfTable : public ::testing::TestWithParam<SprintfCase>
{
};

TEST_P(SprintfTable, FormatsAsExpected)
{
    const SprintfCase& c = GetParam();
    // gtest prints a struct without a printer as raw bytes, so the message names the format to
    // identify the failing row.
    EXPECT_EQ(StringUtils::SprintfList(QString::fromUtf8(c.format), c.arguments),
              QString::fromUtf8(c.expected))
        << "format: " << c.format;
}

// For f the width covers only the part before the point: %8.2f of 3.14159 gives 8 + 1 + 2 = 11
// characters. For e it covers the whole text, so %12.2e gives 12. Zero padding goes after a minus
// sign and counts it in the width, d rounds halves away from zero, u drops the sign, c ignores the
// width, and a precision doesn't cut text. Conversions without an argument stay as written. Some
// literals are split because a hex escape would also take in a following digit or letter a to f.
const SprintfCase kSprintfCases[] = {
    // Log line layout.
    {"%s %s [%s] %s",
     {"2024-03-05 10:00:00", "INFO", "file", "saved"},
     "2024-03-05 10:00:00 INFO [file] saved"},
    // Text with width, justification and every pad flag.
    {"%5s", {"ab"}, "   ab"},
    {"%-5s", {"ab"}, "ab   "},
    {"%05s", {"ab"}, "000ab"},
    {"%'*5s", {"ab"}, "***ab"},
    {"%'*-5s", {"ab"}, "ab***"},
    {"%/s5s", {"ab"}, "sssab"},
    {"%3s", {"abcdef"}, "abcdef"},
    {"%.2s", {"abcdef"}, "abcdef"},
    {"%s", {""}, ""},
    // Widths count characters, not UTF-16 units.
    {"%4s|", {"\xF0\x9F\x98\x80\xC3\xA9"}, "  \xF0\x9F\x98\x80\xC3\xA9|"},
    {"%'\xF0\x9F\x98\x80"
     "3s",
     {"a"},
     "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
     "a"},
    // Whole numbers.
    {"%05d", {42}, "00042"},
    {"%05d", {-42}, "-0042"},
    {"%5d", {-42}, "  -42"},
    {"%-5d", {42}, "42   "},
    {"%d", {42}, "42"},
    {"%d", {-7}, "-7"},
    {"%d", {2.5}, "3"},
    {"%d", {-2.5}, "-3"},
    {"%'05d", {-42}, "-0042"},
    {"%'x5d", {42}, "xxx42"},
    {"%d", {qint64(1234567890123)}, "1234567890123"},
    {"%u", {-42}, "42"},
    {"%5u", {7}, "    7"},
    {"%05u", {7}, "00007"},
    // Fixed point.
    {"%8.2f", {3.14159}, "       3.14"},
    {"%08.2f", {3.14159}, "00000003.14"},
    {"%08.2f", {-3.14159}, "-0000003.14"},
    {"%-8.2f|", {3.14159}, "3.14       |"},
    {"%.0f", {3.7}, "4"},
    {"%f", {1.5}, "1.500000"},
    {"%.3f", {-2.0}, "-2.000"},
    {"%.2f", {1234567.891}, "1234567.89"},
    // Scientific.
    {"%e", {1500}, "1.500000e+03"},
    {"%.2e", {0.000123}, "1.23e-04"},
    {"%.1e", {-2.5e120}, "-2.5e+120"},
    {"%12.2e", {1500}, "    1.50e+03"},
    {"%012.2e", {1500}, "00001.50e+03"},
    // Other bases and characters.
    {"%x", {255}, "ff"},
    {"%X", {255}, "FF"},
    {"%08x", {255}, "000000ff"},
    {"%b", {5}, "101"},
    {"%o", {8}, "10"},
    {"%5c", {65}, "A"},
    {"%-5c|", {66}, "B|"},
    // Argument bookkeeping.
    {"%s%s", {"a"}, "a%s"},
    {"%s and %d and %s", {}, "%s and %d and %s"},
    {"%s", {"a", "b", "c"}, "a"},
    {"%s and %s", {"%s", "x"}, "%s and x"},
    {"%d then %s", {1}, "1 then %s"},
    // Text that is no complete conversion stays as written.
    {"100%", {"x"}, "100%"},
    {"%z", {"x"}, "%z"},
    {"%.f", {"x"}, "%.f"},
    {"%z %s", {"x"}, "%z x"},
    {"%D", {"x"}, "%D"},
    // Numbers from text, read with "." whatever the locale.
    {"%d", {"42"}, "42"},
    {"%.1f", {"2.25"}, "2.3"},
    {"%d", {"not a number"}, "0"},
    {"%s", {true}, "true"},
};

INSTANTIATE_TEST_SUITE_P(Conversions, SprintfTable, ::testing::ValuesIn(kSprintfCases));

TEST(Sprintf, InlineArgumentsOfEveryKind)
{
    EXPECT_EQ(StringUtils::Sprintf("%s:%s:%s", QStringLiteral("a"), "b", QByteArray("c")), "a:b:c");
    EXPECT_EQ(StringUtils::Sprintf("%d %d %d %d", 1, 2L, qint64(-3), 4u), "1 2 -3 4");
    // 1.25 is exact in binary, so this is a true tie and goes away from zero; rounding ties to the
    // even digit would give 1.2.
    EXPECT_EQ(StringUtils::Sprintf("%.1f %.1f", 1.25f, 2.75), "1.3 2.8");
    // The largest quint64, 2^64 - 1, has no exact double. The expected 2^64 is the nearest one, so
    // the value passes through a double on its way.
    EXPECT_EQ(StringUtils::Sprintf("%u", quint64(18446744073709551615ULL)), "18446744073709551616");
    EXPECT_EQ(StringUtils::Sprintf("%s|%s|%s", QLatin1String("l1"), std::string("std"), QChar(u'q')),
              "l1|std|q");
    // char16_t is taken as a number here, while the QChar above gives its letter.
    EXPECT_EQ(StringUtils::Sprintf("%s %d", QVariant(QStringLiteral("v")), char16_t(7)), "v 7");
    EXPECT_EQ(StringUtils::Sprintf("no conversions"), "no conversions");
}

TEST(Sprintf, NumbersIgnoreTheLocale)
{
    // A default-constructed QLocale is the current default, kept here so that it can be restored.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(StringUtils::Sprintf("%.2f %e", 1234.5, 1500.0), "1234.50 1.500000e+03");
    // The comma is the German decimal sign, yet the text is still no number here and counts as 0.
    EXPECT_EQ(StringUtils::Sprintf("%.1f", "1,5"), "0.0");
    QLocale::setDefault(previous);
}

TEST(Sprintf, DamagedFormatsStayBounded)
{
    // A huge width or precision is capped instead of exhausting memory.
    const QString wide = StringUtils::Sprintf("%99999999999999999999s", "x");
    // The width has twenty digits, more than a 64-bit integer holds, so reading it must not
    // overflow either.
    EXPECT_LE(wide.size(), 10000);
    EXPECT_TRUE(wide.endsWith(u'x'));
    const QString precise = StringUtils::Sprintf("%.99999999f", 1.0);
    // Leaves room for the 1, the point and at most 108 decimals.
    EXPECT_LE(precise.size(), 110);
    EXPECT_TRUE(precise.startsWith(QStringLiteral("1.000")));
    // These values have no digits to round, so even d gives their names.
    EXPECT_EQ(StringUtils::Sprintf("%d %f %e", qQNaN(), qInf(), -qInf()), "nan inf -inf");
    EXPECT_EQ(StringUtils::Sprintf("%c", -1), QString(QChar::ReplacementCharacter));
}

TEST(Repeat, RepeatsOrGivesEmpty)
{
    EXPECT_EQ(StringUtils::Repeat("ab", 3), "ababab");
    EXPECT_EQ(StringUtils::Repeat("", 5), "");
    EXPECT_EQ(StringUtils::Repeat("ab", 0), "");
    EXPECT_EQ(StringUtils::Repeat("ab", -1), "");
    EXPECT_EQ(StringUtils::Repeat("\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
    // Twice the largest qint64 overflows, so the length has to be checked and not just multiplied.
    EXPECT_THROW(StringUtils::Repeat("ab", std::numeric_limits<qint64>::max()), std::length_error);
}

TEST(SplitByRegExIncludingMatch, KeepsPiecesAndMatches)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        QStringList expected;
    };
    // Pieces sit at even indices and matches at odd ones, so a match at either end leaves an empty
    // piece beside it: a1 gives a, 1 and an empty text. A pattern that doesn't compile, such as
    // the lone bracket, gives the whole text back.
    const Case cases[] = {
        {"a1b22c", "\\d+", {"a", "1", "b", "22", "c"}},
        {"a1", "\\d+", {"a", "1", ""}},
        {"1a", "\\d+", {"", "1", "a"}},
        {"abc", "\\d+", {"abc"}},
        {"", "\\d+", {""}},
        {"x{{name}}y{{d}}", "\\{\\{[a-z]+\\}\\}", {"x", "{{name}}", "y", "{{d}}", ""}},
        {"\xF0\x9F\x98\x80"
         "1\xC3\xA9",
         "\\d",
         {"\xF0\x9F\x98\x80", "1", "\xC3\xA9"}},
        {"abc", "(", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtils::SplitByRegExIncludingMatch(QString::fromUtf8(c.text), c.pattern), c.expected)
            << c.text << " / " << c.pattern;
}

TEST(SplitByRegExIncludingMatch, EmptyMatchesEnd)
{
    // x* matches the empty text before a. The test leaves open where splitting stops and asks only
    // that the list has an odd length, so that it ends on a piece, and that joining it restores
    // the text.
    const QStringList pieces = StringUtils::SplitByRegExIncludingMatch("abc", "x*");
    EXPECT_EQ(pieces.size() % 2, 1);
    EXPECT_EQ(pieces.join(QString()), "abc");
}

TEST(StartsWith, IgnoresCase)
{
    EXPECT_TRUE(StringUtils::StartsWith("Page Up", "page"));
    EXPECT_TRUE(StringUtils::StartsWith("Page Up", "PAGE"));
    EXPECT_TRUE(StringUtils::StartsWith("abc", ""));
    EXPECT_TRUE(StringUtils::StartsWith("", ""));
    // The prefix is longer than the text, so the comparison must not run past the end.
    EXPECT_FALSE(StringUtils::StartsWith("ab", "abc"));
    EXPECT_FALSE(StringUtils::StartsWith("Down", "page"));
}

TEST(CharacterCount, CountsCodePoints)
{
    EXPECT_EQ(StringUtils::characterCount(u""), 0);
    EXPECT_EQ(StringUtils::characterCount(QString::fromUtf8("caf\xC3\xA9")), 4);
    // The emoji takes two UTF-16 units, so QString::size would be 3.
    EXPECT_EQ(StringUtils::characterCount(QString::fromUtf8("\xF0\x9F\x98\x80x")), 2);
}

} // namespace
