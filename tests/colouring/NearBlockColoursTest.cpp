// A long text keeps its colours on the blocks near the view only: every line the view moves to
// shows exactly the colours of a colouring that keeps them on every block, and blocks far from the
// view hold none.
#include "ColouringSupport.h"
#include "TestSupport.h"
#include "colouring/LineMirror.h"
#include "colouring/PlainTextSyntaxField.h"
#include "colouring/TranscriptColouring.h"
#include "colouring/TranscriptSyntaxManager.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <random>

using namespace verbexa::test;

namespace {

// More blocks than a text that keeps every block's colours.
constexpr int kLines = PlainTextSyntaxField::AllBlocksKept + 7000;

// Whether the picture holds ink of the timecodes' blue between two rows.
bool blueInkBetween(const QImage& picture, int top, int bottom)
{
    for (int y = std::max(0, top); y < std::min(bottom, picture.height()); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.blue() - std::max(pixel.red(), pixel.green()) > 60)
                return true;
        }
    }
    return false;
}

// The view paints the lines on show in the colours of the reference: their layouts have them when
// it paints (the first paint since the view moved), and the picture shows them.
void expectShownAsReference(QPlainTextEdit& editor, const std::vector<BlockColours>& reference,
                            const char* where)
{
    const QImage picture = editor.viewport()->grab().toImage();
    const int first = firstShownLine(editor);
    const int last = lastShownLine(editor);
    ASSERT_GE(last - first, 5) << where;
    for (int line = first; line <= last; ++line) {
        const QTextBlock block = editor.document()->findBlockByNumber(line);
        EXPECT_EQ(coloursOf(block), reference[size_t(line)]) << where << ", line " << line;
        const QRect caret = editor.cursorRect(QTextCursor(block));
        // Lines cut by the view's edges show too little to tell.
        if (caret.top() >= 0 && caret.bottom() < picture.height()) {
            EXPECT_EQ(blueInkBetween(picture, caret.top() + 1, caret.bottom()),
                      !reference[size_t(line)].empty())
                << where << ", line " << line;
        }
    }
}

// Once the blocks near the view have settled: those near it have the reference's colours, the
// others hold no formats at all.
void expectOnlyNearBlocksColoured(TranscriptColouring& colouring, const QPlainTextEdit& editor,
                                  const std::vector<BlockColours>& reference)
{
    ASSERT_TRUE(waitUntil([&] { return !colouring.nearBlocksPending(); }));
    const int first = firstShownLine(editor) - PlainTextSyntaxField::KeptMargin;
    const int last = lastShownLine(editor) + PlainTextSyntaxField::KeptMargin;
    int far = 0;
    for (QTextBlock block = editor.document()->firstBlock(); block.isValid(); block = block.next()) {
        const int line = block.blockNumber();
        if (line >= first && line <= last) {
            EXPECT_EQ(coloursOf(block), reference[size_t(line)]) << "line " << line;
        } else {
            ++far;
            EXPECT_TRUE(block.layout()->formats().isEmpty()) << "line " << line;
        }
    }
    EXPECT_GT(far, kLines / 2);
}

TEST(NearBlockColours, EveryLineTheViewMovesToShowsTheColoursOfAFullColouring)
{
    const QString text = mixedLines(kLines);
    const std::vector<BlockColours> reference = referenceColours(text);
    ColouringWindow window;
    auto editor = makeEditor();
    TranscriptColouring colouring(*editor, window);
    editor->setPlainText(text);
    colourFully(colouring);
    expectOnlyNearBlocksColoured(colouring, *editor, reference);

    // Scrolls and jumps: the lines on show have their colours before anything paints them.
    QScrollBar* bar = editor->verticalScrollBar();
    std::mt19937 random(37);
    const std::vector<std::pair<const char*, int>> jumps{
        {"middle", bar->maximum() / 2},
        {"end", bar->maximum()},
        {"top", 0},
        {"random", std::uniform_int_distribution<int>(0, bar->maximum())(random)},
        {"one page on", -1},
        {"random", std::uniform_int_distribution<int>(0, bar->maximum())(random)},
    };
    for (const auto& [where, value] : jumps) {
        if (value < 0)
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        else
            bar->setValue(value);
        expectShownAsReference(*editor, reference, where);
        // The blocks left behind give up their colours before the next move, which may return.
        ASSERT_TRUE(waitUntil([&] { return !colouring.nearBlocksPending(); }));
    }
    // A go-to: the caret put on a far line, the view brought to it.
    QTextCursor cursor(editor->document()->findBlockByNumber(kLines / 3));
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
    expectShownAsReference(*editor, reference, "go to");
    // A find that moves the view.
    ASSERT_TRUE(editor->find(QStringLiteral("line %1").arg(kLines - 2000)));
    expectShownAsReference(*editor, reference, "find");
    expectOnlyNearBlocksColoured(colouring, *editor, reference);

    // A taller view shows more lines: they have their colours when it paints.
    editor->setFixedSize(400, 700);
    expectShownAsReference(*editor, reference, "resized");
    expectOnlyNearBlocksColoured(colouring, *editor, reference);

    // Every block's colours are at hand, for printing, whether its layout keeps them or not.
    int line = 0;
    for (QTextBlock block = editor->document()->firstBlock(); block.isValid(); block = block.next(), ++line) {
        BlockColours colours;
        for (const QTextLayout::FormatRange& range : colouring.blockColours(block))
            colours.emplace_back(range.start, range.length, range.format.foreground().color().rgba());
        ASSERT_EQ(colours, reference[size_t(line)]) << "line " << line;
    }
    EXPECT_FALSE(editor->document()->isModified());
    EXPECT_EQ(editor->document()->availableUndoSteps(), 0);
}

