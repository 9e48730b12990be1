#pragma once

#include "timecode/TimeCode.h"

#include <QString>

#include <optional>

// One caption record: in and out time, text and speaker. The caption model builds them from a
// transcript for the export formats; the importers fill them from imported rows.
class TimeRecord
{
public:
    // The speaker name split off the text; empty when none.
    QString speaker;
    QString text;
    // Start of the record, at the rate the transcript was read at; absent only in a record that was
    // never filled.
    std::optional<TimeCode> timeIN;
    // End of the record; absent until out points are derived.
    std::optional<TimeCode> timeOUT;

    // timeOUT - timeIN at timeOUT's base; absent when either is absent.
    std::optional<TimeCode> duration() const;

    // When the text holds the delimiter (compared without regard to letter case), the part before
    // its first occurrence becomes the speaker and the part after it the text; neither is trimmed.
    // An empty delimiter changes nothing.
    void extractSpeaker(const QString& delimiter);

    // True when the text holds nothing but spaces, tabs and line breaks.
    bool hasNoText() const;
};
