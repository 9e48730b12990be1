#pragma once

#include "formats/ForeignDataFormat.h"
#include "formats/TextEncoding.h"

#include <functional>

// The base of every format that writes a text file: the options "encoding" (an internet name,
// UTF-8 when absent, empty or unlisted) and "line_endings" (the characters themselves, the
// platform's line feed when absent or empty), and saveAs, the one way a writer puts its text on
// disk.
class BaseTextFormat : public ForeignDataFormat
{
public:
    const TextEncoding& getEncoding() const;
    void setEncoding(const TextEncoding& encoding);
    QString getLineEnding() const;
    // Stored unchanged; an empty text brings the platform's line ending back.
    void setLineEnding(const QString& lineEnding);

    static const TextEncoding& getEncodingByInternetName(const QString& name);
    // The registered name, or the encoding's internet name for one outside the list.
    static QString getEncodingDisplayName(const TextEncoding& encoding);
    static QString platformLineEnding() { return QStringLiteral("\n"); }

    // Every CR LF, lone CR and lone LF of the text as the line ending.
    static QString convertLineEndings(const QString& text, const QString& lineEnding);

protected:
    QByteArray getByteOrderMark(const TextEncoding& encoding) const { return encoding.byteOrderMark(); }
    // Writes the text with the chosen line ending and encoding, the encoding's byte-order mark in
    // front, through a temporary sibling that replaces the file only when it is complete. A
    // character the encoding cannot hold or a failed write sets the error and leaves the file as
    // it was; the answer is whether the file was written.
    bool saveAs(const QString& text, const FileUtilities::OptionalItem& file);

    // Subtitle files have no way to write a time before zero: the first record that has one sets
    // the error, naming the record and the time; the answer is whether every time is usable.
    bool refuseNegativeTimes(const CaptionsDOM& dom,
                             const std::function<QString(const TimeCode&)>& formatTime);
    // A caption that ends at or before its start is never shown (its next timecode is earlier
    // than its own, or the media ends before it): the first such record sets the error, naming
    // the record and its start; the answer is whether every caption lasts.
    bool refuseEmptyCaptions(const CaptionsDOM& dom,
                             const std::function<QString(const TimeCode&)>& formatTime);
};
