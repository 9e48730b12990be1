/*
 * Checks how StringCounter measures text in two units, characters and UTF-16 points, where a
 * surrogate pair is one character but two points and a lone half is one of each. The tests cover
 * lengths and rows, conversion in both directions, unpaired halves and edits. Fixed tables supply
 * the expected numbers for small texts. The round-trip test instead walks a mixed text with its
 * own running point, and the random edit test compares a counter kept up to date through replace()
 * with one built afresh after each edit.
 */
#include "transcript/StringCounter.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <random>
#include <string>
#include <vector>

namespace {

const QString kGrin = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units
const QString kNote = QString::fromUcs4(U"\U0001D11E"); // two UTF-16 units

// The first half of kGrin, whose units are D83D DE00. Directly before loneLow() it completes a
// pair, so separate insertions in the edit test can create one.
QString loneHigh()
{
    return QString(QChar(0xD83D));
}

QString loneLow()
{
    return QString(QChar(0xDE00));
}

// A pair adds one to chars and two to points. For "a", kGrin, "b" that gives 3 characters, 4
// points and 2 rows.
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
    // The texts without a pair need one row at most. A combining accent counts as a character of
    // its own, and halves in the wrong order, low before high, are no pair and count as two
    // characters.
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
    // The last entry is the position just past the text: character 3 is point 4.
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
    // The text ends at character 3 and point 4, so character 10 lies 7 past the end and maps to 4
    // + 7 = 11; this is the way back.
    EXPECT_EQ(counter.codepointToCharacter(11), 10);
}

TEST(StringCounterTest, RoundTripsEveryCharacterOfMixedText)
{
    // Every third piece is a pair, and each i divisible by 7 adds another, so pairs stand side by
    // side (i = 0 gives kGrin, then kNote) as well as between single units.
    QString text;
    for (int i = 0; i < 50; ++i) {
        text += (i % 3 == 0) ? kGrin : (i % 3 == 1 ? QString::fromUtf8("\xC3\xA9") : QStringLiteral("x"));
        if (i % 7 == 0) {
            text += kNote;
        }
    }
    const StringCounter counter(text);
    // The expected answer, worked out from the text and not from the counter. The loop includes
    // lengthChars() itself, so the position after the last character is checked too.
    qint64 point = 0;
    for (qint64 c = 0; c <= counter.lengthChars(); ++c) {
        EXPECT_EQ(counter.characterToCodepoint(c), point) << "character " << c;
        EXPECT_EQ(counter.codepointToCharacter(point), c) << "point " << point;
        EXPECT_EQ(StringCounter::countCharacters(QStringView(text).left(point)), c);
        EXPECT_EQ(StringCounter::pointsForCharacters(text, 0, c), point);
        // At the end position there is no unit left to read. Every high half in this text opens a
        // pair, so it advances the point by two.
        if (point < text.size()) {
            point += QChar::isHighSurrogate(text.at(point).unicode()) ? 2 : 1;
        }
    }
    // A lengthChars() that was too small would end the walk early and show up here.
    EXPECT_EQ(point, text.size());
}

// Unlike a text with content, an empty one does not go on one for one past its end: position 5
// gives 0 both ways.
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
    // The last case holds a valid pair as well, which must not hide the lone half before it.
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
        // One unit is replaced by one unit, so point offsets into the old text still hold in the
        // new one.
        EXPECT_EQ(replaced.size(), c.text.size());
        EXPECT_EQ(StringCounter::countCharacters(replaced), StringCounter::countCharacters(c.text));
        if (!c.unpaired) {
            EXPECT_EQ(replaced, c.text);
        }
    }
}

