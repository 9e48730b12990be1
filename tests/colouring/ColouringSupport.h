#pragma once

#include "colouring/TranscriptSyntaxHost.h"
#include "core/StatusLogModel.h"
#include "document/TranscriptDocument.h"
#include "transcript/TranscriptDOMHolder.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <QRgb>

#include <atomic>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

class TranscriptColouring;

namespace verbexa::test {

// A window for the colouring: a document, an index holder, and a record of whether anything asked
// the window for them from another thread than the main one.
class ColouringWindow : public TranscriptSyntaxHost
{
public:
    ColouringWindow();

    const TranscriptDocument& getDocument() const override;
    std::shared_ptr<TranscriptDOMHolder> domHolder() const override;

    TranscriptDocument document;
    std::shared_ptr<TranscriptDOMHolder> holder = std::make_shared<TranscriptDOMHolder>();
    mutable std::atomic<int> holderRequests{0};
    mutable std::atomic<bool> calledOffMainThread{false};

private:
    void noteCall() const;
    std::thread::id mMainThread;
};

// A text editor offscreen with a fixed size and font, shown so that its view is laid out.
std::unique_ptr<QPlainTextEdit> makeEditor(int width = 400, int height = 200);

// The colour laid over the character at the position, or an invalid colour for plain text.
QColor colourAt(const QPlainTextEdit& editor, qint64 position);
// Whether any colour lies over the block of the line.
bool lineHasColours(const QPlainTextEdit& editor, int line);

// Lines "[00:MM:SS.00] Line n of the transcript", one timecode each.
QString timecodeLines(int count);

// Every third line starts with an emoji, so its timecode starts one UTF-16 unit later than its
// character offset says; every fifth line has no timecode; every seventh has two.
QString mixedLines(int count);

// The colours laid over each block: (start, length, colour) per range.
using BlockColours = std::vector<std::tuple<int, int, QRgb>>;
std::vector<BlockColours> coloursOf(const QPlainTextEdit& editor);
BlockColours coloursOf(const QTextBlock& block);

int firstShownLine(const QPlainTextEdit& editor);
int lastShownLine(const QPlainTextEdit& editor);

// Runs the restyle timer's ticks until nothing is pending.
void colourFully(TranscriptColouring& colouring);

// The colours of a colouring that only ever paints from the parse of the whole text.
std::vector<BlockColours> referenceColours(const QString& text);

// The tick clock stepped by a fixed number of milliseconds at every reading.
class SteppingClock
{
public:
    explicit SteppingClock(double stepMs);
    void advance(double ms) { mNowMs += ms; }
    double stepMs = 1;

private:
    double mNowMs = 1000;
};

// The log's entries at debug level, collected in a status list.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList messages() const;
    bool contains(const QString& text) const;

private:
    StatusLogModel mModel;
};

} // namespace verbexa::test
