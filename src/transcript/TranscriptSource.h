#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

// The text that a navigation index was built from, kept as its caller gave it: one text, or lines
// and the delimiter that stands between them. The index refers to its pieces (a span's timecode and
// content, the prologue) by their UTF-16 offsets in the lines joined by the delimiter, and reads
// them back on demand, so that indexing a transcript neither joins nor copies it.
//
// QStrings are shared and copied on write: holding a line's string keeps its characters alive and
// unchanged whatever the caller does with its own copies. The source keeps where each line's
// characters are, and holds each block of characters once: the lines that are slices of one text
// (as the colouring's lines of a document opened whole are) cost a pointer each, not a string, and
// the caller's list is not kept beside the caller's own. Lines that do not own their characters are
// copied when the source is made.
class TranscriptSource
{
public:
    TranscriptSource() = default;
    TranscriptSource(const QStringList& lines, const QString& delimiter);
    // The source of the lines after an edit that made the lines from firstLine to lastOldLine of
    // the previous source's those from firstLine to lastNewLine, all others being the same: only
    // the edited lines are examined, the other offsets are the previous ones, moved.
    TranscriptSource(const TranscriptSource& previous, const QStringList& lines, qsizetype firstLine,
                     qsizetype lastOldLine, qsizetype lastNewLine);

    const QString& delimiter() const { return mDelimiter; }
    // UTF-16 offset of each line's first character in the joined text.
    const std::vector<qsizetype>& lineStarts() const { return mLineStarts; }
    // UTF-16 offset after each line and the delimiter that follows it (none after the last line).
    qsizetype lineEnd(size_t line) const;
    // Length of the joined text in UTF-16 units.
    qsizetype size() const { return mSize; }

    // The joined text from the offset, `length` units long (cut at the end of the text).
    QString text(qsizetype from, qsizetype length) const;
    // The same piece read in place, when one line holds it whole; none when it reaches into a
    // delimiter or past the text.
    // `line` is where to look first and becomes the line that holds the piece: pieces read in
    // order are found without a search.
    std::optional<QStringView> view(qsizetype from, qsizetype length, size_t& line) const;

private:
    // Takes where each line's characters are and holds what keeps them.
    void keepLines(const QStringList& lines);
    void keepWholeList(const QStringList& lines);
    // Where the line's characters are, once held; `recent` is the block last kept.
    const QChar* keep(const QString& line, const void*& recent);
    // The characters of a line, and how many.
    QStringView lineText(size_t line) const;
    qsizetype lineLength(size_t line) const;

    // Where each line's characters start (none for an empty line), in a block that mKept or mCopies
    // holds.
    std::vector<const QChar*> mLineData;
    // Strings whose blocks hold the lines' characters: one of each run of lines that share a block
    // (the slices of one text), and every other line; or, when most lines have blocks of their own,
    // the caller's whole list.
    QStringList mKept;
    bool mKeepsWholeList = false;
    // Copies of lines that did not own their characters.
    QStringList mCopies;
    QString mDelimiter;
    std::vector<qsizetype> mLineStarts;
    qsizetype mSize = 0;
};
