#include "colouring/TranscriptSyntaxManager.h"

#include "colouring/SyntaxField.h"
#include "colouring/TranscriptSyntaxHost.h"
#include "core/Logger.h"
#include "document/TranscriptDocument.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "settings/MyColors.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptDOMHolder.h"
#include "transcript/TranscriptParser.h"

TranscriptSyntaxManager::TranscriptSyntaxManager(SyntaxField& field, TranscriptSyntaxHost& window)
    : SyntaxManager(field), mWindow(window)
{
    threadType = PreemptiveThread;
}

TranscriptSyntaxManager::~TranscriptSyntaxManager()
{
    // The worker runs this class's hooks: it must have returned before the members go.
    stopWorker();
}

void TranscriptSyntaxManager::parseFieldPrep()
{
    const TranscriptDocument& document = mWindow.getDocument();
    const AppPreferences& preferences = InstalledPreferences::get();
    mSnapshot.allowUnbracketed = document.timecodeAllowUnbracketed();
    mSnapshot.frameRate = document.timecodeFPS();
    mSnapshot.timecodeColor = preferences.timecodeColor();
    mSnapshot.timecodeColoring = preferences.timecodeColoring();
    mSnapshot.holder = mWindow.domHolder();
}

void TranscriptSyntaxManager::parseLinesArray()
{
    TranscriptParser parser;
    parser.recognizeUnbracketedTimeCodes = mSnapshot.allowUnbracketed;
    parser.frameRate = mSnapshot.frameRate;
    parser.parseTextRuns = true;
    std::shared_ptr<const TranscriptDOM> dom = parser.parseDOM(mLines, mLineDelimiter);
    if (mSnapshot.holder != nullptr)
        mSnapshot.holder->setDom(dom);
    mDom = std::move(dom);
    mNextSpanIndex = 0;
    mTimecodeColor = mSnapshot.timecodeColor;
    mTimecodeColoring = mSnapshot.timecodeColoring;
}

void TranscriptSyntaxManager::parseLine(LineRecord& record)
{
    if (mDom != nullptr) {
        const TranscriptTimeSpanList& spans = mDom->spans();
        while (mNextSpanIndex < static_cast<qint64>(spans.size())) {
            const TranscriptTimeSpan& span = *spans[static_cast<size_t>(mNextSpanIndex)];
            const qint64 position = span.offsetChars();
            if (position < record.offsetChars) {
                ++mNextSpanIndex;
                continue;
            }
            if (position > record.offsetChars + record.lengthChars)
                break;
            SyntaxRun run(record.offsetPoints +
                              record.contents.characterToCodepoint(position - record.offsetChars),
                          span.getTimeLengthPoints(), mTimecodeColor);
            run.enabled = mTimecodeColoring;
            record.addRun(run);
            ++mNextSpanIndex;
        }
    }
    record.parsed = true;
}

void TranscriptSyntaxManager::updateRunStyles()
{
    const AppPreferences& preferences = InstalledPreferences::get();
    mTimecodeColor = preferences.timecodeColor();
    mTimecodeColoring = preferences.timecodeColoring();
    for (LineRecord& record : mLineRecords) {
        for (SyntaxRun& run : record.runs) {
            run.runColor = mTimecodeColor;
            run.enabled = mTimecodeColoring;
        }
    }
}

void TranscriptSyntaxManager::resetTextStyles()
{
    // The text's font, size and weight are the field's own; colours lie over it, so resetting the
    // whole text is giving its plain colour. The lines' own colours go as each is painted again,
    // which every line is after a reset.
    getCachedFieldLength();
    mField.setPlainTextColour(MyColors::transcriptText().color());
}

void TranscriptSyntaxManager::updateEnd()
{
    if (mField.selectionLength() == 0)
        mField.setPlainTextColour(MyColors::transcriptText().color());
}

void TranscriptSyntaxManager::logMessage(const QString& message)
{
    Logger::debug(QStringLiteral("syntax"), message);
}
