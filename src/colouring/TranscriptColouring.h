#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <QTimer>

#include <memory>

class LineMirror;
class PlainTextSyntaxField;
class QEvent;
class QPlainTextEdit;
class QTextBlock;
class TranscriptSyntaxHost;
class TranscriptSyntaxManager;

// The colouring of one transcript window's text field: its syntax manager and the restyle timer
// that drives it. Every change of the field's text is reported to the manager and (re)starts the
// timer, repeating every second; each tick runs one update step with a styling budget of 200
// milliseconds, and the timer stops once the manager reports that nothing is pending. Colouring
// itself is no change of the text, so it never restarts the timer.
//
// A text that arrives whole (the document's text when the window opens, a paste, an import) has
// no colours until the parse of the whole text has run, which for a long transcript takes seconds
// after the first tick. So the lines on show are painted at once, from a parse of those lines
// alone, as soon as the event loop runs again; until the parse's first pass has painted them, the
// same happens whenever the view shows other lines (scrolling, resizing).
//
// After the first parse, the passes take a while to reach every line of a long text: until they
// have, lines that the view moves to are painted ahead in the same way. And the lines that an edit
// changed are painted from a parse of those lines alone shortly after it (a timecode typed in gets
// its colour at once), ahead of the parse of the whole text, which paints them again.
//
// The window owns it for its whole life and destroys it before the field; destroying it waits for
// a running parse, which never touches the window, the field or the preferences.
class TranscriptColouring : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimerPeriod = 1000;
    static constexpr qint64 TickBudget = 200;
    // A change that brings in at least this many UTF-16 units at once counts as text that arrives
    // whole: more than a line or two of typing or a timecode.
    static constexpr int ArrivingText = 256;
    // Milliseconds from an edit to the paint of the lines it changed, and the most lines painted so.
    static constexpr int EditedLinesDelay = 30;
    static constexpr qsizetype EditedLinesLimit = 200;

    TranscriptColouring(QPlainTextEdit& field, TranscriptSyntaxHost& window);
    ~TranscriptColouring() override;

    TranscriptSyntaxManager& manager() { return *mManager; }
    const QTimer& styleTimer() const { return mTimer; }

    // The text changed: the manager hears of it and the timer starts over.
    void transcriptModified();
    // The styling rules changed (preferences, appearance): everything is painted again.
    void transcriptStyleModified();
    // One tick of the restyle timer.
    void styleTick();
    // Makes the window's timecode index that of the current text: from the index it holds and the
    // lines edited since, when those are known and few, else by a parse of the whole text, which
    // waits for a running parse.
    void updateDOM();
    // The field's lines, kept in step with it edit by edit.
    const LineMirror& lineMirror() const { return *mMirror; }
    // The field is about to be given this text whole: its lines then share the text's characters
    // instead of holding a copy of them beside it.
    void expectText(const QString& text);

    // Whether the lines on show are painted ahead of the parse when the view moves, and whether
    // such a paint waits for the event loop.
    bool paintsAhead() const { return mAheadArmed || !mPaintedThrough; }
    bool aheadPaintPending() const { return mAheadTimer.isActive(); }

    // The colours the field shows over a block, whether its layout keeps them or not (a long
    // text keeps them only near the view).
    QList<QTextLayout::FormatRange> blockColours(const QTextBlock& block);
    // Whether the blocks near the view still wait for their colours or far ones still keep theirs.
    bool nearBlocksPending() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restartTimer();
    void contentsChanged(int from, int removed, int added);
    void scheduleAheadPaint();
    void paintAhead();
    void paintEditedLines();
    // Paints the lines from a parse of them alone; nothing for a stretch longer than the limit.
    void paintLines(qsizetype first, qsizetype last);

    std::unique_ptr<PlainTextSyntaxField> mField;
    std::unique_ptr<LineMirror> mMirror;
    std::unique_ptr<TranscriptSyntaxManager> mManager;
    QTimer mTimer;
    QPointer<QPlainTextEdit> mEditor;
    // Armed while the lines on show may hold no colours from a parse of the current text.
    bool mAheadArmed = true;
    QTimer mAheadTimer;
    // Set once the passes have painted every line of the text as it arrived.
    bool mPaintedThrough = false;
    QTimer mEditedTimer;
    // The version of the lines that the edited lines' paint compares with.
    quint64 mPaintedVersion = 0;
};
