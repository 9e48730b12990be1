/*
 * Checks an area that keeps positions in UTF-16 points but can also take and give them in
 * characters, where a surrogate pair counts once. The smaller tests pin selections, conversions,
 * line starts and hit tests to numbers worked out by hand. The last test makes random edits and
 * compares the area's running counter with one built from the resulting text, which shows whether
 * following the edits has drifted.
 */
#include "editing/ModeAwareTextArea.h"

#include "core/RuntimeException.h"

#include <QStringList>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

// One character but two UTF-16 points, so positions after it differ between the two units.
const QString kGrin = QString::fromUcs4(U"\U0001F600");

// Start and length are in the unit of the mode, 1 for characters and 2 for points; the expected
// ends are in points, as a QTextCursor counts.
struct SelectionRow
{
    qint64 start;
    qint64 length;
    int mode;
    int pointStart;
    int pointEnd;
};

class ModeAwareTextAreaTest : public ::testing::TestWithParam<SelectionRow>
{
};

// The text "a", U+1F600, "b", "c".
TEST_P(ModeAwareTextAreaTest, ASelectionGivenInEitherUnitSelectsTheSameCharacters)
{
    const SelectionRow row = GetParam();
    ModeAwareTextArea area;
    area.setText(QStringLiteral("a") + kGrin + QStringLiteral("bc"));
    area.setSelection(row.start, row.length, row.mode);
    EXPECT_EQ(area.textCursor().selectionStart(), row.pointStart);
    EXPECT_EQ(area.textCursor().selectionEnd(), row.pointEnd);
    EXPECT_EQ(area.getSelectionStart(row.mode), std::min<qint64>(row.start, row.mode == 1 ? 4 : 5));
}

