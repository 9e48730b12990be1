#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

// The lines of a text document as the colouring reads its text (the raw text with each line and
// paragraph separator as a line feed, split at the line feeds), kept up to date edit by edit: each change
// reads again only the blocks it touched. A parse then takes the lines as they are (the list is shared,
// copied on write) instead of a copy of the whole text, and the edits since a numbered version tell which
// lines changed.
//
// The lines of a whole text given with expectText are slices of that text where they match it: they
// share its characters (each holds a reference to the text's block) instead of each holding a copy,
// so that a long transcript's lines cost little beside the text the document keeps. A slice is a
// QString like any other: copies share it, and changing one copies its characters first.
//
// A block holding a line separator would be more than one line: the mirror then gives up until the whole text
// is replaced, and callers read the text instead. Main thread only.
//
// A whole long text (the document's text when the mirror is made, a paste, an import, a text set
// from outside) is read on a worker: the main thread takes one copy of the document's text, the
// worker cuts it into lines (slices of the expected text where they match it, else of the copy)
// and the lines are taken on the main thread, by a queued call or by whoever needs them first.
// Until then the lines are not valid, and edits meanwhile are read into the lines once they are
// taken (edits far apart have the text read again on a worker). The worker is joined, never killed: before
// the next reading and when the mirror goes.
class LineMirror
{
public:
    explicit LineMirror(const QTextDocument& document);
    ~LineMirror();

    LineMirror(const LineMirror&) = delete;
    LineMirror& operator=(const LineMirror&) = delete;

    // Whole texts of at least this many UTF-16 units are read on a worker.
    static constexpr qsizetype ReadAloneFrom = 1024 * 1024;

    // Whether the lines match the document.
    bool valid() const { return mValid; }
    // Whether a whole text is being read on a worker; the lines are valid once it is taken.
    bool reading() const { return mReading != nullptr; }
    // Takes the worker's lines when it has finished; whether no reading is left.
    bool takeReadingIfDone();
    // Waits for the worker and takes its lines.
    void finishReading();
    // Called on the main thread each time a worker's lines were taken by the queued call.
    void setReadHandler(std::function<void()> handler) { mReadHandler = std::move(handler); }
    const QStringList& lines() const { return mLines; }
    // Grows by one with every change of the text.
    quint64 version() const { return mVersion; }

    // The document changed as its contentsChange reports it.
    void contentsChange(int from, int removed, int added);
    // The text that the document is about to be given whole (its setPlainText): the lines that the
    // next replacement of the whole text makes are read as slices of it where they are equal.
    void expectText(const QString& text) { mExpected = text; }

    // The lines that changed since the version: from firstLine to lastOldLine then, from firstLine
    // to lastNewLine now (all others are as they were). False when that is no longer known.
    bool changedSince(quint64 version, qsizetype& firstLine, qsizetype& lastOldLine,
                      qsizetype& lastNewLine) const;

private:
    struct Edit
    {
        quint64 version;
        qsizetype first;
        qsizetype lastOld;
        qsizetype lastNew;
    };

    struct Reading;

    // Reads every line again; those equal to their place in `expected` become slices of it. A long
    // text is read on a worker.
    void readAll(const QString& expected = QString());
    // The lines of the document's raw text (blocks apart at paragraph separators), those equal to
    // their place in `expected` as slices of it and, when `sliceText` holds, the others as slices
    // of the text; false when a block holds a line separator or a stop was asked for.
    static bool readLines(const QString& text, const QString& expected, bool sliceText, QStringList& lines,
                          const std::atomic<bool>* stop);
    // Reads again the lines from the block at `from` to the block at `from + added` and answers
    // which lines they were and are; false when the lines were read whole again or given up.
    bool readStretch(int from, int added, qsizetype& first, qsizetype& lastOld, qsizetype& lastNew);
    void startReading(QString text, const QString& expected);
    // Takes the finished reading's lines, then reads the lines that edits since changed.
    void takeReading();
    void stopReading();
    // The text of a block as the plain text has it, or false when it is more than one line there.
    static bool lineOf(const QString& block, QString& line);
    // A string of `length` units of the text from `from` that shares the text's characters.
    static QString sliceOf(const QString& text, qsizetype from, qsizetype length);

    const QTextDocument& mDocument;
    QStringList mLines;
    bool mValid = false;
    quint64 mVersion = 1;
    // The edits of the latest versions, oldest first.
    std::vector<Edit> mEdits;
    // The text given by expectText, until the next replacement of the whole text reads it.
    QString mExpected;
    // The reading on a worker, with what edits changed since it began: the first point they
    // touched and the number of points at the end that none touched.
    std::unique_ptr<Reading> mReading;
    quint64 mReadings = 0;
    qint64 mChangedFrom = 0;
    qint64 mUnchangedTail = 0;
    std::function<void()> mReadHandler;
    // The receiver of the worker's queued call; the call goes with it when the mirror goes.
    QObject mReceiver;
};