// A counter that follows edits answers as one counted afresh from the edited text: its lengths, its
// rows and every conversion, through edits that make pairs, cut them (halves typed, deleted or
// pasted one at a time), empty the text and fill it again.
TEST(StringCounterTest, ReplacedCounterAnswersAsOneCountedAfresh)
{
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("xyz"), kGrin,        kNote, loneHigh(),
                                loneLow(),           QStringLiteral("\n"),  kGrin + kGrin};
    std::mt19937 random(20261227);
    QString text = QStringLiteral("start ") + kGrin + QStringLiteral(" end");
    StringCounter counter(text);
    qint64 replaced = 0;
    for (int round = 0; round < 3000; ++round) {
        const qint64 from = std::uniform_int_distribution<qint64>(0, text.size())(random);
        // Every 97th round, the first included, removes everything from the chosen position on.
        // The others remove up to three units, clipped to what is left, so a cut can fall inside a
        // pair.
        const qint64 removed =
            round % 97 == 0
                ? text.size() - from
                : std::min<qint64>(text.size() - from, std::uniform_int_distribution<int>(0, 3)(random));
        QString added;
        for (int n = std::uniform_int_distribution<int>(0, 2)(random); n > 0; --n)
            added += pieces.at(std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random));
        // The text is edited before the counter because replace() is handed a piece of the new
        // text.
        text.replace(from, removed, added);
        // Sometimes more of the new text than the edit needs.
        const qint64 margin = std::uniform_int_distribution<int>(1, 3)(random);
        // At least one unit on each side, where the text has one, shows the counter the neighbours
        // that may join or lose a pair. With from 4, two units added and margin 1, the piece runs
        // from 3 up to, but not including, 7.
        const qint64 aroundFrom = std::max<qint64>(0, from - margin);
        const qint64 aroundTo = std::min<qint64>(text.size(), from + added.size() + margin);
        const std::string where = "round " + std::to_string(round);
        ASSERT_TRUE(counter.replace(from, removed, added.size(),
                                    QStringView(text).sliced(aroundFrom, aroundTo - aroundFrom), aroundFrom))
            << where;
        ++replaced;
        const StringCounter fresh(text);
        ASSERT_EQ(counter.lengthChars(), fresh.lengthChars()) << where;
        ASSERT_EQ(counter.lengthPoints(), fresh.lengthPoints()) << where;
        ASSERT_EQ(counter.rowCount(), fresh.rowCount()) << where;
        // Equal totals could still hide a different division into rows, so each field is compared.
        // The row counts were asserted equal above, which keeps both indexes in range.
        for (qint64 i = 0; i < fresh.rowCount(); ++i) {
            const StringCounter::Row& mine = counter.rows()[size_t(i)];
            const StringCounter::Row& theirs = fresh.rows()[size_t(i)];
            EXPECT_EQ(mine.charStart, theirs.charStart) << where;
            EXPECT_EQ(mine.pointStart, theirs.pointStart) << where;
            EXPECT_EQ(mine.charLength, theirs.charLength) << where;
            EXPECT_EQ(mine.pointLength, theirs.pointLength) << where;
        }
        // Starts one before the text and ends one past it, so answers outside the range must match
        // as well.
        for (qint64 p = -1; p <= text.size() + 1; ++p) {
            EXPECT_EQ(counter.codepointToCharacter(p), fresh.codepointToCharacter(p)) << where;
            EXPECT_EQ(counter.characterToCodepoint(p), fresh.characterToCodepoint(p)) << where;
        }
        // Short texts, so that every round's conversions are checked at every point.
        if (text.size() > 60) {
            text.clear();
            // The counter has to restart with the text, or the next edit would be applied to
            // lengths that no longer match.
            counter = StringCounter(text);
        }
    }
    EXPECT_GT(replaced, 2000);
}

// A stretch that does not fit the text, or new text that does not cover it, leaves the counter as
// it was.
TEST(StringCounterTest, ReplaceThatDoesNotFitChangesNothing)
{
    const QString text = QStringLiteral("ab") + kGrin + QStringLiteral("cd");
    struct Case
    {
        const char* name;
        qint64 from;
        qint64 removed;
        qint64 added;
        qint64 aroundFrom;
        qint64 aroundLength;
    };
    // The text has 6 points. Removing 3 from 4 would reach 7. A piece starting at 2 lacks the unit
    // before an insertion at 2. Two units added at 1 fill 1 and 2, but a piece of units 0 and 1
    // misses the second.
    const std::vector<Case> cases = {
        {"removes past the end", 4, 3, 0, 3, 1},
        {"starts before the text", -1, 0, 1, 0, 4},
        {"around starts too late", 2, 0, 1, 2, 4},
        {"around ends too early", 1, 0, 2, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own counter, so a wrongly accepted edit cannot affect the next case.
        StringCounter counter(text);
        const QString around(int(c.aroundLength), QLatin1Char('x'));
        EXPECT_FALSE(counter.replace(c.from, c.removed, c.added, around, c.aroundFrom));
        EXPECT_EQ(counter.lengthPoints(), 6);
        EXPECT_EQ(counter.lengthChars(), 5);
        EXPECT_EQ(counter.stringValue(), text);
    }
}

} // namespace
