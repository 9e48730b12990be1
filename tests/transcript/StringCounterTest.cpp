#include "transcript/StringCounter.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace {

const QString kGrin = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units
const QString kNote = QString::fromUcs4(U"\U0001D11E"); // two UTF-16 units

QString loneHigh()
{
    return QString(QChar(0xD83D));
}

QString loneLow()
{
    return QString(QChar(0xDE00));
}

struct LengthCase
{
    const char* name;
    QString text;
    qint64 chars;
    qint64 points;
    qint64 rows;
};

TEST(StringCounterTest, LengthsInBothUnits)
{
    const std::vector<LengthCase> cases = {
        {"empty", QString(), 0, 0, 0},
        {"ascii", QStringLiteral("hello"), 5, 5, 1},
        {"accented", QString::fromUtf8("\xC3\xA9t\xC3\xA9"), 3, 3, 1},
        {"combining", QStringLiteral("e\u0301"), 2, 2, 1},
        {"astral only", kGrin, 1, 2, 1},
        {"astral between", QStringLiteral("a") + kGrin + QStringLiteral("b"), 3, 4, 2},
        {"two astral", kGrin + kNote + QStringLiteral("x"), 3, 5, 2},
        {"lone high", QStringLiteral("a") + loneHigh() + QStringLiteral("b"), 3, 3, 1},
        {"lone low", loneLow() + QStringLiteral("b"), 2, 2, 1},
        {"swapped halves", loneLow() + loneHigh(), 2, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StringCounter counter(c.text);
        EXPECT_EQ(counter.lengthChars(), c.chars);
        EXPECT_EQ(counter.lengthPoints(), c.points);
        EXPECT_EQ(counter.rowCount(), c.rows);
        EXPECT_EQ(StringCounter::countCharacters(c.text), c.chars);
        EXPECT_EQ(counter.stringValue(), c.text);
    }
}

TEST(StringCounterTest, ConvertsBetweenUnits)
{
    // "a", U+1F600, "b": characters 0..3 are points 0, 1, 3, 4.
    const StringCounter counter(QStringLiteral("a") + kGrin + QStringLiteral("b"));
    const std::vector<qint64> charToPoint = {0, 1, 3, 4};
    for (qint64 c = 0; c < qint64(charToPoint.size()); ++c) {
        EXPECT_EQ(counter.characterToCodepoint(c), charToPoint[c]) << "character " << c;
    }
    // A point inside the pair belongs to the pair's character.
    const std::vector<qint64> pointToChar = {0, 1, 1, 2, 3};
    for (qint64 p = 0; p < qint64(pointToChar.size()); ++p) {
        EXPECT_EQ(counter.codepointToCharacter(p), pointToChar[p]) << "point " << p;
    }
    // Beyond the end both units go on one for one.
    EXPECT_EQ(counter.characterToCodepoint(10), 11);
    EXPECT_EQ(counter.codepointToCharacter(11), 10);
}

TEST(StringCounterTest, RoundTripsEveryCharacterOfMixedText)
{
    QString text;
    for (int i = 0; i < 50; ++i) {
        text += (i % 3 == 0) ? kGrin : (i % 3 == 1 ? QString::fromUtf8("\xC3\xA9") : QStringLiteral("x"));
        if (i % 7 == 0) {
            text += kNote;
        }
    }
    const StringCounter counter(text);
    qint64 point = 0;
    for (qint64 c = 0; c <= counter.lengthChars(); ++c) {
        EXPECT_EQ(counter.characterToCodepoint(c), point) << "character " << c;
        EXPECT_EQ(counter.codepointToCharacter(point), c) << "point " << point;
        EXPECT_EQ(StringCounter::countCharacters(QStringView(text).left(point)), c);
        EXPECT_EQ(StringCounter::pointsForCharacters(text, 0, c), point);
        if (point < text.size()) {
            point += QChar::isHighSurrogate(text.at(point).unicode()) ? 2 : 1;
        }
    }
    EXPECT_EQ(point, text.size());
}

TEST(StringCounterTest, EmptyTextConvertsToZero)
{
    const StringCounter counter{QString()};
    EXPECT_EQ(counter.characterToCodepoint(5), 0);
    EXPECT_EQ(counter.codepointToCharacter(5), 0);
    const StringCounter defaulted;
    EXPECT_EQ(defaulted.lengthChars(), 0);
    EXPECT_EQ(defaulted.lengthPoints(), 0);
}

TEST(StringCounterTest, FindsAndReplacesUnpairedSurrogates)
{
    struct Case
    {
        const char* name;
        QString text;
        bool unpaired;
    };
    const std::vector<Case> cases = {
        {"plain", QStringLiteral("abc"), false},
        {"pair", QStringLiteral("a") + kGrin, false},
        {"high at end", QStringLiteral("a") + loneHigh(), true},
        {"low alone", QStringLiteral("a") + loneLow() + QStringLiteral("b"), true},
        {"high before letter", loneHigh() + QStringLiteral("b") + kGrin, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringCounter::hasUnpairedSurrogates(c.text), c.unpaired);
        const QString replaced = StringCounter::withUnpairedSurrogatesReplaced(c.text);
        EXPECT_FALSE(StringCounter::hasUnpairedSurrogates(replaced));
        EXPECT_EQ(replaced.size(), c.text.size());
        EXPECT_EQ(StringCounter::countCharacters(replaced), StringCounter::countCharacters(c.text));
        if (!c.unpaired) {
            EXPECT_EQ(replaced, c.text);
        }
    }
}

} // namespace
