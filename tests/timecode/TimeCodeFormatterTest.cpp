/*
 * Checks how TimeCodeFormatter turns a TimeCode into text. The formatter holds a rate, an
 * omit-frames flag, one template for values with a source name, one for values without, and a
 * wrapper placed around the finished text. The rate and the flag shape the templates only when
 * defaultTemplate is called, so it has to be called again after either changes. TimeCode::toString
 * serves as the reference for the default templates.
 */
#include "timecode/TimeCodeFormatter.h"
#include "TimeCodePrinting.h"
#include "timecode/TimeCode.h"

#include <gtest/gtest.h>

namespace {

// Builds a value from its fields at the given rate. Without a source argument the formatter picks
// the plain template.
TimeCode fields(qint64 rate, qint64 h, qint64 m, qint64 s, qint64 f, bool negative = false,
                const QString& source = QString())
{
    TimeCode value;
    value.setFields(rate, h, m, s, f, negative);
    value.setSource(source);
    return value;
}

TimeCode read(const QString& text, qint64 rate)
{
    TimeCode value;
    value.setTime(text, rate);
    return value;
}

TEST(TimeCodeFormatter, NewFormatterRendersEmptyText)
{
    TimeCodeFormatter formatter(30, false);
    EXPECT_EQ(formatter.rate(), 30);
    EXPECT_FALSE(formatter.omit_frames());
    EXPECT_EQ(formatter.format(fields(30, 1, 2, 3, 4)), QString());
    // A wrapper applies even when no template is set, so empty text still gets its brackets.
    formatter.setWrapper(QStringLiteral("[x]"));
    EXPECT_EQ(formatter.format(fields(30, 1, 2, 3, 4)), QStringLiteral("[]"));
}

TEST(TimeCodeFormatter, DefaultTemplates)
{
    struct Case
    {
        qint64 rate;
        bool omitFrames;
        const char* plain;
    };
    // Negative rates put a semicolon before the frames and rate 1000 gives them three digits.
    // Leaving out the frames also removes the separator, so those rows are alike at both rates.
    const Case cases[] = {
        {30, false, "%-%2h:%2m:%2s.%2f"},    {-29, false, "%-%2h:%2m:%2s;%2f"},
        {-5994, false, "%-%2h:%2m:%2s;%2f"}, {1000, false, "%-%2h:%2m:%2s.%3f"},
        {29, false, "%-%2h:%2m:%2s.%2f"},    {2398, false, "%-%2h:%2m:%2s.%2f"},
        {1000, true, "%-%2h:%2m:%2s"},       {-29, true, "%-%2h:%2m:%2s"},
        {0, false, "%-%2h:%2m:%2s.%2f"},
    };
    for (const Case& c : cases) {
        TimeCodeFormatter formatter(c.rate, c.omitFrames);
        formatter.defaultTemplate(false);
        EXPECT_EQ(formatter.plainTemplate(), QString::fromLatin1(c.plain)) << c.rate;
        EXPECT_EQ(formatter.sourceTemplate(), QString::fromLatin1(c.plain));
        formatter.defaultTemplate(true);
        EXPECT_EQ(formatter.plainTemplate(), QString::fromLatin1(c.plain));
        // Only the source template gains the name; the plain one stays the same, so a value
        // without a source has no stray leading space.
        EXPECT_EQ(formatter.sourceTemplate(), QStringLiteral("%p ") + QString::fromLatin1(c.plain));
    }
}

TEST(TimeCodeFormatter, DefaultTemplateMatchesToStringAtEveryRate)
{
    EXPECT_EQ(
        [] {
            TimeCodeFormatter f(29, false);
            f.defaultTemplate(false);
            return f.format(read(QStringLiteral("01:23:45.15"), 29));
        }(),
        QStringLiteral("01:23:45.15"));
    EXPECT_EQ(
        [] {
            TimeCodeFormatter f(-29, false);
            f.defaultTemplate(false);
            return f.format(read(QStringLiteral("02:10:33;24"), -29));
        }(),
        QStringLiteral("02:10:33;24"));
    // Units of 1/600 s, mostly chosen apart from the rates below. 24,855 units are 41.425 s, or
    // 994.2 frames at 24 fps, so the formatter has to round to a frame just as toString does.
    const qint64 times[] = {0, 358200, -358200, 3723900, 24855, 4721300};
    for (qint64 rate : {24, 25, 29, -29, 30, 48, 50, 60, 1000, 2398, 5994, -5994, 7}) {
        for (bool omit : {false, true}) {
            TimeCodeFormatter formatter(rate, omit);
            formatter.defaultTemplate(true);
            for (qint64 t : times) {
                TimeCode value(t, 600);
                // No source is set yet, so the plain template must match toString without a name;
                // the second check uses the source template.
                EXPECT_EQ(formatter.format(value), value.toString(rate, false, omit, QStringLiteral(".")))
                    << t << "@" << rate;
                value.setSource(QStringLiteral("reel_1"));
                EXPECT_EQ(formatter.format(value), value.toString(rate, true, omit, QStringLiteral(".")));
            }
        }
    }
}

TEST(TimeCodeFormatter, SignAndSourceName)
{
    TimeCodeFormatter formatter(30, false);
    // The first argument is the template for values with a source name, the second the one for
    // values without.
    formatter.setTemplate(QStringLiteral("%p %-%2h:%2m:%2s.%2f"), QStringLiteral("%-%2h:%2m:%2s.%2f"));
    EXPECT_EQ(formatter.format(fields(30, 1, 2, 3, 4)), QStringLiteral("01:02:03.04"));
    EXPECT_EQ(formatter.format(fields(30, 1, 2, 3, 4, true)), QStringLiteral("-01:02:03.04"));
    EXPECT_EQ(formatter.format(fields(30, 1, 2, 3, 4, true, QStringLiteral("reel_001"))),
              QStringLiteral("reel_001 -01:02:03.04"));

    // Without a source name the plain template is used even when the source is to be included.
    TimeCodeFormatter withSource(30, false);
    withSource.defaultTemplate(true);
    EXPECT_EQ(withSource.format(fields(30, 1, 2, 3, 4)), QStringLiteral("01:02:03.04"));
}

TEST(TimeCodeFormatter, TemplateDirectives)
{
    struct Case
    {
        const char* templateText;
        qint64 h, m, s, f;
        const char* expected;
    };
    // A directive is a percent sign, optional width digits and a letter in either case. The width
    // is a minimum, so 123 hours stay whole under "%2h". Only the last of several digits counts:
    // "%12h" pads to two and "%21h" to one. A 4 is not a width, so it is printed and ends the
    // directive, leaving "4h". An unknown character prints as itself, a percent sign at the end
    // prints nothing, and "%-" prints only for negative values.
    const Case cases[] = {
        {"%3f", 0, 0, 0, 5, "005"},
        {"%2h", 123, 0, 0, 0, "123"},
        {"%1h:%m", 1, 5, 0, 0, "1:05"},
        {"100%%", 0, 0, 0, 0, "100%"},
        {"%x%", 0, 0, 0, 0, "x"},
        {"%12h", 7, 0, 0, 0, "07"},
        {"%21h", 7, 0, 0, 0, "7"},
        {"%4h", 7, 0, 0, 0, "4h"},
        {"%2%h", 7, 0, 0, 0, "%h"},
        {"", 1, 2, 3, 4, ""},
        {"%H:%M:%S.%F", 1, 2, 3, 4, "01:02:03.04"},
        {"%2h%2m%2s%f", 1, 2, 3, 4, "01020304"},
        {"%2h%m%s%f", 10, 20, 30, 5, "10203005"},
        {"%2h%m", 1, 2, 3, 4, "0102"},
        {"t=%h", 1, 0, 0, 0, "t=01"},
        {"%1f|%f", 0, 0, 0, 7, "7|07"}, // the width resets after each directive
        {"é😀 %h", 2, 0, 0, 0, "é😀 02"},
        {"%😀", 0, 0, 0, 0, "😀"},
        {"%", 1, 0, 0, 0, ""},
        {"%h%3", 1, 0, 0, 0, "01"},
        {"%-%h", 1, 0, 0, 0, "01"},
    };
    for (const Case& c : cases) {
        TimeCodeFormatter formatter(30, false);
        // With one argument the text also serves values without a source name, which is what
        // fields() builds here.
        formatter.setTemplate(QString::fromUtf8(c.templateText));
        EXPECT_EQ(formatter.format(fields(30, c.h, c.m, c.s, c.f)), QString::fromUtf8(c.expected))
            << c.templateText;
    }
}

TEST(TimeCodeFormatter, Wrappers)
{
    TimeCodeFormatter formatter(30, false);
    formatter.defaultTemplate(false);
    const TimeCode value = read(QStringLiteral("01:23:45.15"), 30);
    struct Case
    {
        const char* wrapper;
        const char* expected;
    };
    // The first x, in either case, is replaced by the time and later ones are kept, so "xx" ends
    // in a plain x. A wrapper without an x is printed alone and hides the time, but an empty
    // wrapper leaves the time as it is.
    const Case cases[] = {
        {"[x]", "[01:23:45.15]"},
        {"x", "01:23:45.15"},
        {"{x}", "{01:23:45.15}"},
        {"(x)", "(01:23:45.15)"},
        {"<x>", "<01:23:45.15>"},
        {"xx", "01:23:45.15x"},
        {"<>", "<>"},
        {"[X]", "[01:23:45.15]"},
        {"", "01:23:45.15"},
    };
    for (const Case& c : cases) {
        formatter.setWrapper(QString::fromLatin1(c.wrapper));
        EXPECT_EQ(formatter.format(value), QString::fromLatin1(c.expected)) << c.wrapper;
        // format_raw skips the wrapper, so its result is the same for each row.
        EXPECT_EQ(formatter.format_raw(value), QStringLiteral("01:23:45.15"));
    }
}

TEST(TimeCodeFormatter, ChangingTheRateKeepsTheTemplates)
{
    TimeCodeFormatter formatter(30, false);
    formatter.defaultTemplate(false);
    // The templates still date from rate 30 and ask for two frame digits, so 5 ms prints as 05.
    // Only the next defaultTemplate call brings the third digit.
    formatter.setRate(1000);
    EXPECT_EQ(formatter.rate(), 1000);
    const TimeCode fiveMs(5, 1000);
    EXPECT_EQ(formatter.format(fiveMs), QStringLiteral("00:00:00.05"));
    formatter.defaultTemplate(false);
    EXPECT_EQ(formatter.format(fiveMs), QStringLiteral("00:00:00.005"));
    // The flag alone does not shorten the output either: the frames stay until the template is
    // rebuilt.
    formatter.setOmitFrames(true);
    EXPECT_TRUE(formatter.omit_frames());
    EXPECT_EQ(formatter.format(fiveMs), QStringLiteral("00:00:00.005"));
    formatter.defaultTemplate(false);
    EXPECT_EQ(formatter.format(fiveMs), QStringLiteral("00:00:00"));
}

TEST(TimeCodeFormatter, CloneSharesNothing)
{
    TimeCodeFormatter formatter(-29, false);
    formatter.defaultTemplate(true);
    formatter.setWrapper(QStringLiteral("[x]"));
    TimeCodeFormatter copy = formatter.clone();
    EXPECT_EQ(copy.rate(), -29);
    EXPECT_EQ(copy.wrapper(), QStringLiteral("[x]"));
    EXPECT_EQ(copy.sourceTemplate(), formatter.sourceTemplate());
    // Changes the copy after cloning; the original must keep its wrapper and templates.
    copy.setWrapper(QString());
    copy.setTemplate(QStringLiteral("%h"));
    EXPECT_EQ(formatter.wrapper(), QStringLiteral("[x]"));
    EXPECT_EQ(formatter.plainTemplate(), QStringLiteral("%-%2h:%2m:%2s;%2f"));
    // Label ;00 exists here because minute ten is a multiple of ten, where drop-frame counting
    // skips nothing.
    const TimeCode value = read(QStringLiteral("00:10:00;00"), -29);
    EXPECT_EQ(formatter.format(value), QStringLiteral("[00:10:00;00]"));
    // Without a width digit the hours are padded to two places, and the copy no longer has a
    // wrapper.
    EXPECT_EQ(copy.format(value), QStringLiteral("00"));
}

} // namespace
