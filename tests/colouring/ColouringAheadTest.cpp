// The lines on show are coloured as soon as a text arrives, ahead of the parse of the whole text,
// and the parse's passes leave exactly the colours that a colouring without that paint gives.
#include "ColouringSupport.h"
#include "TestSupport.h"
#include "colouring/PlainTextSyntaxField.h"
#include "colouring/TranscriptColouring.h"
#include "colouring/TranscriptSyntaxManager.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace verbexa::test;

namespace {

const QColor kBlue(0x00, 0x00, 0xB0);

TEST(TranscriptColouringAhead, TheLinesOnShowAreColouredAsSoonAsATextArrives)
{
    const QString text = mixedLines(3000);
    ColouringWindow window;
    auto editor = makeEditor();
    TranscriptColouring colouring(*editor, window);
    editor->setPlainText(text);
    QSignalSpy contents(editor->document(), &QTextDocument::contentsChange);
    ASSERT_TRUE(colouring.aheadPaintPending());
    ASSERT_TRUE(waitUntil([&] { return !colouring.aheadPaintPending(); }));

    // No parse has been launched and no index exists; yet the lines on show have their colours.
    EXPECT_EQ(colouring.manager().state(), SyntaxManager::Invalid);
    EXPECT_EQ(window.holder->current(), nullptr);
    const std::vector<BlockColours> reference = referenceColours(text);
    const std::vector<BlockColours> ahead = coloursOf(*editor);
    const int first = firstShownLine(*editor);
    const int last = lastShownLine(*editor);
    ASSERT_GE(last - first, 5);
    for (int line = first; line <= last; ++line)
        EXPECT_EQ(ahead[size_t(line)], reference[size_t(line)]) << "line " << line;
    // Line 1 ("[00:00:01.00] line 1") and line 3, whose emoji comes first.
    EXPECT_EQ(colourAt(*editor, editor->document()->findBlockByNumber(1).position()), kBlue);
    const int emojiLine = editor->document()->findBlockByNumber(3).position();
    EXPECT_FALSE(colourAt(*editor, emojiLine + 2).isValid());
    EXPECT_EQ(colourAt(*editor, emojiLine + 3), kBlue);
    EXPECT_EQ(colourAt(*editor, emojiLine + 3 + 12), kBlue);
    EXPECT_FALSE(colourAt(*editor, emojiLine + 3 + 13).isValid());
    // Nothing beyond the view.
    for (int line = last + 1; line < 3000; ++line)
        ASSERT_TRUE(ahead[size_t(line)].empty()) << "line " << line;
    // Painting ahead is no edit.
    EXPECT_EQ(contents.count(), 0);
    EXPECT_FALSE(editor->document()->isModified());
    EXPECT_EQ(editor->document()->availableUndoSteps(), 0);

    // The cycle then colours every line exactly as it would have without the paint ahead.
    colourFully(colouring);
    EXPECT_EQ(coloursOf(*editor), reference);
    EXPECT_EQ(contents.count(), 0);
    EXPECT_FALSE(editor->document()->isModified());
    EXPECT_EQ(editor->document()->availableUndoSteps(), 0);
    EXPECT_FALSE(window.calledOffMainThread);
}

TEST(TranscriptColouringAhead, UntilTheParsePaintsThemLinesScrolledIntoViewAreColouredToo)
{
    const QString text = mixedLines(3000);
    ColouringWindow window;
    auto editor = makeEditor();
    TranscriptColouring colouring(*editor, window);
    editor->setPlainText(text);
    ASSERT_TRUE(waitUntil([&] { return !colouring.aheadPaintPending(); }));
    // The parse runs while the view moves: the paint ahead does not wait for it.
    colouring.manager().debugThreadDelay = 3000;
    colouring.styleTick();
    ASSERT_EQ(colouring.manager().state(), SyntaxManager::PendingThread);

    editor->verticalScrollBar()->setValue(editor->verticalScrollBar()->maximum() / 2);
    ASSERT_TRUE(waitUntil([&] { return !colouring.aheadPaintPending(); }));
    const int first = firstShownLine(*editor);
    ASSERT_GT(first, 1000);
    const std::vector<BlockColours> reference = referenceColours(text);
    const std::vector<BlockColours> ahead = coloursOf(*editor);
    for (int line = first; line <= lastShownLine(*editor); ++line)
        EXPECT_EQ(ahead[size_t(line)], reference[size_t(line)]) << "line " << line;
    EXPECT_TRUE(colouring.manager().getThreadProcessing());

    colourFully(colouring);
    EXPECT_EQ(coloursOf(*editor), reference);
    // From now on the parse's colours stand: moving the view or typing paints nothing ahead.
    EXPECT_FALSE(colouring.paintsAhead());
    editor->verticalScrollBar()->setValue(0);
    QTextCursor cursor(editor->document());
    cursor.insertText(QStringLiteral("[00:59:00.00] "));
    EXPECT_FALSE(colouring.aheadPaintPending());
}

TEST(TranscriptColouringAhead, APastedStretchIsColouredAtOnceAndColouringOffPaintsNothing)
{
    for (const bool coloring : {true, false}) {
        InstalledPreferences::get().setTimecodeColoring(coloring);
        ColouringWindow window;
        auto editor = makeEditor();
        TranscriptColouring colouring(*editor, window);
        editor->setPlainText(QStringLiteral("first line"));
        colourFully(colouring);
        ASSERT_FALSE(colouring.paintsAhead());
        QTextCursor cursor(editor->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QLatin1Char('\n') + mixedLines(40));
        ASSERT_TRUE(colouring.paintsAhead());
        ASSERT_TRUE(waitUntil([&] { return !colouring.aheadPaintPending(); }));
        EXPECT_EQ(colouring.manager().state(), SyntaxManager::Invalid);
        EXPECT_EQ(colourAt(*editor, editor->document()->findBlockByNumber(2).position()).isValid(), coloring);
        colourFully(colouring);
        EXPECT_EQ(coloursOf(*editor), referenceColours(editor->toPlainText()));
    }
    InstalledPreferences::get().setTimecodeColoring(true);
}

TEST(TranscriptColouringAhead, AViewOfVeryLongLinesIsLeftToTheCycle)
{
    const QString text = QStringLiteral("[00:00:01.00] ") +
                         QString(TranscriptSyntaxManager::AheadLimitPoints, QLatin1Char('w')) +
                         QStringLiteral("\n[00:00:02.00] short");
    ColouringWindow window;
    auto editor = makeEditor();
    TranscriptColouring colouring(*editor, window);
    editor->setPlainText(text);
    ASSERT_TRUE(waitUntil([&] { return !colouring.aheadPaintPending(); }));
    EXPECT_FALSE(colourAt(*editor, 0).isValid());
    colourFully(colouring);
    EXPECT_EQ(colourAt(*editor, 0), kBlue);
    EXPECT_EQ(coloursOf(*editor), referenceColours(text));
}

// Until the passes have painted every line, a line the view moves to after an edit is painted
// ahead too, and the lines an edit changed get their colours shortly after it, each time from a
// parse of those lines alone, with the parse of the whole text still to come.
TEST(TranscriptColouringAhead, AfterAnEditTheEditedLinesAndLinesJumpedToAreColouredBeforeTheParse)
{
    const QString text = mixedLines(20000);
    const QString typed = QStringLiteral("[01:02:03.04] ");
    QString edited = text;
    edited.insert(text.indexOf(QLatin1Char('\n')) + 1, typed);
    const std::vector<BlockColours> reference = referenceColours(edited);
    ColouringWindow window;
    auto editor = makeEditor();
    TranscriptColouring colouring(*editor, window);
    editor->setPlainText(text);
    ASSERT_TRUE(waitUntil([&] { return !colouring.aheadPaintPending(); }));
    // One parse and its first pass, which paints the lines on show and few others.
    colouring.styleTick();
    ASSERT_TRUE(waitUntil([&] { return !colouring.manager().getThreadProcessing(); }));
    colouring.styleTick();
    ASSERT_EQ(colouring.manager().state(), SyntaxManager::UpdatingLines);

    // A timecode typed into the second line; a parse of the edited text, should the restyle timer
    // launch one meanwhile, paints nothing before the end.
    colouring.manager().debugThreadDelay = 5000;
    QTextCursor cursor(editor->document()->findBlockByNumber(1));
    cursor.insertText(typed);
    ASSERT_EQ(editor->toPlainText(), edited);
    ASSERT_EQ(colouring.manager().state(), SyntaxManager::Invalid);
    EXPECT_TRUE(waitUntil([&] { return coloursOf(*editor)[1] == reference[1]; }, 1000));

    // A jump to the end, which no pass has reached.
    editor->verticalScrollBar()->setValue(editor->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return !colouring.aheadPaintPending(); }));
    const int first = firstShownLine(*editor);
    ASSERT_GT(first, 19000);
    const std::vector<BlockColours> shown = coloursOf(*editor);
    for (int line = first; line <= lastShownLine(*editor); ++line)
        EXPECT_EQ(shown[size_t(line)], reference[size_t(line)]) << "line " << line;
    EXPECT_LE(colouring.manager().state(), SyntaxManager::PendingThread);

    colouring.manager().debugThreadDelay = 0;
    colourFully(colouring);
    EXPECT_EQ(coloursOf(*editor), reference);
}

