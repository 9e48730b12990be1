#include "formats/TranscriptImporter.h"

#include "core/IOException.h"
#include "core/NilObjectException.h"
#include "document/DocumentDialogs.h"
#include "document/TranscriptDocument.h"
#include "formats/ForeignDataFormat.h"
#include "formats/ImportTextField.h"
#include "formats/TextEncoding.h"
#include "system/FileSystem.h"
#include "timecode/TimeCodePatterns.h"
#include "timecode/TimeTextReader.h"
#include "transcript/TimecodeAdjuster.h"
#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptWindowInterface.h"

#include <QRegularExpression>

#include <cerrno>

namespace {

// The forms of time other programs write that the transcript's own reading would misread: a
// decimal fraction of the second after "." or "," ("00:00:06.500", "00:00:08,5"), frames after a
// fourth ":" ("00:00:01:12") and frames after "," ("00:00:08,12"). One digit after "." is the
// transcript's own form (frames) and is left to it. Groups: 1 an opening bracket with its
// optional source name, 2 the time. The guards keep a time from starting or ending inside a
// longer number, as the transcript's own search does.
const QRegularExpression& foreignTimeExpression()
{
    static const QRegularExpression expression(
        QStringLiteral("([[({<](?:") + TimeCodePatterns::sourceName() +
        QStringLiteral(" +)?)?-?(?<![\\d:.,])(\\d\\d?(?::\\d\\d){1,2}(?:[.,]\\d{3,}|,\\d\\d?)|"
                       "\\d\\d?:\\d\\d:\\d\\d:\\d\\d)(?![\\d:])"));
    return expression;
}

// Whether UTF-16 text without a byte-order mark is little-endian: the high bytes of Latin text
// are zero, and they come second in that order.
bool looksLittleEndian(const QByteArray& bytes)
{
    qsizetype zeroFirst = 0;
    qsizetype zeroSecond = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        zeroFirst += bytes[i] == 0 ? 1 : 0;
        zeroSecond += bytes[i + 1] == 0 ? 1 : 0;
    }
    return zeroSecond > zeroFirst;
}

// The two bytes of every pair exchanged; a last odd byte stays where it is.
QByteArray flipBytes(QByteArray bytes)
{
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// The line (from 1) of the first byte sequence that is no text in the encoding; 0 when the lines
// cannot be told apart in its bytes (UTF-16) or every line reads.
qsizetype firstUndecodableLine(const QByteArray& bytes, const TextEncoding& encoding)
{
    if (encoding.isUTF16())
        return 0;
    qsizetype line = 0;
    for (const QByteArray& each : bytes.split('\n')) {
        ++line;
        bool valid = true;
        (void)encoding.decode(each, valid);
        if (!valid)
            return line;
    }
    return 0;
}

// The line (from 1) on which the character at the position stands.
qsizetype lineOf(const QString& text, qsizetype position)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < position; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++line;
    }
    return line;
}

// Whether the bytes are UTF-32, which none of the encodings reads: by its byte-order mark, or by
// text of the first planes, whose every group of four bytes has two zero bytes at its high end.
bool looksUTF32(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) ||
        bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)))
        return true;
    if (bytes.size() < 4 || bytes.size() % 4 != 0)
        return false;
    bool little = true;
    bool big = true;
    for (qsizetype i = 0; i + 3 < bytes.size() && (little || big); i += 4) {
        little = little && bytes[i + 2] == 0 && bytes[i + 3] == 0 && (bytes[i] != 0 || bytes[i + 1] != 0);
        big = big && bytes[i] == 0 && bytes[i + 1] == 0 && (bytes[i + 2] != 0 || bytes[i + 3] != 0);
    }
    return little || big;
}

// The first character no writer of text means that decoding let through, with what to tell of it:
// a half of a UTF-16 character pair, an invisible control character of U+0080 to U+009F (what
// bytes a chosen encoding leaves undefined, or reads in another meaning, become), and a
// replacement character that a converter put in place of what it could not read.
qsizetype firstUnmeantCharacter(const QString& text, const TextEncoding& encoding, QString& what)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            what = QStringLiteral(
                "holds half of a UTF-16 character pair (a lone surrogate), which is no character.");
            return i;
        }
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F) {
            if (encoding.internetName() == u"ISO-8859-1")
                what =
                    QStringLiteral("holds invisible control characters (U+0080 to U+009F), as the quotes, "
                                   "dashes, \u20ac and \u2026 of a Windows Latin 1 file read as ISO Latin 1 "
                                   "do.");
            else if (encoding.internetName() == u"windows-1252")
                what = QStringLiteral(
                    "holds invisible control characters (U+0080 to U+009F), bytes that Windows "
                    "Latin 1 leaves undefined.");
            else
                what =
                    QStringLiteral("holds invisible control characters (U+0080 to U+009F), which text does "
                                   "not hold.");
            return i;
        }
        // A Unicode file's own replacement characters were written by its writer (its broken
        // bytes are told apart otherwise); any other encoding's come from the converter.
        if (c == QChar::ReplacementCharacter && !encoding.isUTF8() && !encoding.isUTF16()) {
            what = QStringLiteral("holds bytes that are no characters of that encoding.");
            return i;
        }
    }
    return -1;
}

