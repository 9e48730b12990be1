#include "DialogTestSupport.h"

#include "document/DocumentEnvironment.h"
#include "media/SystemBeep.h"
#include "transcript/TranscriptContent.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"

#include <QTextCursor>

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

std::shared_ptr<const TranscriptDOM> DocumentFieldParts::timecodeIndex() const
{
    std::unique_ptr<TranscriptParser> parser = createTranscriptParser();
    parser->frameRate = DocumentFieldTarget::document.timecodeFPS();
    return parser->parseDOM(field.text());
}

void DocumentFieldParts::updateDocument()
{
    DocumentFieldTarget::document.setTranscript(TranscriptContent::fromTextArea(field));
}

QPoint pointOfCharacter(const TranscriptField& field, qint64 character)
{
    const qint64 points = field.convertExternalIndex(character, ModeAwareTextArea::ModeCharacters);
    QTextCursor cursor(field.document());
    cursor.setPosition(int(points));
    const QRect left = field.cursorRect(cursor);
    cursor.movePosition(QTextCursor::NextCharacter);
    const QRect right = field.cursorRect(cursor);
    return QPoint((left.x() + right.x()) / 2, left.center().y());
}

void WindowTest::SetUp()
{
    preferences = std::make_unique<AppPreferences>();
    DocumentEnvironment::setPreferences(preferences.get());
    DialogResponder::install(responder);
    // The test main puts both hooks back after each test.
    SystemBeep::setBeeper([this] { ++beeps; });
}
