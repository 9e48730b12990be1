/*
 * Hands the out, speaker and delimiter options to the caption model and turns its times into field
 * text.
 */
#include "formats/FieldBasedFormat.h"

#include "document/TranscriptDocument.h"
#include "transcript/CaptionsDOM.h"

void FieldBasedFormat::configureDOM(CaptionsDOM& dom)
{
    dom.setParseOutPoints(getOutField());
    dom.setParseSpeakers(getSpeakerField());
    dom.setSpeakerDelimiter(getSpeakerDelimiter());
}

QString FieldBasedFormat::rawTime(const std::optional<TimeCode>& time) const
{
    // Without a document there is no raw form to follow, so the field stays empty as for an absent
    // time.
    if (!time || mDocument == nullptr)
        return QString();
    return mDocument->formatRawTimeCode(&*time);
}