QString decodeImportBytes(QByteArray bytes, const TextEncoding& chosen, bool& isError, QString& message,
                          QString& explanation)
{
    if (looksUTF32(bytes) && !bytes.startsWith("\xEF\xBB\xBF")) {
        isError = true;
        message = QStringLiteral("The import file is UTF-32 text, which cannot be imported.");
        explanation = QStringLiteral("Save it as UTF-8 or UTF-16 in the program that wrote it, and import it "
                                     "again.");
        return QString();
    }
    // A byte-order mark names the encoding the file was written in, whatever was chosen.
    const TextEncoding* encoding = &chosen;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        encoding = &TextEncoding::utf8();
    else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        encoding = &TextEncoding::byInternetName(QStringLiteral("UTF-16"));
    else if (encoding->isUTF16() && looksLittleEndian(bytes))
        bytes = flipBytes(std::move(bytes));
    bool valid = true;
    const QString text = encoding->decode(bytes, valid);
    const qsizetype nul = text.indexOf(QChar(0));
    QString unmeant;
    const qsizetype unmeantAt = valid && nul < 0 ? firstUnmeantCharacter(text, *encoding, unmeant) : -1;
    const bool halfCharacter = encoding->isUTF16() && bytes.size() % 2 != 0;
    if (valid && nul < 0 && unmeantAt < 0 && !halfCharacter)
        return text;
    isError = true;
    message = QStringLiteral("The import file is not %1 text.").arg(encoding->displayName());
    // NUL characters come first: they are what a UTF-16 file read as one byte a character shows.
    if (nul >= 0) {
        explanation =
            QStringLiteral("Line %1 holds NUL characters, as a UTF-16 file read in another encoding does.")
                .arg(lineOf(text, nul));
    } else if (halfCharacter) {
        explanation = QStringLiteral("Line %1 ends in half a character: the file's last byte has no partner.")
                          .arg(lineOf(text, text.size()));
    } else if (unmeantAt >= 0) {
        explanation = QStringLiteral("Line %1 ").arg(lineOf(text, unmeantAt)) + unmeant;
    } else {
        qsizetype line = firstUndecodableLine(bytes, *encoding);
        if (line == 0 && text.contains(QChar::ReplacementCharacter))
            line = lineOf(text, text.indexOf(QChar::ReplacementCharacter));
        explanation =
            line > 0
                ? QStringLiteral("Line %1 holds bytes that are no characters of that encoding.").arg(line)
                : QStringLiteral("It holds bytes that are no characters of that encoding.");
    }
    QStringList names;
    for (const TextEncoding& each : TextEncoding::exportEncodings())
        names.append(each.displayName());
    explanation +=
        QStringLiteral(" Choose the encoding it was written in under \"Imported Text Encoding\": ") +
        names.join(QStringLiteral(", ")) + u'.';
    return QString();
}

} // namespace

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
    mUnreadableTimes = 0;
    mFirstUnreadableTime.clear();
    mFirstUnreadableLine = 0;
    mNothingFoundMessage.clear();
    mNothingFoundExplanation.clear();
    const QString text = format->importTranscript(*this);
    if (format->isError()) {
        DocumentDialogs::displayMessage(format->getErrorMessage(), format->getErrorExplanation(),
                                        QStringLiteral("Import Error"));
        return false;
    }
    // A file that holds nothing the format reads (an empty file, a file of another kind) would
    // otherwise replace the whole transcript with nothing.
    if (text.trimmed().isEmpty()) {
        const QString left = QStringLiteral("Nothing was imported; the transcript is as it was.");
        if (mNothingFoundMessage.isEmpty())
            DocumentDialogs::displayMessage(QStringLiteral("The import file holds no text."), left,
                                            QStringLiteral("Import Error"));
        else
            DocumentDialogs::displayMessage(mNothingFoundMessage, mNothingFoundExplanation + u' ' + left,
                                            QStringLiteral("Import Error"));
        return false;
    }
    if (mField == nullptr)
        throw NilObjectException(QStringLiteral("The importer has no transcript field."));
    if (mReplaceMode == ReplaceModeEverything)
        mField->selectAll();
    mField->insert(text);
    reportUnreadableTimes();
    return true;
}

