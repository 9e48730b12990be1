#pragma once

#include "formats/BaseTextFormat.h"

// The base of the formats that write each caption record as a row of fields (tab-delimited, XML,
// HTML): which fields a row carries and what ends a speaker's name.
class FieldBasedFormat : public BaseTextFormat
{
public:
    bool getInField() const { return getBooleanOption(QStringLiteral("export_in"), true); }
    bool getOutField() const { return getBooleanOption(QStringLiteral("export_out"), true); }
    bool getDurationField() const { return getBooleanOption(QStringLiteral("export_duration"), false); }
    bool getSpeakerField() const { return getBooleanOption(QStringLiteral("export_speaker"), false); }
    QString getSpeakerDelimiter() const
    {
        return getOption(QStringLiteral("speaker_delimiter"), QStringLiteral(":"));
    }
    void setInField(bool on) { setBooleanOption(QStringLiteral("export_in"), on); }
    void setOutField(bool on) { setBooleanOption(QStringLiteral("export_out"), on); }
    void setDurationField(bool on) { setBooleanOption(QStringLiteral("export_duration"), on); }
    void setSpeakerField(bool on) { setBooleanOption(QStringLiteral("export_speaker"), on); }
    void setSpeakerDelimiter(const QString& delimiter)
    {
        setOption(QStringLiteral("speaker_delimiter"), delimiter);
    }

protected:
    void configureDOM(CaptionsDOM& dom) override;
    // The time in the document's raw timecode form; "" for none.
    QString rawTime(const std::optional<TimeCode>& time) const;
};
