#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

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
class LineMirror
{
public:
    explicit LineMirror(const QTextDocument& document);

    // Whether the lines match the document.
    bool valid() const { return mValid; }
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

    // Reads every line again; those equal to their place in `expected` become slices of it.
    void readAll(const QString& expected = QString());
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
};
