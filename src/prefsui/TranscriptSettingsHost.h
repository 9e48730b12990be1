#pragma once

#include <QtGlobal>

class TranscriptDocument;

// What the transcript settings pane needs of the window whose document it edits. The transcript
// window implements it; tests implement it over a bare document.
class TranscriptSettingsHost
{
public:
    virtual ~TranscriptSettingsHost() = default;

    virtual TranscriptDocument& getDocument() = 0;
    // The document's frame rate code.
    virtual qint64 getFPS() = 0;
    // How many timecodes the transcript holds.
    virtual qint64 timeCodeCount() = 0;
    // Re-renders every timecode found at oldRate at newRate, in one edit.
    virtual void convertExistingTimeCodes(qint64 oldRate, qint64 newRate) = 0;
};
