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

    void readAll();
    // The text of a block as the plain text has it, or false when it is more than one line there.
    static bool lineOf(const QString& block, QString& line);

    const QTextDocument& mDocument;
    QStringList mLines;
    bool mValid = false;
    quint64 mVersion = 1;
    // The edits of the latest versions, oldest first.
    std::vector<Edit> mEdits;
};
