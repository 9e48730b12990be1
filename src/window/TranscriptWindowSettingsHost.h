/*
 * Lets the settings dialog work on one transcript window through a narrow interface. It keeps only
 * a reference to the window, which must outlive it.
 */
#pragma once

#include "prefsui/TranscriptSettingsHost.h"

class TranscriptWindow;

// What the transcript settings dialog edits through the window.
class TranscriptWindowSettingsHost : public TranscriptSettingsHost
{
public:
    explicit TranscriptWindowSettingsHost(TranscriptWindow& window) : mWindow(window) {}
    TranscriptDocument& getDocument() override;
    qint64 getFPS() override;
    qint64 timeCodeCount() override;
    void convertExistingTimeCodes(qint64 oldRate, qint64 newRate) override;

private:
    TranscriptWindow& mWindow;
};
