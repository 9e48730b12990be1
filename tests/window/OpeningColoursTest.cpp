// A long transcript opened in a window shows its timecodes coloured as soon as the window is up,
// long before the parse of the whole text has run.
#include "WindowTestSupport.h"

#include "TestSupport.h"

#include "colouring/TranscriptColouring.h"
#include "colouring/TranscriptSyntaxManager.h"
#include "editing/TranscriptField.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "transcript/TranscriptContent.h"

#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using verbexa::test::waitUntil;

namespace {

TEST(TranscriptWindowColours, TheLinesOnShowAreColouredBeforeTheWholeTextIsParsed)
{
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines.append(QStringLiteral("[00:%1:%2.00] words of line %3")
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .arg(i));
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(lines.join(QLatin1Char('\n'))));
    document->setDirty(false, true);
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    // Whatever the restyle timer does meanwhile, its worker does not parse before this test ends.
    window->colouring().manager().debugThreadDelay = 60000;
    ASSERT_TRUE(waitUntil([&] { return !window->colouring().aheadPaintPending(); }));

    TranscriptField* field = window->transcriptField();
    const QTextBlock top = field->cursorForPosition(QPoint(0, 0)).block();
    ASSERT_TRUE(top.isValid());
    const QList<QTextLayout::FormatRange> formats = top.layout()->formats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.first().start, 0);
    EXPECT_EQ(formats.first().length, 13);
    EXPECT_EQ(formats.first().format.foreground().color(), InstalledPreferences::get().timecodeColor());
    EXPECT_TRUE(field->document()->findBlockByNumber(4000).layout()->formats().isEmpty());
    // No index yet, and the window is as clean as it opened.
    EXPECT_EQ(window->timeCodeCount(), 0);
    EXPECT_FALSE(window->getDocument()->isDirty());
    EXPECT_FALSE(field->document()->isUndoAvailable());
}

} // namespace