// In the second row character 2 is "b": the pair takes points 1 and 2, so the selection runs from
// point 3 to 4.
INSTANTIATE_TEST_SUITE_P(Rows, ModeAwareTextAreaTest,
                         ::testing::Values(SelectionRow{1, 1, 1, 1, 3}, SelectionRow{2, 1, 1, 3, 4},
                                           SelectionRow{0, 4, 1, 0, 5}, SelectionRow{1, 2, 2, 1, 3},
                                           SelectionRow{3, 2, 2, 3, 5},
                                           // Beyond the end the selection is clamped to the text.
                                           SelectionRow{4, 9, 1, 5, 5}),
                         [](const ::testing::TestParamInfo<SelectionRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

TEST(ModeAwareTextArea, ADefaultAreaCountsInPointsAndConvertsToCharacters)
{
    ModeAwareTextArea area;
    area.setText(QStringLiteral("a") + kGrin + QStringLiteral("b"));
    EXPECT_EQ(area.convertInternalIndexTo(3, ModeAwareTextArea::ModePoints), 3);
    EXPECT_EQ(area.convertInternalIndexTo(3, ModeAwareTextArea::ModeCharacters), 2);
    EXPECT_EQ(area.convertExternalIndex(2, ModeAwareTextArea::ModeCharacters), 3);
    // An unknown mode number gives 0, but ModeDefault is refused with an exception in both
    // directions.
    EXPECT_EQ(area.convertExternalIndex(3, 7), 0);
    EXPECT_THROW(area.convertExternalIndex(1, ModeAwareTextArea::ModeDefault), RuntimeException);
    EXPECT_THROW(area.convertInternalIndexTo(1, ModeAwareTextArea::ModeDefault), RuntimeException);
}

TEST(ModeAwareTextArea, AnEditIsSeenByTheNextConversionAndByTheOwner)
{
    ModeAwareTextArea area;
    area.setText(QStringLiteral("ab"));
    // Asking now makes the area count "ab", so a counter left stale by the next setText() would
    // show as 2 instead of 3.
    EXPECT_EQ(area.getCounter().lengthPoints(), 2);
    qint64 seenInHandler = -1;
    QObject::connect(&area, &ModeAwareTextArea::subTextChange, &area,
                     [&] { seenInHandler = area.getCounter().lengthChars(); });
    area.setText(kGrin + QStringLiteral("ab"));
    EXPECT_EQ(seenInHandler, 3);
    EXPECT_EQ(area.convertInternalIndexTo(2, ModeAwareTextArea::ModeCharacters), 1);
}

TEST(ModeAwareTextArea, TheTextKeepsNoBreakSpacesAndGivesLineFeeds)
{
    ModeAwareTextArea area;
    area.setText(QStringLiteral("a\u00A0b\nc"));
    // QTextDocument's plain text turns no-break spaces into ordinary ones, and a cursor's selected
    // text has U+2029 for a line end; the area must let neither through.
    EXPECT_EQ(area.text(), QStringLiteral("a\u00A0b\nc"));
    EXPECT_EQ(area.getCharacterPositionAtLine(1, ModeAwareTextArea::ModeCharacters), 4);
    area.selectAll();
    EXPECT_EQ(area.selectedText(), QStringLiteral("a\u00A0b\nc"));
}

TEST(ModeAwareTextArea, HitTestsAnswerTheFirstPositionsUnconverted)
{
    ModeAwareTextArea area;
    area.resize(300, 100);
    area.setText(kGrin + kGrin + QStringLiteral("abc"));
    EXPECT_LE(area.getCharacterPositionAtXY(0, 0, ModeAwareTextArea::ModeCharacters), 1);
    // The text is 7 points but 5 characters long, so the 5 near the right edge is a position in
    // characters.
    EXPECT_EQ(area.getCharacterPositionAtXY(290, 5, ModeAwareTextArea::ModeCharacters), 5);
}

// Conversions after every kind of edit answer as a counter of the text counted afresh: keys typed
// and deleted beside and between the halves of pairs, lines pasted and cut, undo and redo, a text
// replaced whole. A key in a text given whole is followed from the edited stretch alone: the
// counter is not read again from the text.
TEST(ModeAwareTextArea, ConversionsAfterEditsAnswerAsTheTextCountedAfresh)
{
    ModeAwareTextArea area;
    area.setText(QStringLiteral("one ") + kGrin + QStringLiteral(" two\nthree ") + kGrin + kGrin);
    // Makes the area count before the edit. Point 6 lies just after the pair at 4 and 5, hence
    // character 5; the "x" inserted at 2 then moves both by one, to 7 and 6.
    EXPECT_EQ(area.convertInternalIndexTo(6, ModeAwareTextArea::ModeCharacters), 5);
    QTextCursor typing(area.document());
    typing.setPosition(2);
    typing.insertText(QStringLiteral("x"));
    EXPECT_TRUE(area.getCounter().stringValue().isEmpty()) << "the counter was counted afresh";
    EXPECT_EQ(area.convertInternalIndexTo(7, ModeAwareTextArea::ModeCharacters), 6);

    // The last two pieces are the halves of kGrin, so insertions can leave a lone surrogate or
    // join two halves into a pair.
    const QStringList pieces = {QStringLiteral("a"),    kGrin,
                                QStringLiteral("\n"),   QStringLiteral("b\nc"),
                                QString(QChar(0xD83D)), QString(QChar(0xDE00))};
    // The fixed seed repeats the same edits on each run, so a failing round can be met again.
    std::mt19937 random(1227);
    for (int round = 0; round < 400; ++round) {
        // characterCount() also counts the document's closing paragraph separator, so one less is
        // the last valid cursor position.
        const int length = area.document()->characterCount() - 1;
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        QTextCursor cursor(area.document());
        cursor.setPosition(std::uniform_int_distribution<int>(0, length)(random));
        if (kind == 0) {
            area.undo();
        } else if (kind == 1) {
            area.redo();
        } else if (kind == 2) {
            cursor.setPosition(
                std::min(length, cursor.position() + std::uniform_int_distribution<int>(1, 4)(random)),
                QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else if (kind == 3 && round % 50 == 3) {
            area.setText(QStringLiteral("new ") + kGrin);
        } else {
            cursor.insertText(
                pieces.at(std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)));
        }
        const StringCounter fresh(area.text());
        const std::string where = "round " + std::to_string(round);
        ASSERT_EQ(area.getCounter().lengthChars(), fresh.lengthChars()) << where;
        // p also serves as a character index, so in a text with pairs it runs past the last
        // character and the answers there are compared too.
        for (qint64 p = 0; p <= fresh.lengthPoints(); ++p) {
            EXPECT_EQ(area.convertInternalIndexTo(p, ModeAwareTextArea::ModeCharacters),
                      fresh.codepointToCharacter(p))
                << where;
            EXPECT_EQ(area.convertExternalIndex(p, ModeAwareTextArea::ModeCharacters),
                      fresh.characterToCodepoint(p))
                << where;
        }
    }
}

} // namespace