// Edits near the view and far from it, most before the parse of the edited text has run: the lines
// the view then shows have the colours of the edited text, and once the parse has run every block
// near the view has the colours of a full colouring of it.
TEST(NearBlockColours, AfterRandomEditsTheLinesShownHaveTheColoursOfTheEditedText)
{
    ColouringWindow window;
    auto editor = makeEditor();
    TranscriptColouring colouring(*editor, window);
    editor->setPlainText(mixedLines(kLines));
    colourFully(colouring);

    std::mt19937 random(2026);
    QScrollBar* bar = editor->verticalScrollBar();
    const QStringList inserts{QStringLiteral("[01:02:03.04] "), QStringLiteral("\n"), QStringLiteral("x"),
                              QStringLiteral("\n[00:00:09.00] pasted\n\U0001F600 [00:00:10.00] two\n"),
                              QStringLiteral("[00:0")};
    for (int round = 0; round < 24; ++round) {
        QTextDocument* document = editor->document();
        const int length = document->characterCount() - 1;
        // Half the edits at the caret's line in view, half anywhere.
        int at = std::uniform_int_distribution<int>(0, length)(random);
        if (round % 2 == 0) {
            const QTextBlock shown = editor->cursorForPosition(QPoint(0, 50)).block();
            at = shown.position() + std::uniform_int_distribution<int>(0, shown.length() - 1)(random);
        }
        QTextCursor cursor(document);
        cursor.setPosition(at);
        if (round % 5 == 3) {
            cursor.setPosition(std::min(length, at + std::uniform_int_distribution<int>(1, 60)(random)),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else {
            cursor.insertText(
                inserts[std::uniform_int_distribution<int>(0, int(inserts.size()) - 1)(random)]);
        }
        QApplication::processEvents();
        if (round % 3 == 0)
            bar->setValue(std::uniform_int_distribution<int>(0, bar->maximum())(random));
        editor->viewport()->repaint();
        // The lines on show, coloured as a colouring of the edited text colours them (a line's
        // colours come from its own text alone), at the latest once the lines an edit changed
        // have been painted, shortly after it.
        const int first = firstShownLine(*editor);
        const int last = lastShownLine(*editor);
        QStringList shownLines;
        for (int line = first; line <= last; ++line)
            shownLines.append(document->findBlockByNumber(line).text());
        const std::vector<BlockColours> reference = referenceColours(shownLines.join(QLatin1Char('\n')));
        const auto shownAsReference = [&] {
            for (int line = first; line <= last; ++line) {
                if (coloursOf(document->findBlockByNumber(line)) != reference[size_t(line - first)])
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(waitUntil(shownAsReference, 3000)) << "round " << round;
        for (int line = first; line <= last; ++line)
            ASSERT_EQ(coloursOf(document->findBlockByNumber(line)), reference[size_t(line - first)])
                << "round " << round << ", line " << line;
    }

    colourFully(colouring);
    const std::vector<BlockColours> reference = referenceColours(editor->toPlainText());
    expectOnlyNearBlocksColoured(colouring, *editor, reference);
    bar->setValue(bar->maximum() / 4);
    expectShownAsReference(*editor, reference, "after the parse");
}

// Every block's colours as the colouring gives them, whether its layout keeps them or not.
std::vector<BlockColours> allColours(TranscriptColouring& colouring, const QPlainTextEdit& editor)
{
    std::vector<BlockColours> all;
    for (QTextBlock block = editor.document()->firstBlock(); block.isValid(); block = block.next()) {
        BlockColours colours;
        for (const QTextLayout::FormatRange& range : colouring.blockColours(block))
            colours.emplace_back(range.start, range.length, range.format.foreground().color().rgba());
        all.push_back(colours);
    }
    return all;
}

// A colouring made over a field that already holds a long text, and the same colouring when a long
// text is set from outside, cut the text into lines on a worker and colour it as a colouring of the
// text alone does.
TEST(NearBlockColours, ALongTextAlreadyInTheFieldIsColouredAsAnyColouringOfIt)
{
    ColouringWindow window;
    auto editor = makeEditor();
    const QString text = mixedLines(60000);
    ASSERT_GE(text.size(), LineMirror::ReadAloneFrom);
    editor->setPlainText(text);
    TranscriptColouring colouring(*editor, window);
    EXPECT_TRUE(colouring.lineMirror().reading());
    colouring.transcriptModified();
    colourFully(colouring);
    EXPECT_TRUE(colouring.lineMirror().valid());
    EXPECT_EQ(allColours(colouring, *editor), referenceColours(text));

    const QString other = QStringLiteral("[00:00:01.00] set from outside\n") + mixedLines(50000);
    editor->setPlainText(other);
    EXPECT_TRUE(colouring.lineMirror().reading());
    colourFully(colouring);
    EXPECT_EQ(allColours(colouring, *editor), referenceColours(other));
}

} // namespace
