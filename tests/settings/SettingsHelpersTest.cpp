/*
 * Pins the fixed answers of small settings helpers: the aspect ratio list and its lookup, the
 * print unit and margin conversions, the version text and the named colour pairs. Most tests walk
 * a local table of inputs and expected results, so a new case is usually one more row. The helpers
 * are called directly, without a fixture, and no test needs another to have run first. The shared
 * lists are compared by address as well as by content.
 */
#include "settings/AppVersion.h"
#include "settings/MyColors.h"
#include "settings/PrintMargins.h"
#include "settings/PrintUnits.h"
#include "settings/VideoAspectRatio.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(VideoAspectRatioTest, TheSharedListInMenuOrder)
{
    const auto& list = VideoAspectRatio::all();
    // Must stop the test: the loop runs to the list's size, and a fifth entry would read past the
    // four rows of expected.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(&VideoAspectRatio::all(), &list);
    EXPECT_EQ(VideoAspectRatio::all().size(), 4u);
    // The ratios are compared exactly, so 4:3 and 16:9 are written as quotients; a rounded 1.33
    // would fail.
    const struct
    {
        const char* name;
        double ratio;
    } expected[] = {{"Use Media Ratio", 0.0}, {"4:3", 4.0 / 3.0}, {"16:9", 16.0 / 9.0}, {"2.35:1", 2.35}};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].name(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(list[i].shortName(), list[i].name());
        EXPECT_EQ(list[i].displayName(), QStringLiteral("Video Aspect Ratio: ") + list[i].name());
        EXPECT_EQ(list[i].ratio(), expected[i].ratio);
        // A stored ratio reads back as the very same entry.
        EXPECT_EQ(&VideoAspectRatio::fromDouble(list[i].ratio()), &list[i]);
    }
    EXPECT_TRUE(list[0].usesMediaRatio());
    EXPECT_FALSE(list[2].usesMediaRatio());
    EXPECT_TRUE(list[2].equals(list[2]));
    EXPECT_FALSE(list[2].equals(list[1]));
}

// An entry matches when it is less than about 0.01 away: 2.359 is 0.009 from 2.35 and matches,
// 2.37 is 0.02 away and does not. Without a match the answer is the first entry, not an error.
TEST(VideoAspectRatioTest, FromDoubleMatchesWithinOneHundredth)
{
    const struct
    {
        double value;
        const char* name;
    } cases[] = {{0, "Use Media Ratio"},
                 {1.34, "4:3"},
                 {1.78, "16:9"},
                 {2.3, "Use Media Ratio"},
                 {1.85, "Use Media Ratio"},
                 {-0.005, "Use Media Ratio"},
                 {2.359, "2.35:1"},
                 {2.37, "Use Media Ratio"},
                 {-1, "Use Media Ratio"},
                 {1e300, "Use Media Ratio"}};
    for (const auto& c : cases)
        EXPECT_EQ(VideoAspectRatio::fromDouble(c.value).name(), QString::fromLatin1(c.name)) << c.value;
}

// At 4:3, 854 gives 640.5, cut to 640; at 2.35:1 it gives 363.4, cut to 363. The media ratio entry
// hands back the second argument. The negative case shows cutting toward zero: -480.375 becomes
// -480, where rounding down would give -481.
TEST(VideoAspectRatioTest, CalcHeightTruncates)
{
    const auto& list = VideoAspectRatio::all();
    EXPECT_EQ(list[1].calcHeight(854, 480), 640);
    EXPECT_EQ(list[2].calcHeight(854, 480), 480);
    EXPECT_EQ(list[3].calcHeight(854, 480), 363);
    EXPECT_EQ(list[0].calcHeight(854, 480), 480);
    EXPECT_EQ(list[2].calcHeight(-854, 480), -480);
}

// Letter case is ignored but spaces are not trimmed. Unknown input falls back to inches in both
// directions.
TEST(PrintHelpersTest, UnitsBothWays)
{
    const struct
    {
        const char* text;
        qint64 unit;
    } toUnit[] = {{"in", 1}, {"cm", 2}, {"mm", 3}, {"CM", 2}, {"mM", 3},
                  {"IN", 1}, {"pt", 1}, {"", 1},   {" cm", 1}};
    for (const auto& c : toUnit)
        EXPECT_EQ(PrintUnits::abbrevToUnit(QString::fromLatin1(c.text)), c.unit) << c.text;
    const struct
    {
        qint64 unit;
        const char* text;
    } toText[] = {{1, "in"}, {2, "cm"}, {3, "mm"}, {0, "in"}, {7, "in"}, {-2, "in"}};
    for (const auto& c : toText)
        EXPECT_EQ(PrintUnits::unitToAbbrev(c.unit), QString::fromLatin1(c.text)) << c.unit;
}

TEST(PrintHelpersTest, MarginsRectangle)
{
    EXPECT_EQ(PrintMargins::newPrintMargins(1, 1, 1, 1), QRectF(1, 1, 0, 0));
    // The arguments go top, left, bottom, right. The rectangle keeps each margin as an edge
    // position, so its width is right minus left, 2 - 0.75 = 1.25. Equal margins therefore give a
    // zero-sized rectangle that still holds all four values.
    const QRectF r = PrintMargins::newPrintMargins(0.5, 0.75, 1.5, 2);
    EXPECT_EQ(r, QRectF(0.75, 0.5, 1.25, 1.0));
    EXPECT_EQ(PrintMargins::topMargin(r), 0.5);
    EXPECT_EQ(PrintMargins::leftMargin(r), 0.75);
    EXPECT_EQ(PrintMargins::bottomMargin(r), 1.5);
    EXPECT_EQ(PrintMargins::rightMargin(r), 2.0);
}

TEST(AppVersionTest, DottedVersionHasFourNumbers)
{
    const QString version = AppVersion::getDottedVersion();
    // The first three numbers are fixed here, so raising the version means changing this pattern
    // too.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^3\\.0\\.0\\.\\d+$")).match(version).hasMatch())
        << version.toStdString();
    EXPECT_EQ(version, QStringLiteral("%1.%2.%3.%4")
                           .arg(AppVersion::majorVersion())
                           .arg(AppVersion::minorVersion())
                           .arg(AppVersion::bugVersion())
                           .arg(AppVersion::nonReleaseVersion()));
}

TEST(MyColorsTest, TheNamedPairs)
{
    const auto& colors = MyColors::textColors();
    EXPECT_EQ(&MyColors::textColors(), &colors);
    const struct
    {
        const char* name;
        QRgb light;
        QRgb dark;
    } expected[] = {{"red", 0xB00000, 0xF54828},   {"yellow", 0xA0A000, 0xE9E51C},
                    {"green", 0x00B000, 0x29F128}, {"teal", 0x00B0B0, 0x3AFFFF},
                    {"blue", 0x0000B0, 0x8BA2FF},  {"gray", 0x808080, 0xC0C0C0},
                    {"black", 0x000000, 0xFFFFFF}};
    // Together with the seven names looked up below, the size rules out any extra entry.
    EXPECT_EQ(colors.size(), 7);
    for (const auto& c : expected) {
        const QString name = QString::fromLatin1(c.name);
        ASSERT_TRUE(colors.contains(name)) << c.name;
        EXPECT_EQ(colors[name].light, QColor::fromRgb(c.light)) << c.name;
        EXPECT_EQ(colors[name].dark, QColor::fromRgb(c.dark)) << c.name;
    }
}
