#pragma once

#include <QString>

#include <functional>
#include <optional>

class TimeCode;

// Reads a Scenarist SCC file back into transcript lines: each caption line becomes its time in the
// document's timecode form, a space and its code words decoded, characters as themselves and every
// other code as its entity name in braces. It shows what the file holds and assembles nothing: a
// doubled control code comes back twice, preambles are not laid out.
class SCCDecoder
{
public:
    using TimeFormatter = std::function<QString(const TimeCode&)>;

    static QString header() { return QStringLiteral("Scenarist_SCC V1.0"); }

    explicit SCCDecoder(TimeFormatter formatTime);

    // The whole file's text as transcript lines, one per line of the file that holds ":", joined
    // by line feeds; none when the first line is not the SCC header (letter case aside, a UTF-8
    // byte-order mark before it skipped).
    std::optional<QString> importSCC(const QString& content) const;
    // One caption line: the timecode is its first field, ended by a space or a tab; the words
    // follow the run of spaces and tabs after it, split at spaces, up to the next tab; an empty
    // word (two spaces in a row, a space at the end) is none.
    QString importLine(const QString& line) const;

    // One code word: its entity; a four-digit word of two known single bytes (or one and the null
    // byte 80) the characters; else the word in braces, "{#word}" for four digits so that the
    // exporter writes it back as the same word.
    static QString decodeSCC(const QString& word);

private:
    TimeFormatter mFormatTime;
};
