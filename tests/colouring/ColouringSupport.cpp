#include "ColouringSupport.h"

#include "TestSupport.h"
#include "colouring/LineMirror.h"
#include "colouring/PlainTextSyntaxField.h"
#include "colouring/TranscriptColouring.h"
#include "colouring/TranscriptSyntaxManager.h"
#include "core/Logger.h"
#include "system/TickClock.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace verbexa::test {

// The constructing thread is taken as the main one, so the window has to be created there.
ColouringWindow::ColouringWindow() : mMainThread(std::this_thread::get_id()) {}

void ColouringWindow::noteCall() const
{
    // The flag is only ever raised here, so one wrong call stays visible until the test checks it.
    // It is atomic because the call that raises it comes from another thread.
    if (std::this_thread::get_id() != mMainThread)
        calledOffMainThread = true;
}

const TranscriptDocument& ColouringWindow::getDocument() const
{
    noteCall();
    return document;
}

std::shared_ptr<TranscriptDOMHolder> ColouringWindow::domHolder() const
{
    noteCall();
    ++holderRequests;
    return holder;
}

std::unique_ptr<QPlainTextEdit> makeEditor(int width, int height)
{
    auto editor = std::make_unique<QPlainTextEdit>();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    editor->setFont(font);
    // Without wrapping, each block takes one row, so the rows in view correspond to line numbers.
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setFixedSize(width, height);
    editor->show();
    return editor;
}

QColor colourAt(const QPlainTextEdit& editor, qint64 position)
{
    const QTextBlock block = editor.document()->findBlock(static_cast<int>(position));
    const int local = static_cast<int>(position - block.position());
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // The end is exclusive: a range with start 3 and length 13 covers 3 to 15, and 16 is
        // already plain.
        if (range.start <= local && local < range.start + range.length)
            return range.format.foreground().color();
    }
    return {};
}

bool lineHasColours(const QPlainTextEdit& editor, int line)
{
    const QTextBlock block = editor.document()->findBlockByNumber(line);
    return !block.layout()->formats().isEmpty();
}

QString timecodeLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines.append(QStringLiteral("[00:%1:%2.00] Line %3 of the transcript")
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .arg(i));
    }
    return lines.join(QLatin1Char('\n'));
}

QString mixedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const QString time = QStringLiteral("[00:%1:%2.00]")
                                 .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(i % 60, 2, 10, QLatin1Char('0'));
        QString line = i % 3 == 0 ? QStringLiteral("\U0001F600 ") : QString();
        line += i % 5 == 0 ? QStringLiteral("no timecode on line %1").arg(i)
                           : time + QStringLiteral(" line %1").arg(i);
        if (i % 7 == 0)
            line += QStringLiteral(" and ") + time;
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

BlockColours coloursOf(const QTextBlock& block)
{
    BlockColours colours;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // Ranges that set no foreground are not text colours and are left out, so they cannot
        // upset a comparison.
        if (range.format.hasProperty(QTextFormat::ForegroundBrush))
            colours.emplace_back(range.start, range.length, range.format.foreground().color().rgba());
    }
    return colours;
}

std::vector<BlockColours> coloursOf(const QPlainTextEdit& editor)
{
    std::vector<BlockColours> all;
    // Plain lines add an empty entry, which keeps the index equal to the line number.
    for (QTextBlock block = editor.document()->firstBlock(); block.isValid(); block = block.next())
        all.push_back(coloursOf(block));
    return all;
}

int firstShownLine(const QPlainTextEdit& editor)
{
    return editor.cursorForPosition(QPoint(0, 0)).blockNumber();
}

int lastShownLine(const QPlainTextEdit& editor)
{
    const QSize size = editor.viewport()->size();
    return editor.cursorForPosition(QPoint(size.width(), size.height())).blockNumber();
}

void colourFully(TranscriptColouring& colouring)
{
    // Ticks are called directly instead of waiting for the timer, whose being active means work
    // remains. The cap ends a cycle that never settles, and the final check reports it.
    for (int tick = 0; tick < 100 && colouring.styleTimer().isActive(); ++tick) {
        // A long text that arrived whole is cut into lines on a worker before the parse.
        ASSERT_TRUE(waitUntil(
            [&] { return !colouring.manager().getThreadProcessing() && !colouring.lineMirror().reading(); }));
        colouring.styleTick();
    }
    ASSERT_TRUE(colouring.manager().updateComplete());
}

std::vector<BlockColours> referenceColours(const QString& text)
{
    ColouringWindow window;
    auto editor = makeEditor();
    editor->setPlainText(text);
    // The text is already in place when the manager is built, and no TranscriptColouring is
    // involved, so the only painting is what updateField does in this loop.
    PlainTextSyntaxField field(*editor);
    TranscriptSyntaxManager manager(field, window);
    for (int step = 0; step < 100 && !manager.updateComplete(); ++step) {
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_TRUE(waitUntil([&] { return !manager.getThreadProcessing(); }));
        manager.updateField(0);
    }
    EXPECT_TRUE(manager.updateComplete());
    return coloursOf(*editor);
}

SteppingClock::SteppingClock(double stepMs) : stepMs(stepMs)
{
    TickClock::install([this] {
        // Reads the member, not the constructor's parameter, so a test can change the step later.
        // With a step of 1 the first reading is 1001 ms, as the count starts at 1000.
        mNowMs += this->stepMs;
        return TickClock::Ticks(static_cast<qint64>(mNowMs * 1e6));
    });
}

LogCapture::LogCapture()
{
    Logger::setLevel(Logger::LevelDebug);
    Logger::setLogWindow(&mModel);
}

LogCapture::~LogCapture()
{
    // Detaches the log while the model still exists; members are destroyed after this body.
    Logger::setLogWindow(nullptr);
}

QStringList LogCapture::messages() const
{
    QStringList messages;
    for (int i = 0; i < mModel.rowCount(); ++i)
        messages.append(mModel.row(i).message);
    return messages;
}

bool LogCapture::contains(const QString& text) const
{
    // Each message is searched by itself, so a text spread over two entries is not found.
    for (const QString& message : messages()) {
        if (message.contains(text))
            return true;
    }
    return false;
}

} // namespace verbexa::test