void TranscriptImporter::reportUnreadableTimes() const
{
    if (mUnreadableTimes == 0)
        return;
    const QString message =
        mUnreadableTimes == 1
            ? QStringLiteral("One time in the import file could not be read; it came in as zero.")
            : QStringLiteral("%1 times in the import file could not be read; they came in as zero.")
                  .arg(mUnreadableTimes);
    const QString explanation = QStringLiteral("The first is \u201c%1\u201d on line %2. ")
                                    .arg(mFirstUnreadableTime)
                                    .arg(mFirstUnreadableLine) +
                                TimeTextReader::describeForms();
    DocumentDialogs::displayMessage(message, explanation, QStringLiteral("Import Warning"));
}

QString TranscriptImporter::getEncodedText(bool& isError, QString& errorMessage)
{
    QString explanation;
    return getEncodedText(isError, errorMessage, explanation);
}

QString TranscriptImporter::getEncodedText(bool& isError, QString& errorMessage, QString& errorExplanation)
{
    isError = false;
    errorMessage.clear();
    errorExplanation.clear();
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
    return decodeImportBytes(bytes, *mEncoding, isError, errorMessage, errorExplanation);
}

QString TranscriptImporter::parseTimeCodes(const QString& text) const
{
    std::unique_ptr<TranscriptParser> parser = window().createTranscriptParser();
    TimecodeAdjuster adjuster(mWindow);
    adjuster.setAdjustment(TimeCode(0, 600));
    adjuster.setOutputFrameRate(mOutputFrameRate);
    parser->frameRate = mImportedFrameRate;
    parser->parseTextRuns = true;
    // The parser reads every number after the seconds as frames. Times in the forms other programs
    // write are first put into the program's own form at the imported rate, where the parser will
    // take them for timecodes: in brackets, and bare only when the document reads bare timecodes;
    // all other text stays as it is.
    QString prepared;
    qsizetype done = 0;
    QRegularExpressionMatchIterator found = foreignTimeExpression().globalMatch(text);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        if (!parser->recognizeUnbracketedTimeCodes) {
            // Then a timecode has both brackets.
            const qsizetype after = match.capturedEnd(2);
            if (match.capturedLength(1) == 0 || after >= text.size() ||
                !QStringView(u"])}>").contains(text[after]))
                continue;
        }
        QString time = match.captured(2);
        const qsizetype comma = time.indexOf(u',');
        const qsizetype dot = time.indexOf(u'.');
        if (comma < 0 && dot < 0) {
            time[time.lastIndexOf(u':')] = u'.';
        } else if (time.size() - std::max(comma, dot) - 1 == 2) {
            time[comma] = u'.';
        } else if (const std::optional<TimeCode> read =
                       TimeTextReader::readTimeCode(time, mImportedFrameRate)) {
            time = read->toString(mImportedFrameRate);
        } else {
            continue;
        }
        prepared += QStringView(text).mid(done, match.capturedStart(2) - done);
        prepared += time;
        done = match.capturedEnd(2);
    }
    prepared += QStringView(text).mid(done);
    // The parser lives only inside this call and refers to the adjuster without owning it.
    parser->setTarget(std::shared_ptr<TranscriptParserTarget>(std::shared_ptr<void>(), &adjuster));
    parser->parse(prepared);
    return adjuster.getResult();
}

std::optional<TimeCode> TranscriptImporter::parseTimeCode(const QString& text) const
{
    if (text.isEmpty())
        return std::nullopt;
    if (std::optional<TimeCode> time = TimeTextReader::readTimeField(text, mImportedFrameRate))
        return time;
    return TimeCode(0, 600);
}

std::optional<TimeCode> TranscriptImporter::parseTimeCode(const QString& text, qsizetype line)
{
    if (text.isEmpty())
        return std::nullopt;
    if (std::optional<TimeCode> time = TimeTextReader::readTimeField(text, mImportedFrameRate))
        return time;
    if (mUnreadableTimes++ == 0) {
        // A field of thousands of characters would fill the message; its start tells which it is.
        constexpr qsizetype kShown = 20;
        mFirstUnreadableTime = text.trimmed();
        if (mFirstUnreadableTime.size() > kShown)
            mFirstUnreadableTime = mFirstUnreadableTime.left(kShown) + u'\u2026';
        mFirstUnreadableLine = line;
    }
    return TimeCode(0, 600);
}

QString TranscriptImporter::formatTimeCode(const TimeCode& time) const
{
    const TranscriptWindowInterface& style = window();
    return time.toFormattedString(style.getTimeCodeFormat(), mOutputFrameRate, style.getIncludeSourceName(),
                                  style.getOmitFrames());
}

void TranscriptImporter::noteNothingFound(const QString& message, const QString& explanation)
{
    mNothingFoundMessage = message;
    mNothingFoundExplanation = explanation;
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
