// The pointer over a bare field and document, with no window around them: the character under a
// point counts characters, not UTF-16 units; the hand shows over a timecode alone, and a click
// under the hand seeks to that timecode's time.
#include "window/TimecodePointer.h"

#include "DialogTestSupport.h"

#include "window/MediaSourceCommands.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class TimecodePointerOverABareField : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        host = std::make_unique<DocumentFieldParts>();
        host->field.setPlainText(kGrin + QStringLiteral(" [00:00:01.00] x [00:00:04.00] y\nsecond line"));
        mediaSource = std::make_unique<MediaSourceCommands>(host->context);
        host->context.mediaSource = mediaSource.get();
        pointer = std::make_unique<TimecodePointer>(host->context);
    }

    QPoint pointOf(qint64 character) const { return pointOfCharacter(host->field, character); }

    std::unique_ptr<DocumentFieldParts> host;
    std::unique_ptr<MediaSourceCommands> mediaSource;
    std::unique_ptr<TimecodePointer> pointer;
};

} // namespace

TEST_F(TimecodePointerOverABareField, TheCharacterUnderAPointCountsCharacters)
{
    // The grinning face is one character of two UTF-16 units: the second timecode starts at
    // character 18.
    for (const qint64 character : {0, 1, 2, 17, 18, 30, 31, 34, 40}) {
        SCOPED_TRACE(character);
        EXPECT_EQ(pointer->characterUnderPoint(pointOf(character)), character);
    }
    // Beyond the end of a line, and below the last one, there is no character.
    const QTextBlock first = host->field.document()->firstBlock();
    QTextCursor end(first);
    end.movePosition(QTextCursor::EndOfBlock);
    const QRect endRect = host->field.cursorRect(end);
    EXPECT_EQ(pointer->characterUnderPoint(QPoint(endRect.x() + 40, endRect.center().y())), -1);
    EXPECT_EQ(pointer->characterUnderPoint(QPoint(5, 290)), -1);
}

TEST_F(TimecodePointerOverABareField, AClickUnderTheHandSeeksToItsTimecode)
{
    QWidget* viewport = host->field.viewport();
    struct Case
    {
        qint64 character;
        Qt::KeyboardModifiers modifiers;
        bool hand;
        std::optional<double> seek;
    };
    const Case cases[] = {
        {2, Qt::NoModifier, true, 1.0},
        {24, Qt::NoModifier, true, 4.0},
        {30, Qt::NoModifier, true, 4.0},
        // The space after the closing bracket, a word, and Alt over a timecode: no hand, no seek.
        {31, Qt::NoModifier, false, std::nullopt},
        {16, Qt::NoModifier, false, std::nullopt},
        {20, Qt::AltModifier, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        host->seeks.clear();
        const QPoint point = pointOf(c.character);
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         c.modifiers);
        QApplication::sendEvent(viewport, &move);
        EXPECT_EQ(pointer->handShown(), c.hand);
        QTest::mouseClick(viewport, Qt::LeftButton, c.modifiers, point);
        if (c.seek) {
            ASSERT_EQ(host->seeks.size(), 1u);
            EXPECT_DOUBLE_EQ(host->seeks.front().getSeconds(), *c.seek);
        } else {
            EXPECT_TRUE(host->seeks.empty());
        }
    }
    EXPECT_EQ(beeps, 0);
}
