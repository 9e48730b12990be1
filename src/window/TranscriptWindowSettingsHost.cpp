/*
 * Passes the settings dialog's questions and its conversion of timecodes on to the window. The
 * document is returned by reference, so the window must have one.
 */
#include "window/TranscriptWindowSettingsHost.h"

#include "window/TranscriptWindow.h"

TranscriptDocument& TranscriptWindowSettingsHost::getDocument()
{
    return *mWindow.getDocument();
}

qint64 TranscriptWindowSettingsHost::getFPS()
{
    return mWindow.getFPS();
}

qint64 TranscriptWindowSettingsHost::timeCodeCount()
{
    return mWindow.timeCodeCount();
}

void TranscriptWindowSettingsHost::convertExistingTimeCodes(qint64 oldRate, qint64 newRate)
{
    mWindow.convertExistingTimeCodes(oldRate, newRate);
}
