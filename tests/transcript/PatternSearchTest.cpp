#include "transcript/PatternSearch.h"
#include "timecode/TimeCodePatterns.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QString>

#include <random>
#include <utility>
#include <vector>

namespace {

using Matches = std::vector<std::pair<qsizetype, qsizetype>>;

Matches qtMatches(const QString& pattern, const QString& text)
{
    Matches result;
    QRegularExpressionMatchIterator matches = QRegularExpression(pattern).globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result.emplace_back(match.capturedStart(0), match.capturedEnd(0));
    }
    return result;
}

Matches searchMatches(const QString& pattern, const QString& text)
{
    Matches result;
    PatternSearch search(pattern);
    search.forEachMatch(QStringView(text),
                        [&](qsizetype start, qsizetype end) { result.emplace_back(start, end); });
    return result;
}

// Texts made of what the timecode patterns look at, thick with near-timecodes: digits, the
// separators, brackets, name characters, spaces, line ends, accented and astral letters.
QString randomText(std::mt19937& random)
{
    static const QString pieces[] = {QStringLiteral("0"),
                                     QStringLiteral("1"),
                                     QStringLiteral("7"),
                                     QStringLiteral("12"),
                                     QStringLiteral(":"),
                                     QStringLiteral(":00"),
                                     QStringLiteral("."),
                                     QStringLiteral(";"),
                                     QStringLiteral("-"),
                                     QStringLiteral("_"),
                                     QStringLiteral(" "),
                                     QStringLiteral("  "),
                                     QStringLiteral("["),
                                     QStringLiteral("]"),
                                     QStringLiteral("("),
                                     QStringLiteral(")"),
                                     QStringLiteral("{"),
                                     QStringLiteral("}"),
                                     QStringLiteral("<"),
                                     QStringLiteral(">"),
                                     QStringLiteral("a"),
                                     QStringLiteral("cam"),
                                     QStringLiteral("\n"),
                                     QStringLiteral("\t"),
                                     QStringLiteral("é"),
                                     QStringLiteral("\u00A0"),
                                     QStringLiteral("\U0001F600"),
                                     QStringLiteral("\U00010400"),
                                     QStringLiteral("[01:02:03.04]"),
                                     QStringLiteral("01:02"),
                                     QStringLiteral("-1:00:00;29"),
                                     QStringLiteral("<cam-2 10:00:00:00>")};
    const int count = static_cast<int>(random() % 60);
    QString text;
    for (int i = 0; i < count; ++i)
        text += pieces[random() % (sizeof pieces / sizeof *pieces)];
    return text;
}

// The timecode patterns and a few that can match nothing at all, where the global match has its
// rule for the next search.
const QString& patternAt(std::size_t index)
{
    static const QString patterns[] = {TimeCodePatterns::unbracketedSearchPattern(),
                                       TimeCodePatterns::bracketedSearchPattern(),
                                       TimeCodePatterns::parsePattern(),
                                       QStringLiteral("\\d*"),
                                       QStringLiteral("(?=:)|\\w+|"),
                                       QStringLiteral("\\b")};
    return patterns[index];
}

constexpr std::size_t kPatterns = 6;

TEST(PatternSearchTest, FindsWhatTheGlobalMatchFindsOnRandomTexts)
{
    std::mt19937 random(37);
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(random);
        for (std::size_t p = 0; p < kPatterns; ++p) {
            const QString& pattern = patternAt(p);
            ASSERT_EQ(searchMatches(pattern, text), qtMatches(pattern, text))
                << "pattern " << pattern.toStdString() << " text " << text.toStdString();
        }
    }
}

TEST(PatternSearchTest, GivesUpWhereTheGlobalMatchGivesUp)
{
    // Long repeats of a group fill the engine's stack: both searches stop at the same match.
    const struct
    {
        const char* name;
        QString text;
    } cases[] = {
        {"short repeat",
         QStringLiteral("x 1") + QStringLiteral(":00").repeated(1000) + QStringLiteral(" 1:00")},
        {"long repeat",
         QStringLiteral("x [1:00] 1") + QStringLiteral(":00").repeated(200000) + QStringLiteral(" 1:00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t p = 0; p < 3; ++p)
            EXPECT_EQ(searchMatches(patternAt(p), c.text), qtMatches(patternAt(p), c.text));
    }
}

TEST(PatternSearchTest, AnInvalidPatternFindsNothing)
{
    PatternSearch search(QStringLiteral("(unclosed"));
    EXPECT_FALSE(search.isValid());
    EXPECT_TRUE(searchMatches(QStringLiteral("(unclosed"), QStringLiteral("unclosed")).empty());
}

} // namespace
