#pragma once

#include "formats/BaseTextFormat.h"

// Plain text: the transcript as typed, or with every timecode removed ("strip_timecodes"); plain
// text files import with their timecodes rewritten at the document's rate and in its style.
class PlainTextFormat : public BaseTextFormat
{
public:
    bool getStripTimeCodes() const { return getBooleanOption(QStringLiteral("strip_timecodes"), false); }
    void setStripTimeCodes(bool on) { setBooleanOption(QStringLiteral("strip_timecodes"), on); }

    void exportDocument(TranscriptDocument& document, const std::optional<TimeCode>& endTime) override;
    QString importTranscript(TranscriptImporter& importer) override;
    // The import of a file's decoded text.
    QString importText(TranscriptImporter& importer, const QString& text) const;
    QString getImportDescription() const override;

protected:
    void configureDOM(CaptionsDOM& dom) override;
    void exportDOM(CaptionsDOM& dom) override;
};
