#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// Counts the characters (user-perceived), words and lines of a selection and of a whole text on a
// thread of its own, over copies of the two texts. It reads nothing else and touches no control;
// the six counts are read only after it has finished.
//
// Stopping is cooperative: cancel() asks the count to end at its next check (between the counts
// and inside every loop); the thread is never terminated. Its owner reads the counts once it has
// finished and deletes it; an owner that goes first (a dialog closed mid-count) abandons it, and
// the thread then deletes itself when it has finished. An error inside the count is caught and
// kept for the main thread to report.
class WordCountThread : public QThread
{
    Q_OBJECT

public:
    WordCountThread(const QString& selection, const QString& text);
    ~WordCountThread() override;

    void cancel() { mCancel.store(true); }
    // Asks the count to stop and hands the thread to itself: it is deleted once it has finished.
    void abandon();
    bool cancelled() const { return mCancel.load(); }

    // The counts, valid once finished() was emitted (0 for those not reached).
    qint64 selectionChars() const { return mSelectionChars; }
    qint64 selectionWords() const { return mSelectionWords; }
    qint64 selectionLines() const { return mSelectionLines; }
    qint64 totalChars() const { return mTotalChars; }
    qint64 totalWords() const { return mTotalWords; }
    qint64 totalLines() const { return mTotalLines; }
    // The error that ended the count, or empty.
    QString error() const { return mError; }

    // User-perceived characters (extended grapheme clusters).
    static qint64 countCharacters(const QString& text, const std::atomic<bool>* cancel = nullptr);
    // Maximal runs of characters that are not ASCII white space ("\S+" without Unicode classes).
    static qint64 countWords(const QString& text, const std::atomic<bool>* cancel = nullptr);
    // CR LF, a lone CR and a lone LF each end a line; 0 for an empty text.
    static qint64 countLines(const QString& text, const std::atomic<bool>* cancel = nullptr);

    // Count threads still alive (tests wait for a closed dialog's count to end).
    static int liveCount();

protected:
    void run() override;

private:
    void calculateCounts();

    QString mSelection;
    QString mText;
    std::atomic<bool> mCancel{false};
    qint64 mSelectionChars = 0;
    qint64 mSelectionWords = 0;
    qint64 mSelectionLines = 0;
    qint64 mTotalChars = 0;
    qint64 mTotalWords = 0;
    qint64 mTotalLines = 0;
    QString mError;
};
