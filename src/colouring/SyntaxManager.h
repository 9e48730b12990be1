#pragma once

#include "colouring/LineModel.h"
#include "colouring/LineRange.h"
#include "colouring/LineRecord.h"
#include "colouring/LineRemovalCollection.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class LineMirror;
class SyntaxField;
class SyntaxThread;

// Keeps a line model of one text area's text and the area's colours in step with it.
//
// After an edit the whole text is parsed again, on the main thread or on a worker over a copy of
// the text, into one LineRecord per line; the main thread then paints the pending lines in styling
// passes bounded by a time budget, the visible lines first, so that a long text never makes typing
// wait. What a line holds and how it is painted comes from the hooks a subclass overrides.
//
// The update cycle (every public call on the main thread):
//   Invalid (0)         the model does not match the text; the next step launches a parse
//   PendingThread (1)   a parse was launched; its result is not painted yet
//   ThreadOutdated (2)  the text changed after the running parse took its copy; its result is
//                       never painted, and the next step launches a new parse
//   UpdatingLines (3)   the model matches the text; each step paints a slice of pending lines
//   Complete (4)        nothing is pending
//
// Threads. A hand-off flag, set on the main thread before a parse starts and cleared by the parse
// as its very last write (release; the main thread reads it with acquire), decides who may touch
// the line model: while it is set only the parse does, and the main thread's steps return at once.
// A parse that fails still clears the flag; its step then logs the failure and goes back to
// Invalid, so the next step tries again, and parseImmediately never waits for ever. A worker is
// joined, never killed: before the next launch and when the manager is destroyed.
class SyntaxManager
{
public:
    enum UpdateState : qint64 {
        Invalid = 0,
        PendingThread = 1,
        ThreadOutdated = 2,
        UpdatingLines = 3,
        Complete = 4,
    };
    enum UpdateThreadType : qint64 {
        MainThread = 0,
        CooperativeThread = 1,
        PreemptiveThread = 2,
        MainThreadLazy = 3,
    };

    explicit SyntaxManager(SyntaxField& field);
    virtual ~SyntaxManager();

    SyntaxManager(const SyntaxManager&) = delete;
    SyntaxManager& operator=(const SyntaxManager&) = delete;

    // The window's calls.
    void handleTextChanged();
    void handleStyleChanged();
    // One update step; the budget of its styling pass in milliseconds (below 1: no limit).
    void updateField(qint64 budget);
    bool updateComplete() const { return mState == Complete; }
    // Returns once no parse runs and the model matches the current text (unless the parse failed).
    void parseImmediately();

    qint64 state() const { return mState; }
    QString getStateDisplay() const;
    static QString stateDisplay(qint64 state);
    bool getThreadProcessing() const { return fThreadProcessing.load(std::memory_order_acquire); }
    QString getContents() const;
    // The tick clock in milliseconds, with fractions.
    static double milliseconds();
    static qint64 countCodepoints(const QString& text);

    LineRange calcVisibleLineRange();
    qint64 positionToLine(qint64 position) const;

    // The model of the last parse; read only while no parse runs.
    const LineModel& lineRecords() const { return mLineRecords; }
    const LineRemovalCollection& pendingLines() const { return invalidLines; }

    // Milliseconds each new worker sleeps before it parses: a knob for tests of the threaded path.
    qint64 debugThreadDelay = 0;
    // Whether parses and passes log their statistics.
    bool logStats = false;

    // Lines kept in step with the field's text, which parses then take instead of a copy of the
    // text; none, or lines that do not match, and the text is copied.
    void setLineMirror(LineMirror* mirror) { mMirror = mirror; }
    // The mirror's lines when it has them; the version of the text a parse launched now reads (0
    // when it reads a copy).
    bool currentLines(QStringList& lines) const;
    quint64 currentVersion() const;

    // The worker's side.
    // The text or the lines go before the parse hands over: a copy of a long transcript, or a list
    // of its million lines, is not kept beside the model and the index built from it.
    void parseFieldThread(QString text);
    void parseFieldLines(QStringList lines);
    // A worker whose parse was called off before it began.
    void abandonParse();

protected:
    // Hooks. parseFieldPrep runs on the main thread before every parse; parseLinesArray and
    // parseLine on the thread that runs the parse; the others on the main thread in a pass or a
    // style change. parseLinesArray reads mLines and mLineDelimiter only: the line records are
    // built while it runs, and are ready for parseLine.
    virtual void parseFieldPrep() {}
    virtual void parseLinesArray() {}
    virtual void parseLine(LineRecord& record);
    virtual void updateStart() {}
    virtual void resetTextStyles();
    virtual void updateEnd() {}
    virtual void updateRunStyles() {}
    virtual void logMessage(const QString& message);

    // Held while a parse runs, written out on the main thread after it.
    void log(const QString& message);
    // The lines that changed since a version of the text, as the mirror tells them.
    bool linesChangedSince(quint64 version, qsizetype& firstLine, qsizetype& lastOldLine,
                           qsizetype& lastNewLine) const;
    bool usingThreads() const { return threadType == CooperativeThread || threadType == PreemptiveThread; }

    // Valid only inside a styling pass; outside one they throw RuntimeException.
    qint64 getCachedFieldLength() const;
    qint64 clampFieldPosition(qint64 position) const;
    void invalidateCachedFieldLength() { mCachedFieldLengthPoints = -1; }

    void stylingStart();
    void stylingEnd();
    // Calls off a worker that has not begun its parse and waits for it to return. A subclass whose
    // hooks the worker runs calls it in its own destructor, before its members go.
    void stopWorker();

    SyntaxField& mField;
    qint64 threadType = MainThread;
    QStringList mLines;
    QString mLineDelimiter;
    LineModel mLineRecords;
    LineRemovalCollection invalidLines;

private:
    void launchParsingThread();
    // Runs a parse and ends it, failed or not, with the hand-off flag cleared as the last write.
    void runParse(QString* text, QStringList* lines, bool lazy);
    void parseField(const QString* text, const QStringList* lines, bool lazy);
    // The lines of the text, then a record for each (measured in both units).
    void splitLines(const QString& text);
    void calcLineLengths();
    // The record of a line of the last parse with its text, for the parse hooks.
    LineRecord lineWithText(qint64 index) const;
    void flushLog();
    void setCachedFieldLength();
    void updateLine(qint64 index);
    void updateLines(qint64 budget, bool resetAll);
    // After a parse has ended: logs its failure and goes back to Invalid; whether it failed.
    bool takeParseFailure();

    qint64 mState = Invalid;
    std::atomic<bool> fThreadProcessing{false};
    std::unique_ptr<SyntaxThread> mThread;
    std::mutex mLogMutex;
    QStringList mThreadLogs;
    // Written by the parse before it clears the flag.
    bool mParseFailed = false;
    QString mParseFailure;
    qint64 mCachedFieldLengthPoints = 0;
    LineMirror* mMirror = nullptr;
};
