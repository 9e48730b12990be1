#include "formats/TranscriptImporter.h"

#include "core/IOException.h"
#include "core/NilObjectException.h"
#include "document/DocumentDialogs.h"
#include "document/TranscriptDocument.h"
#include "formats/ForeignDataFormat.h"
#include "formats/ImportTextField.h"
#include "formats/TextEncoding.h"
#include "system/FileSystem.h"
#include "transcript/TimecodeAdjuster.h"
#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptWindowInterface.h"

#include <cerrno>

const TranscriptWindowInterface& TranscriptImporter::window() const
{
    if (mWindow == nullptr)
        throw NilObjectException(QStringLiteral("The importer has no window."));
    return *mWindow;
}

std::shared_ptr<ForeignDataFormat> TranscriptImporter::retrieveDataFormat(const QString& id) const
{
    if (mDocument != nullptr) {
        if (auto kept = std::dynamic_pointer_cast<ForeignDataFormat>(mDocument->getDataFormat(id)))
            return kept;
    }
    return ForeignDataFormat::create(id);
}

bool TranscriptImporter::doImport()
{
    if (mDocument == nullptr)
        throw NilObjectException(QStringLiteral("The importer has no document."));
    mOutputFrameRate = mDocument->timecodeFPS();
    const std::shared_ptr<ForeignDataFormat> format = retrieveDataFormat(mFormatID);
    if (!format) {
        DocumentDialogs::displayMessage(QStringLiteral("There is no import format \"%1\".").arg(mFormatID),
                                        QString(), QStringLiteral("Import Error"));
        return false;
    }
    format->clearError();
    const QString text = format->importTranscript(*this);
    if (format->isError()) {
        DocumentDialogs::displayMessage(format->getErrorMessage(), format->getErrorExplanation(),
                                        QStringLiteral("Import Error"));
        return false;
    }
    if (mField == nullptr)
        throw NilObjectException(QStringLiteral("The importer has no transcript field."));
    if (mReplaceMode == ReplaceModeEverything)
        mField->selectAll();
    mField->insert(text);
    return true;
}

QString TranscriptImporter::getEncodedText(bool& isError, QString& errorMessage)
{
    isError = false;
    errorMessage.clear();
    if (mEncoding == nullptr)
        mEncoding = &TextEncoding::utf8();
    if (!mFile || !mFile->exists()) {
        isError = true;
        errorMessage = QStringLiteral("The import file does not exist.");
        return QString();
    }
    // The one guarded read of outside files: only a regular file of a real file system, opened
    // without blocking (a FIFO, a device or a /proc file named as an import would otherwise stop
    // the program or be read without end), and refused by its size before it is read.
    QByteArray bytes;
    int error = 0;
    try {
        bytes = FileUtilities::readFileBytes(mFile->filePath(), MaximumFileSize);
    } catch (const IOException& failure) {
        error = failure.errorNumber();
        if (error == 0)
            error = EIO;
    }
    if (error == FileSystem::TooLarge) {
        isError = true;
        errorMessage = QStringLiteral("The import file is larger than 64 MB, too large to import.");
        return QString();
    }
    if (error == FileSystem::NotRegularFile || error == FileSystem::OnPseudoFileSystem) {
        isError = true;
        errorMessage = QStringLiteral("The import file could not be opened: ") +
                       FileSystem::errorText(error) + QLatin1Char('.');
        return QString();
    }
    if (error) {
        isError = true;
        errorMessage =
            QStringLiteral("The import file could not be opened. It may be open in another application.");
        return QString();
    }
    return mEncoding->decode(bytes);
}

QString TranscriptImporter::parseTimeCodes(const QString& text) const
{
    std::unique_ptr<TranscriptParser> parser = window().createTranscriptParser();
    TimecodeAdjuster adjuster(mWindow);
    adjuster.setAdjustment(TimeCode(0, 600));
    adjuster.setOutputFrameRate(mOutputFrameRate);
    parser->frameRate = mImportedFrameRate;
    parser->parseTextRuns = true;
    // The parser lives only inside this call and refers to the adjuster without owning it.
    parser->setTarget(std::shared_ptr<TranscriptParserTarget>(std::shared_ptr<void>(), &adjuster));
    parser->parse(text);
    return adjuster.getResult();
}

std::optional<TimeCode> TranscriptImporter::parseTimeCode(const QString& text) const
{
    if (text.isEmpty())
        return std::nullopt;
    TimeCode time;
    time.setTime(text, mImportedFrameRate);
    return time;
}

QString TranscriptImporter::formatTimeCode(const TimeCode& time) const
{
    const TranscriptWindowInterface& style = window();
    return time.toFormattedString(style.getTimeCodeFormat(), mOutputFrameRate, style.getIncludeSourceName(),
                                  style.getOmitFrames());
}

QString TranscriptImporter::exportArrayToString(const std::vector<TimeRecord>& records) const
{
    const QString lineEnding = QStringLiteral("\n");
    const QString separator = fTimeCodesOnSeparateLines ? lineEnding : QStringLiteral(" ");
    QString result;
    for (const TimeRecord& record : records) {
        if (record.timeIN)
            result += formatTimeCode(*record.timeIN) + separator;
        if (!record.speaker.isEmpty())
            result += record.speaker + mSpeakerDelimiter;
        result += record.text;
        if (record.timeOUT)
            result += separator + formatTimeCode(*record.timeOUT);
        result += lineEnding + lineEnding;
    }
    return result;
}
