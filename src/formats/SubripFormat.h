#pragma once

#include "formats/BaseTextFormat.h"

// SubRip subtitles: numbered cues with millisecond times "hh:mm:ss,mmm" and the caption text.
class SubripFormat : public BaseTextFormat
{
public:
    const FormatFileType* getFileType() const override { return &FormatFileType::SubripFile(); }

    // The text with a space inside every arrow ("-->" becomes "-- >"): a reader takes a line with
    // the arrow after a number for the timing line of a new cue, and SubRip has no escapes. A line
    // holding only a number before a line that starts like a timing ends in a word joiner (U+2060).
    static QString escapeCueText(const QString& text);

    // The tags in a cue's text that readers such as ffmpeg's (and the players built on it) do not
    // know and leave out of what they show: "<inaudible>", "</x>", "<LAUGHING & WHOOPS!>",
    // "{laughs}"; not the formatting tags b, i, u, s, font and br or an alignment code such as
    // {\an8}, nor "< spaced>", "<<quoted>>", "1 < 2" or a lone brace.
    static QStringList unshownTags(const QString& text);

protected:
    void configureDOM(CaptionsDOM& dom) override;
    void exportDOM(CaptionsDOM& dom) override;
    virtual QString formatTime(const TimeCode& time) const;

private:
    // The warning after the export: the first captions that hold such tags, and how many do.
    static void reportUnshownTags(const QStringList& captions, qsizetype count);
};
