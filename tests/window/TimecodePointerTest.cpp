// The pointer over a bare field and document, with no window around them: the character under a
// point counts characters, not UTF-16 units; the hand shows over a timecode alone, and a click
// under the hand seeks to that timecode's time.
#include "window/TimecodePointer.h"

#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "media/SystemBeep.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"
#include "window/MediaSourceCommands.h"
#include "window/WindowPartHost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

const QString Smile = QString::fromUtf8("\xF0\x9F\x98\x80");

// Hands the pointer its field and an index of the field's text at 30 fps, and records the seeks.
class BareFieldHost : public WindowPartHost
{
public:
    QWidget* dialogParent() override { return &field; }
    TranscriptDocument& document() override { return mDocument; }
    TranscriptField& transcriptField() override { return field; }
    const TranscriptWindowInterface& timecodeStyle() const override
    {
        throw std::logic_error("the pointer reads no timecode style");
    }
    TimeCodeFormatter getTimeCodeFormatter() const override
    {
        return TimeCodeFormatter(TimeCode::kRate30, false);
    }
    TimeCode getCurrentTime() override { return TimeCode(); }
    void setCurrentTime(const TimeCode& time) override { seeks.push_back(time); }
    std::shared_ptr<const TranscriptDOM> timecodeIndex() const override
    {
        TranscriptParser parser;
        parser.frameRate = TimeCode::kRate30;
        return parser.parseDOM(field.text());
    }
    MediaContainer* mediaPane() const override { return nullptr; }
    void updateDocument() override {}
    void rebuildMediaPane() override {}

    TranscriptField field;
    std::vector<TimeCode> seeks;

private:
    TranscriptDocument mDocument;
};

class TimecodePointerOverABareField : public ::testing::Test
{
protected:
    TimecodePointerOverABareField()
    {
        host.field.resize(400, 200);
        host.field.setPlainText(Smile + QStringLiteral(" [00:00:01.00] x [00:00:04.00] y\nsecond line"));
        host.field.show();
        SystemBeep::setBeeper([this] { ++beeps; });
    }

    // The middle of the character's glyph, in the viewport.
    QPoint pointOf(qint64 character) const
    {
        const qint64 points = host.field.convertExternalIndex(character, ModeAwareTextArea::ModeCharacters);
        QTextCursor cursor(host.field.document());
        cursor.setPosition(int(points));
        const QRect left = host.field.cursorRect(cursor);
        cursor.movePosition(QTextCursor::NextCharacter);
        const QRect right = host.field.cursorRect(cursor);
        return QPoint((left.x() + right.x()) / 2, left.center().y());
    }

    BareFieldHost host;
    MediaSourceCommands mediaSource{host};
    TimecodePointer pointer{host, mediaSource};
    int beeps = 0;
};

} // namespace

TEST_F(TimecodePointerOverABareField, TheCharacterUnderAPointCountsCharacters)
{
    // The smile is one character of two UTF-16 units: the second timecode starts at character 18.
    for (const qint64 character : {0, 1, 2, 17, 18, 30, 31, 34, 40}) {
        SCOPED_TRACE(character);
        EXPECT_EQ(pointer.characterUnderPoint(pointOf(character)), character);
    }
    // Beyond the end of a line, and below the last one, there is no character.
    const QTextBlock first = host.field.document()->firstBlock();
    QTextCursor end(first);
    end.movePosition(QTextCursor::EndOfBlock);
    const QRect endRect = host.field.cursorRect(end);
    EXPECT_EQ(pointer.characterUnderPoint(QPoint(endRect.x() + 40, endRect.center().y())), -1);
    EXPECT_EQ(pointer.characterUnderPoint(QPoint(5, 190)), -1);
}

TEST_F(TimecodePointerOverABareField, AClickUnderTheHandSeeksToItsTimecode)
{
    QWidget* viewport = host.field.viewport();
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
        host.seeks.clear();
        const QPoint point = pointOf(c.character);
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         c.modifiers);
        QApplication::sendEvent(viewport, &move);
        EXPECT_EQ(pointer.handShown(), c.hand);
        QTest::mouseClick(viewport, Qt::LeftButton, c.modifiers, point);
        if (c.seek) {
            ASSERT_EQ(host.seeks.size(), 1u);
            EXPECT_DOUBLE_EQ(host.seeks.front().getSeconds(), *c.seek);
        } else {
            EXPECT_TRUE(host.seeks.empty());
        }
    }
    EXPECT_EQ(beeps, 0);
}
