// The next and previous timecode found from the lines around a position equal what the index of
// the whole text answers, for random texts, edits and positions.
#include "colouring/LineTimecodeFinder.h"

#include "transcript/StringCounter.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>

namespace {

using Outcome = LineTimecodeFinder::Outcome;

// The document's text as the colouring parses it: separators as line feeds.
QString plainText(const QTextDocument& document)
{
    // toRawText leaves the separators in place, and each replacement swaps one unit for one unit,
    // so an index into this string is also a position in the document.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// What the index of the whole text answers, in the document's units.
struct Expected
{
    bool found = false;
    qint64 startPoints = 0;
    qint64 lengthPoints = 0;
    TimeCode time;
};

// The reference answer: parses the entire text once when built, then looks positions up in the
// resulting DOM. The DOM counts characters and the document counts UTF-16 units, so a query is
// converted on the way in and a start on the way out. It does not follow later edits.
class WholeIndex
{
public:
    WholeIndex(const QTextDocument& document, qint64 rate, bool unbracketed)
    {
        const QString text = plainText(document);
        TranscriptParser parser;
        parser.frameRate = rate;
        parser.recognizeUnbracketedTimeCodes = unbracketed;
        mDom = parser.parseDOM(text.split(QLatin1Char('\n')), QStringLiteral("\n"));
        // Built from the same string as the DOM; otherwise the conversions would not fit its
        // offsets. An emoji is one character but two units.
        mCounter = StringCounter(text);
    }
    Expected after(qint64 points) const
    {
        return expected(mDom->spanAfter(mCounter.codepointToCharacter(points)));
    }
    Expected before(qint64 points) const
    {
        return expected(mDom->spanBefore(mCounter.codepointToCharacter(points)));
    }

private:
    Expected expected(const TranscriptTimeSpanRef& span) const
    {
        if (!span)
            return {};
        // The length is already in the document's units, so only the start needs converting.
        return {true, mCounter.characterToCodepoint(span->offsetChars()), span->getTimeLengthPoints(),
                span->time()};
    }
    std::shared_ptr<TranscriptDOM> mDom;
    StringCounter mCounter;
};

void expectSame(const LineTimecodeFinder::Result& found, const Expected& expected, const std::string& where)
{
    // GaveUp has to be ruled out first: the next check only asks whether the outcome is Found, so
    // with nothing expected it would let GaveUp pass for None.
    ASSERT_NE(found.outcome, Outcome::GaveUp) << where;
    ASSERT_EQ(found.outcome == Outcome::Found, expected.found) << where;
    if (!expected.found)
        return;
    EXPECT_EQ(found.startPoints, expected.startPoints) << where;
    EXPECT_EQ(found.lengthPoints, expected.lengthPoints) << where;
    EXPECT_EQ(found.time, expected.time) << where;
}

// Pieces of transcript text: timecodes with and without brackets, an emoji before them, words,
// line ends, and characters the patterns might catch on.
QString randomPiece(std::mt19937& random)
{
    // Pieces also combine with their neighbours: "[", "00:00:05.10" and "]" in a row make a
    // bracketed timecode.
    static const QStringList pieces = {
        QStringLiteral("[00:01:02.03]"),
        QStringLiteral("[01:00:00.00] "),
        QStringLiteral("00:00:05.10"),
        QStringLiteral("[Cam 2 00:00:07.00]"),
        QStringLiteral("\U0001F600"),
        QStringLiteral(" words "),
        QStringLiteral("\n"),
        QStringLiteral("\n\n"),
        QString(QChar::LineSeparator),
        QStringLiteral("12:"),
        QStringLiteral("["),
        QStringLiteral("]"),
        QStringLiteral("x"),
        QStringLiteral("00:00:0"),
        QStringLiteral(" 3.5 "),
    };
    return pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
}

// A position on a character boundary (never inside a surrogate pair).
qint64 randomPosition(std::mt19937& random, const QTextDocument& document)
{
    const QString text = plainText(document);
    // The end of the text is a possible draw too, and no character stands there, hence the size
    // test before at(). With an emoji at 0, a drawn 1 becomes 0.
    qint64 position = std::uniform_int_distribution<qint64>(0, text.size())(random);
    if (position > 0 && position < text.size() && text.at(position).isLowSurrogate())
        --position;
    return position;
}

TEST(LineTimecodeFinder, FindsWhatTheWholeIndexFindsAfterRandomEdits)
{
    // The seed is fixed, so a failing round comes back on the next run with the same standard
    // library.
    std::mt19937 random(20261219);
    int found = 0;
    for (const bool unbracketed : {false, true}) {
        QTextDocument document;
        QTextCursor cursor(&document);
        for (int i = 0; i < 60; ++i)
            cursor.insertText(randomPiece(random));
        for (int round = 0; round < 150; ++round) {
            // An edit: typing or pasting several pieces (line ends among them), or deleting a
            // stretch that may reach across lines.
            QTextCursor edit(&document);
            const qint64 at = randomPosition(random, document);
            edit.setPosition(static_cast<int>(at));
            if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
                const qint64 to = randomPosition(random, document);
                // The minimum caps only a forward deletion, at 40 units; a target before the start
                // selects backwards over the full distance. The result cannot pass the end of the
                // text, since it is at most the drawn position.
                edit.setPosition(static_cast<int>(std::min<qint64>(to, at + 40)), QTextCursor::KeepAnchor);
                edit.removeSelectedText();
            } else {
                QString pasted;
                for (int n = std::uniform_int_distribution<int>(1, 6)(random); n > 0; --n)
                    pasted += randomPiece(random);
                edit.insertText(pasted);
            }
            // Both are made after the edit, with the same rate and bracket setting, so they answer
            // for the same text under the same rules.
            const WholeIndex index(document, 0, unbracketed);
            const LineTimecodeFinder finder(document, 0, unbracketed);
            for (int probe = 0; probe < 8; ++probe) {
                const qint64 position = randomPosition(random, document);
                const std::string where = "round " + std::to_string(round) + " position " +
                                          std::to_string(position) + " in " +
                                          plainText(document).toStdString();
                const Expected next = index.after(position);
                const Expected previous = index.before(position);
                expectSame(finder.after(position), next, "after, " + where);
                expectSame(finder.before(position), previous, "before, " + where);
                // Counts the reference's hits, so that the total can show the comparisons were not
                // all of empty answers. Two settings, 150 rounds, 8 probes and 2 directions allow
                // at most 4800.
                found += (next.found ? 1 : 0) + (previous.found ? 1 : 0);
            }
        }
    }
    // The texts hold timecodes on both sides of most positions.
    EXPECT_GT(found, 1500);
}

TEST(LineTimecodeFinder, GivesUpAfterItsLineLimitAndFindsBothEnds)
{
    QString text = QStringLiteral("\U0001F600 [00:00:01.00] first\n");
    for (int i = 0; i < 50; ++i)
        text += QStringLiteral("no timecode here\n");
    text += QStringLiteral("[00:00:09.00] last");
    QTextDocument document(text);
    // Block 25 is one of the plain lines, with 25 blocks before it and 26 after. A limit of 10
    // lines therefore runs out in both directions, while 100 reaches both timecodes.
    const qint64 middle = document.findBlockByNumber(25).position();
    const qint64 lastStart = document.lastBlock().position();

    const LineTimecodeFinder near(document, 0, false, 10);
    EXPECT_EQ(near.after(middle).outcome, Outcome::GaveUp);
    EXPECT_EQ(near.before(middle).outcome, Outcome::GaveUp);

    const LineTimecodeFinder far(document, 0, false, 100);
    const LineTimecodeFinder::Result next = far.after(middle);
    ASSERT_EQ(next.outcome, Outcome::Found);
    EXPECT_EQ(next.startPoints, lastStart);
    EXPECT_EQ(next.lengthPoints, 13);
    const LineTimecodeFinder::Result previous = far.before(middle);
    ASSERT_EQ(previous.outcome, Outcome::Found);
    // After the emoji (two units) and its space.
    EXPECT_EQ(previous.startPoints, 3);
    EXPECT_EQ(previous.time.getSeconds(), 1.0);
    // A timecode starting exactly at the position counts for neither direction. The search runs
    // out of text before it runs out of its 100 lines, so the answer is None and not GaveUp.
    EXPECT_EQ(far.after(lastStart).outcome, Outcome::None);
    EXPECT_EQ(far.before(3).outcome, Outcome::None);
}

} // namespace
