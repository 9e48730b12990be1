/*
 * Runs a spell-checked transcript field and the timecode colouring on one document, then reads
 * both layers back out of the block layouts and compares exact ranges. Colours arrive through
 * restyle ticks driven by hand, while spelling marks arrive by themselves and are waited for. The
 * same two expectations are repeated after a repaint, after typing and after spelling is switched
 * off.
 */
#include "ColouringSupport.h"
#include "TestSupport.h"
#include "colouring/TranscriptColouring.h"
#include "colouring/TranscriptSyntaxManager.h"
#include "editing/OverlayFormats.h"
#include "editing/TranscriptField.h"
#include "platform/EnchantSpellChecker.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace verbexa::test;

namespace {

// Two UTF-16 units, so the timecode after it and a space starts at position 3, where counting
// characters would give 2.
const QString kGrin = QString::fromUcs4(U"\U0001F600");

// The ranges of one layer over the whole text, as (position, length).
QList<QPair<int, int>> layer(const QPlainTextEdit& field, OverlayFormats::Layer which)
{
    QList<QPair<int, int>> found;
    // Ranges are stored relative to their block, so the block's position is added to make them
    // comparable with indexes into the whole text.
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next())
        for (const auto& range : OverlayFormats::layerRanges(block.layout()->formats(), which))
            found.append({block.position() + range.start, range.length});
    return found;
}

void colourFully(TranscriptColouring& colouring)
{
    // The cap of 50 ticks keeps a colouring that never settles from hanging the run; the check
    // after the loop then fails. A failed ASSERT leaves only this helper, not the test that called
    // it.
    for (int tick = 0; tick < 50 && colouring.styleTimer().isActive(); ++tick) {
        ASSERT_TRUE(waitUntil([&] { return !colouring.manager().getThreadProcessing(); }));
        colouring.styleTick();
    }
    ASSERT_TRUE(colouring.manager().updateComplete());
}

// The timecode colours and the spelling marks share the lines' formats: neither painter removes
// the other's, and both follow an edit.
TEST(ColourAndSpelling, ColoursAndSpellingMarksLieOverTheSameLinesTogether)
{
    const auto checker = std::make_shared<EnchantSpellChecker>(QStringLiteral("en_US"));
    ASSERT_TRUE(checker->isAvailable()) << "the en_US Hunspell dictionary is missing";
    SpellChecker::install(checker);
    ColouringWindow window;
    TranscriptField field;
    field.resize(500, 300);
    field.show();
    field.setSpellCheckingEnabled(true);
    TranscriptColouring colouring(field, window);
    const QString text = kGrin + QStringLiteral(" [00:00:01.00] We recieve it.\n[00:00:02.00] Fine.");
    field.setPlainText(text);
    colourFully(colouring);
    // In this text the word is at 20, the first timecode at 3 and the second at 32.
    const int word = static_cast<int>(text.indexOf(QStringLiteral("recieve")));
    const int first = static_cast<int>(text.indexOf(QStringLiteral("[00:00:01")));
    const int second = static_cast<int>(text.indexOf(QStringLiteral("[00:00:02")));
    const QList<QPair<int, int>> colours{{first, 13}, {second, 13}};
    ASSERT_TRUE(waitUntil([&] { return !layer(field, OverlayFormats::Spelling).isEmpty(); }));
    EXPECT_EQ(layer(field, OverlayFormats::Colouring), colours);
    EXPECT_EQ(layer(field, OverlayFormats::Spelling), (QList<QPair<int, int>>{{word, 7}}));

    // Painting the colours again keeps the marks.
    colouring.transcriptStyleModified();
    colourFully(colouring);
    EXPECT_EQ(layer(field, OverlayFormats::Colouring), colours);
    EXPECT_EQ(layer(field, OverlayFormats::Spelling), (QList<QPair<int, int>>{{word, 7}}));
    // Laying formats over the lines must not count as an edit: no modified flag and no undo step.
    EXPECT_FALSE(field.document()->isModified());
    EXPECT_EQ(field.document()->availableUndoSteps(), 0);

    // Typing before the word moves both.
    QTextCursor cursor(field.document());
    cursor.setPosition(word);
    field.setTextCursor(cursor);
    QTest::keyClicks(&field, QStringLiteral("now "));
    // Four typed characters move the mark from 20 to 24. Comparing the whole list also shows that
    // "now" gained no mark of its own.
    ASSERT_TRUE(waitUntil([&] {
        return layer(field, OverlayFormats::Spelling) == QList<QPair<int, int>>{{word + 4, 7}};
    }));
    colourFully(colouring);
    // The first timecode lies before the typing and stays at 3; the second moves from 32 to 36.
    EXPECT_EQ(layer(field, OverlayFormats::Colouring),
              (QList<QPair<int, int>>{{first, 13}, {second + 4, 13}}));

    // Spelling off leaves the colours.
    field.setSpellCheckingEnabled(false);
    // Checked without waiting, so the marks must be gone by the time the setter returns.
    EXPECT_TRUE(layer(field, OverlayFormats::Spelling).isEmpty());
    EXPECT_EQ(layer(field, OverlayFormats::Colouring),
              (QList<QPair<int, int>>{{first, 13}, {second + 4, 13}}));
}

} // namespace
