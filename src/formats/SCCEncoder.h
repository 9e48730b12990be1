#pragma once

#include <QString>
#include <QStringList>

class TimeCode;
class TimeRecord;

// Turns caption records into the lines of a Scenarist SCC file: the record's in time at 29.97
// frames a second, a tab, and its text as CEA-608 code words of one caption channel.
//
// The text (with the prefix in front, unless it holds "{NOP}") is read character by character. A
// character stands for itself, "{name}" for a named code ("{RCL}", "{1500}", "{note}") and
// "{#xxxx}" for a raw code word of four hexadecimal digits; "{}" names nothing and writes nothing.
// Single-byte characters are packed two to a word, a lone one padded with the null byte 80. Whatever has no
// code on the channel is written as the channel's pound sign and listed as unknown.
class SCCEncoder
{
public:
    SCCEncoder(int channel, QString prefix, bool dropFrame);

    // "Scenarist_SCC V1.0" and an empty line.
    static QString fileHeader();

    // One caption line without its line ending. Texts that had no code word are added to unknown,
    // each once, in the order first met.
    QString exportTimeRecord(const TimeRecord& record, QStringList& unknown) const;
    // The code words of a caption (prefix and text) and its line made of them.
    QStringList captionWords(const TimeRecord& record, QStringList& unknown) const;
    QString captionLine(const TimeRecord& record, const QStringList& words) const;
    // The code words of a caption's whole text (prefix already in front).
    QStringList encodeText(const QString& text, QStringList& unknown) const;
    // hh:mm:ss;ff with drop-frame labels, else hh:mm:ss:ff, both at 29.97 frames a second.
    QString formatTime(const TimeCode& time) const;

    // How the warning after an export shows an unknown value: "Tab", "Line break (LF)",
    // "Line break (CR)", "0x" and the hexadecimal code of another control character, else the
    // value itself.
    static QString displayUnknownEntity(const QString& value);

private:
    int mChannel;
    QString mPrefix;
    bool mDropFrame;
};
