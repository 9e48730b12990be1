#pragma once

#include "formats/BaseTextFormat.h"

// WebVTT captions: the "WEBVTT" signature, then numbered cues with times "hh:mm:ss.mmm". Cue text
// has "&", "<" and ">" escaped, so a caption can neither open a tag nor read as a timing arrow.
class WebVTTFormat : public BaseTextFormat
{
public:
    const FormatFileType* getFileType() const override { return &FormatFileType::WebVTTFile(); }

    // The text with "&", "<" and ">" as character references.
    static QString escapeCueText(const QString& text);

protected:
    void configureDOM(CaptionsDOM& dom) override;
    void exportDOM(CaptionsDOM& dom) override;
    virtual QString formatTime(const TimeCode& time) const;
};