// Two edits far apart, the second before the first's lines were painted (a key typed here right
// after a change there, on a busy machine): the lines of both get their colours shortly after,
// each from a parse of those lines alone, with the parse of the whole text still to come.
TEST(TranscriptColouringAhead, TwoEditsFarApartInQuickSuccessionAreBothColouredBeforeTheParse)
{
    const QString typed = QStringLiteral("[01:02:03.04] ");
    struct Case
    {
        const char* name;
        int firstEdited;
        int secondEdited;
    };
    for (const Case& each : {Case{"near, then far", 1, 15000}, Case{"far, then near", 15000, 1},
                             Case{"far behind, then a line added before it", 15000, 0}}) {
        const QString text = mixedLines(20000);
        ColouringWindow window;
        auto editor = makeEditor();
        TranscriptColouring colouring(*editor, window);
        editor->setPlainText(text);
        ASSERT_TRUE(waitUntil([&] { return !colouring.aheadPaintPending(); })) << each.name;
        colouring.styleTick();
        ASSERT_TRUE(waitUntil([&] { return !colouring.manager().getThreadProcessing(); })) << each.name;
        colouring.styleTick();
        ASSERT_EQ(colouring.manager().state(), SyntaxManager::UpdatingLines) << each.name;

        colouring.manager().debugThreadDelay = 5000;
        QTextCursor first(editor->document()->findBlockByNumber(each.firstEdited));
        first.insertText(typed);
        // The second edit at once, with no event handled between the two.
        QTextCursor second(editor->document()->findBlockByNumber(each.secondEdited));
        second.insertText(each.secondEdited == 0 ? typed + QStringLiteral("new line\n") : typed);
        const QString edited = editor->toPlainText();
        const std::vector<BlockColours> reference = referenceColours(edited);
        const int firstNow = each.secondEdited == 0 ? each.firstEdited + 1 : each.firstEdited;
        ASSERT_TRUE(edited.split(QLatin1Char('\n'))[firstNow].startsWith(typed)) << each.name;
        EXPECT_TRUE(waitUntil(
            [&] {
                const std::vector<BlockColours> now = coloursOf(*editor);
                return now[size_t(firstNow)] == reference[size_t(firstNow)] &&
                       now[size_t(each.secondEdited)] == reference[size_t(each.secondEdited)];
            },
            1000))
            << each.name;
        EXPECT_LE(colouring.manager().state(), SyntaxManager::PendingThread) << each.name;
        colouring.manager().debugThreadDelay = 0;
        colourFully(colouring);
        EXPECT_EQ(coloursOf(*editor), reference) << each.name;
    }
}

} // namespace
