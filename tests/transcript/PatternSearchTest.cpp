#include "transcript/PatternSearch.h"
#include "timecode/TimeCodePatterns.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QString>

#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using Matches = std::vector<std::pair<qsizetype, qsizetype>>;

Matches qtMatches(const QRegularExpression& expression, const QString& text)
{
    Matches result;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result.emplace_back(match.capturedStart(0), match.capturedEnd(0));
    }
    return result;
}

Matches qtMatches(const QString& pattern, const QString& text)
{
    return qtMatches(QRegularExpression(pattern), text);
}

Matches searchMatches(PatternSearch& search, const QString& text)
{
    Matches result;
    search.forEachMatch(QStringView(text),
                        [&](qsizetype start, qsizetype end) { result.emplace_back(start, end); });
    return result;
}

Matches searchMatches(const QString& pattern, const QString& text)
{
    PatternSearch search(pattern);
    return searchMatches(search, text);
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

// The timecode patterns, a few that can match nothing at all, where the global match has its
// rule for the next search, and some whose start the engine must find itself: they begin at a
// line start, at the place the search began, with a unit above 255 or with too varied a set of
// units, or hold a verb that ends the whole search.
const QString& patternAt(std::size_t index)
{
    static const QString patterns[] = {TimeCodePatterns::unbracketedSearchPattern(),
                                       TimeCodePatterns::bracketedSearchPattern(),
                                       TimeCodePatterns::parsePattern(),
                                       QStringLiteral("\\d*"),
                                       QStringLiteral("(?=:)|\\w+|"),
                                       QStringLiteral("\\b"),
                                       QStringLiteral("a\\K|:\\d"),
                                       QStringLiteral("(?m)^\\d+"),
                                       QStringLiteral("\\G\\d|:"),
                                       QStringLiteral("[\\x{1F600}é]\\d?"),
                                       QStringLiteral("[\\n\\t:;.<>{}()_ \\[\\]]-?"),
                                       QStringLiteral("[\\n )17K_cm{\\x{A0}é]"),
                                       QStringLiteral("(*COMMIT)\\d\\d:|\\]"),
                                       QStringLiteral("(?i)CAM|0")};
    return patterns[index];
}

constexpr std::size_t kPatterns = 14;

// Each pattern compiled once, both ways.
struct Compiled
{
    explicit Compiled(const QString& pattern) : expression(pattern), search(pattern) {}
    QRegularExpression expression;
    PatternSearch search;
};

std::vector<std::unique_ptr<Compiled>> compiledPatterns()
{
    std::vector<std::unique_ptr<Compiled>> compiled;
    for (std::size_t p = 0; p < kPatterns; ++p)
        compiled.push_back(std::make_unique<Compiled>(patternAt(p)));
    return compiled;
}

TEST(PatternSearchTest, FindsTheStartsOfTheTimecodePatternsItself)
{
    EXPECT_TRUE(PatternSearch(TimeCodePatterns::unbracketedSearchPattern()).findsStarts());
    EXPECT_TRUE(PatternSearch(TimeCodePatterns::bracketedSearchPattern()).findsStarts());
    // A set of start units too varied for the quick look is still looked at unit by unit.
    EXPECT_TRUE(PatternSearch(QStringLiteral("[\\n )17K_cm{\\x{A0}é]")).findsStarts());
    // An empty match, or a start unit above 255, leaves the search to the engine.
    EXPECT_FALSE(PatternSearch(QStringLiteral("\\d*")).findsStarts());
    EXPECT_FALSE(PatternSearch(QStringLiteral("[\\x{1F600}é]\\d?")).findsStarts());
}

TEST(PatternSearchTest, FindsWhatTheGlobalMatchFindsOnRandomTexts)
{
    std::mt19937 random(37);
    const auto compiled = compiledPatterns();
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(random);
        for (const auto& c : compiled) {
            ASSERT_EQ(searchMatches(c->search, text), qtMatches(c->expression, text))
                << "pattern " << c->expression.pattern().toStdString() << " text " << text.toStdString();
        }
    }
}

TEST(PatternSearchTest, FindsWhatTheGlobalMatchFindsOnLongTexts)
{
    // Long texts, so that the runs of units that cannot begin a match are looked at many at a time,
    // with matches at every place within those runs and at the ends of the text.
    std::mt19937 random(3701);
    const auto compiled = compiledPatterns();
    static const char filler[] = {'w', ' ', 'K'};
    for (int round = 0; round < 60; ++round) {
        QString text;
        const int pieces = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < pieces; ++i) {
            text += QString(static_cast<qsizetype>(random() % 90), QLatin1Char(filler[random() % 3]));
            text += randomText(random);
        }
        for (const auto& c : compiled) {
            ASSERT_EQ(searchMatches(c->search, text), qtMatches(c->expression, text))
                << "pattern " << c->expression.pattern().toStdString() << " text " << text.toStdString();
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
