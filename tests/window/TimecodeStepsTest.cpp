// Stepping the selection to the next or previous timecode right after an edit answers from the
// lines around the selection, without waiting for a parse of the whole text, and lands where the
// index of the edited text says.
#include "WindowTestSupport.h"

#include "TestSupport.h"

#include "colouring/TranscriptColouring.h"
#include "colouring/TranscriptSyntaxManager.h"
#include "editing/TranscriptField.h"
#include "transcript/TranscriptContent.h"
#include "transcript/TranscriptDOM.h"

#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using verbexa::test::waitUntil;

namespace {

TEST(TranscriptWindowSteps, StepsAfterAnEditNeedNoNewIndexAndLandWhereTheIndexSays)
{
    QString text;
    for (int i = 0; i < 3000; ++i) {
        if (i % 2 == 0)
            text += QString::fromUtf8("\xF0\x9F\x98\x80 ");
        if (i % 10 != 5)
            text += QStringLiteral("[00:%1:%2.00]")
                        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0'));
        text += QStringLiteral(" words %1\n").arg(i);
    }
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(text));
    document->setMedia(MediaReference::newOfflineReference(MediaReference::MethodStopwatch, std::nullopt));
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    ASSERT_TRUE(waitUntil([&] { return !window->colouring().styleTimer().isActive(); }, 30000));

    TranscriptField* field = window->transcriptField();
    const SyntaxManager& manager = window->colouring().manager();
    for (const bool next : {true, false, true, true, false}) {
        // An edit a few lines above: the index of the text as it was no longer holds.
        field->moveCursor(QTextCursor::Start);
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(field->document()->findBlockByNumber(1200).position());
        field->setTextCursor(cursor);
        QTest::keyClick(field, 'x');
        ASSERT_EQ(manager.state(), SyntaxManager::Invalid);
        // From the middle of line 1255, whose line has no timecode; then from what was selected.
        cursor.setPosition(field->document()->findBlockByNumber(1255).position() + 4);
        field->setTextCursor(cursor);
        const qint64 caret = field->getSelectionStart(ModeAwareTextArea::ModeCharacters);
        window->selectNextPrevTime(next);
        EXPECT_EQ(manager.state(), SyntaxManager::Invalid) << "the step waited for a parse";
        const qint64 start = field->getSelectionStart(ModeAwareTextArea::ModeCharacters);
        const qint64 length = field->getSelectionLength(ModeAwareTextArea::ModeCharacters);
        const QString selected = field->textCursor().selectedText();
        const TimeCode now = window->getCurrentTime();

        // The index of the edited text agrees.
        window->updateDOM();
        const std::shared_ptr<const TranscriptDOM> index = window->dom();
        const TranscriptTimeSpanRef span = next ? index->spanAfter(caret) : index->spanBefore(caret);
        ASSERT_TRUE(span);
        EXPECT_EQ(span->offsetChars(), start);
        EXPECT_EQ(span->getTimeLengthChars(), length);
        EXPECT_EQ(span->timeText(), selected);
        EXPECT_EQ(span->time().getSeconds(), now.getSeconds());
        EXPECT_EQ(selected, next ? QStringLiteral("[00:20:56.00]") : QStringLiteral("[00:20:54.00]"));
    }
}

} // namespace
