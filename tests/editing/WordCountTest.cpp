/*
 * Checks how characters, words and lines are counted, first through the static functions of
 * WordCountThread and then through the dialog, which shows the counts in a table. Rows 0, 1 and 2
 * are characters, words and lines; column 1 belongs to the first text and column 2 to the second.
 * The counts arrive after setText returns, so the tests wait for counting() to turn false before
 * they read one from a cell.
 */
#include "editing/WordCountDialog.h"
#include "editing/WordCountThread.h"

#include "TestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

struct CountRow
{
    const char* text;
    qint64 characters;
    qint64 words;
    qint64 lines;
};

TEST(WordCount, CountsCharactersWordsAndLines)
{
    // White space ends a word, so punctuation alone counts as one and a no-break space joins two
    // parts. A text that is not empty has one line more than it has line breaks: the row with CR
    // LF, CR and two LF has four breaks and so five lines. Its characters are 3+1, 3+1, 5+1 and
    // 4+1, which makes 19.
    const CountRow rows[] = {
        {"", 0, 0, 0},
        {"ab c", 4, 2, 1},
        // CR LF is one user-perceived character.
        {"one\r\ntwo\rthree\nfour\n", 19, 4, 5},
        {"tab\tseparated, words!", 21, 3, 1},
        {"... !!", 6, 2, 1},
        {"no\u00A0break", 8, 1, 1},
        {"e\u0301x", 2, 1, 1},
        // A family (ZWJ sequence), a flag and Hangul made of jamo: one character each.
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1E9\U0001F1EA \u1100\u1161\u11A8", 5, 3, 1},
    };
    for (const CountRow& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        SCOPED_TRACE(row.text);
        EXPECT_EQ(WordCountThread::countCharacters(text), row.characters);
        EXPECT_EQ(WordCountThread::countWords(text), row.words);
        EXPECT_EQ(WordCountThread::countLines(text), row.lines);
    }
}

TEST(WordCount, TheDialogShowsTheCountsOfBothTexts)
{
    WordCountDialog dialog;
    // A cell shows a dash until there is a count for it.
    EXPECT_EQ(dialog.cell(0, 1), QStringLiteral("-"));
    QString text;
    for (int i = 0; i < 1234567; ++i)
        text += QLatin1Char('a');
    dialog.setText(QStringLiteral("two words"), text);
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return !dialog.counting(); }, 60000));
    EXPECT_EQ(dialog.cell(0, 1), QStringLiteral("9"));
    EXPECT_EQ(dialog.cell(1, 1), QStringLiteral("2"));
    EXPECT_EQ(dialog.cell(2, 1), QStringLiteral("1"));
    // A number this large shows the digit grouping of the locale. The unbroken run of letters is
    // still a single word.
    EXPECT_EQ(dialog.cell(0, 2), QLocale().toString(qint64(1234567)));
    EXPECT_EQ(dialog.cell(1, 2), QStringLiteral("1"));
}

TEST(WordCount, ADialogClosedMidCountLetsItsThreadEndOnItsOwn)
{
    QString text;
    const QString line = QStringLiteral(
        "\U0001F468\u200D\U0001F469\u200D\U0001F467 word \U0001F1E9\U0001F1EA \u1100\u1161\u11A8\n");
    // size() counts UTF-16 units. The text is this long, and given twice below, so that counting
    // is still going on when the dialog closes.
    while (text.size() < 10 * 1024 * 1024)
        text += line;
    {
        auto dialog = std::make_unique<WordCountDialog>();
        dialog->show();
        dialog->setText(text, text);
        // If the counts were done already, closing the dialog would test nothing.
        ASSERT_TRUE(dialog->counting());
        dialog->close();
    }
    // The brace above has destroyed the dialog, so the number of live threads has to fall to 0
    // without its help.
    ASSERT_TRUE(verbexa::test::waitUntil([] { return WordCountThread::liveCount() == 0; }, 60000));
}

TEST(WordCount, ACountOfTenMegabytesWithGraphemeClustersFinishes)
{
    QString text;
    // A line is 23 units but 11 characters: the family, the flag and the Hangul syllable count
    // once each, with four letters, three spaces and the line break. The loop below needs 455903
    // lines to reach its size.
    const QString line = QStringLiteral(
        "\U0001F468\u200D\U0001F469\u200D\U0001F467 word \U0001F1E9\U0001F1EA \u1100\u1161\u11A8\n");
    qint64 lines = 0;
    while (text.size() < 10 * 1024 * 1024) {
        text += line;
        ++lines;
    }
    WordCountDialog dialog;
    dialog.setText(QString(), text);
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return !dialog.counting(); }, 120000));
    // That makes 5014933 characters and, with four words to a line, 1823612 words. The final line
    // break opens one more line, so 455904 lines are expected.
    EXPECT_EQ(dialog.cell(0, 2), QLocale().toString(lines * 11));
    EXPECT_EQ(dialog.cell(1, 2), QLocale().toString(lines * 4));
    EXPECT_EQ(dialog.cell(2, 2), QLocale().toString(lines + 1));
}

// At its fixed 356 x 160 the dialog shows the header and all three rows whole, with no scroll bar,
// and every count's text fits its cell.
TEST(WordCount, TheListShowsEveryRowWithoutScrolling)
{
    WordCountDialog dialog;
    dialog.setText(QStringLiteral("two words"), QStringLiteral("two words"));
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return !dialog.counting(); }, 60000));
    dialog.show();
    // Lets the table be laid out before its rectangles are read; until then they need not have
    // their final size.
    QApplication::processEvents();
    const QTableWidget* list = dialog.countList();
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QRect viewport = list->viewport()->rect();
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < list->rowCount(); ++row) {
        for (int column = 0; column < list->columnCount(); ++column) {
            SCOPED_TRACE(testing::Message() << row << "," << column);
            // visualRect is in viewport coordinates, so the cell is compared with the viewport and
            // not with the whole table, whose header takes up part of the height.
            const QRect cell = list->visualRect(list->model()->index(row, column));
            EXPECT_TRUE(viewport.contains(cell))
                << cell.y() << "+" << cell.height() << " in " << viewport.height();
            EXPECT_GE(cell.height(), metrics.height());
            // item() returns null for a cell that was never filled, so each cell, column 0
            // included, must have an item.
            EXPECT_LE(metrics.horizontalAdvance(list->item(row, column)->text()), cell.width());
        }
    }
}

} // namespace
