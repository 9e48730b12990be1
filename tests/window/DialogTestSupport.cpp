/*
 * Builds the fixtures the window and dialog tests share: a shown field beside a document, and a
 * context whose callbacks act on that pair or record what was asked of them. A change of the
 * field's text sets off a parse that publishes a new index through the context, while the document
 * gets the field's content only when updateDocument is called. The timecode settings are read from
 * the document at each use, so a test can change them midway.
 */
#include "DialogTestSupport.h"

#include "document/DocumentEnvironment.h"
#include "media/SystemBeep.h"
#include "transcript/TranscriptContent.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"

#include <QTextCursor>
#include <QTextDocument>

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

DocumentFieldParts::DocumentFieldParts()
{
    context.document = &document;
    context.field = &field;
    context.dialogParent = &field;
    context.timecodeStyle = this;
    context.currentTime = [this] { return now; };
    context.labelTime = [this] { return std::optional<TimeCode>(now); };
    context.seek = [this](const TimeCode& time) { seeks.push_back(time); };
    context.updateDocument = [this] { document.setTranscript(TranscriptContent::fromTextArea(field)); };
    context.updateTitle = [] {};
    context.rebuildMediaPane = [this] { ++rebuilds; };
    // The connection parses only when the text changes, so a new frame rate or bracket setting
    // reaches the index with the next edit and not before.
    QObject::connect(field.document(), &QTextDocument::contentsChanged, &field, [this] {
        std::unique_ptr<TranscriptParser> parser = createTranscriptParser();
        parser->frameRate = document.timecodeFPS();
        context.domHolder->setDom(parser->parseDOM(field.text()));
    });
}

QPoint pointOfCharacter(const TranscriptField& field, qint64 character)
{
    // The text cursor counts UTF-16 units: with kGrin in front, character 1 is at cursor position
    // 2.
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
