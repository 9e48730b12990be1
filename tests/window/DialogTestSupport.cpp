#include "DialogTestSupport.h"

#include "document/DocumentEnvironment.h"
#include "media/SystemBeep.h"
#include "transcript/TranscriptParser.h"

DocumentFieldTarget::DocumentFieldTarget()
{
    field.resize(500, 300);
    field.show();
}

std::unique_ptr<TranscriptParser> DocumentFieldTarget::createTranscriptParser() const
{
    return makeTranscriptParser(document.timecodeAllowUnbracketed());
}

TimeCodeFormatter DocumentFieldTarget::formatter() const
{
    TimeCodeFormatter made(document.timecodeFPS(), document.timecodeOmitFrames());
    made.defaultTemplate(document.timecodeIncludeSource());
    made.setWrapper(document.timecodeFormat());
    return made;
}

void WindowTest::SetUp()
{
    preferences = std::make_unique<AppPreferences>();
    DocumentEnvironment::setPreferences(preferences.get());
    DialogResponder::install(responder);
    // The test main puts both hooks back after each test.
    SystemBeep::setBeeper([this] { ++beeps; });
}
