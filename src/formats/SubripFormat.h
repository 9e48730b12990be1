#pragma once

#include "formats/BaseTextFormat.h"

// SubRip subtitles: numbered cues with millisecond times "hh:mm:ss,mmm" and the caption text.
class SubripFormat : public BaseTextFormat
{
public:
    const FormatFileType* getFileType() const override { return &FormatFileType::SubripFile(); }

protected:
    void configureDOM(CaptionsDOM& dom) override;
    void exportDOM(CaptionsDOM& dom) override;
    virtual QString formatTime(const TimeCode& time) const;
};
