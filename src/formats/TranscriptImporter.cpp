#include "formats/TranscriptImporter.h"

#include "core/IOException.h"
#include "core/NilObjectException.h"
#include "core/TextUtilities.h"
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
#include <functional>

namespace {

// Every time in a text that the transcript's own search may take for a timecode, in the forms of
// this program and of other programs: a decimal fraction of the second after "." or ","
// ("00:00:06.500", "00:00:06.5", "00:00:08,5"), frames after a fourth ":" ("00:00:01:12"), after
// "," or ";", two digits after "." (frames or hundredths). Groups: 1 an opening bracket with its
// optional source name, 2 the time. The guards keep a time from starting or ending inside a
// longer number, as the transcript's own search does.
const QRegularExpression& textTimeExpression()
{
    static const QRegularExpression expression(
        QStringLiteral("([[({<](?:") + TimeCodePatterns::sourceName() +
        QStringLiteral(" +)?)?-?(?<![\\d:.,])(\\d\\d?(?::\\d\\d){1,3}(?:[.,;]\\d+)?)(?![\\d:])"));
    return expression;
}

// Whether the transcript's own reading takes the time text as its writer meant it: two or three
// numbers joined by ":", and frames after ";" or two digits after "." read as frames. Any other
// form is written again in that form first.
bool readAsWritten(QStringView time, TimeTextReader::TwoDigits twoDigits)
{
    if (time.count(u':') > 2 || time.contains(u','))
        return false;
    const qsizetype dot = time.indexOf(u'.');
    if (dot < 0)
        return true;
    return time.size() - dot - 1 == 2 && twoDigits == TimeTextReader::TwoDigits::Frames;
}

// Whether the text may hold a time that the transcript's own reading would not read as its writer
// meant, or whose frames need telling: a number after "," or after "." that is not two digits
// long, two digits that cannot be a frame number at the rate, frames beyond the rate after ";",
// or four numbers joined by ":". A transcript in the program's own forms holds none, and is told
// by one pass over its characters.
bool mayHoldOtherForms(QStringView text, qint64 rate)
{
    const qint64 framesPerSecond = TimeCode::fpsMaxFrame(rate);
    const auto digit = [&](qsizetype at) {
        return at >= 0 && at < text.size() && text[at] >= u'0' && text[at] <= u'9';
    };
    qsizetype colonGroups = 0;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u':') {
            // Runs of ":dd" count up to the fourth number of a time.
            colonGroups = digit(i + 1) && digit(i + 2) && !digit(i + 3) ? colonGroups + 1 : 0;
            if (colonGroups >= 3)
                return true;
            continue;
        }
        if (c != u'.' && c != u',' && c != u';')
            continue;
        const bool afterGroup = colonGroups > 0 && i >= 3 && text[i - 3] == u':';
        colonGroups = 0;
        if (!afterGroup || !digit(i + 1))
            continue;
        qsizetype end = i + 1;
        qint64 value = 0;
        while (digit(end) && end - i <= 3)
            value = value * 10 + (text[end++].unicode() - '0');
        const qsizetype digits = end - i - 1;
        if (c == u',' || (c == u'.' && digits != 2) || value >= framesPerSecond)
            return true;
    }
    return false;
}

// The line (from 1) on which the character at the position stands, counted on from a known line
// at an earlier position.
qsizetype lineAfter(QStringView text, qsizetype from, qsizetype line, qsizetype position)
{
    for (qsizetype i = from; i < position; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++line;
    }
    return line;
}

// A time of the imported text that was put into the program's own form for the parser to find:
// where its text stands in the prepared text, and the time it names, finer than a frame.
struct PreparedTime
{
    qsizetype start = 0;
    qsizetype end = 0;
    TimeCode time;
};

// The parse of an imported text: every stretch and timecode goes on to the adjuster that writes
// the result. A time that was put into the program's own form goes on as the time its writer
// named, not as the frame its new form names, so that it is rounded once, to the document's
// rate. Each negative timecode is told to the importer with its line.
class ImportedTimeCodes : public TranscriptParserTarget
{
public:
    ImportedTimeCodes(TimecodeAdjuster& adjuster, std::vector<PreparedTime> prepared,
                      std::vector<std::pair<qsizetype, qsizetype>> matches,
                      std::function<void(const TimeCode&, qsizetype)> onNegative)
        : mAdjuster(adjuster), mPrepared(std::move(prepared)), mMatches(std::move(matches)),
          mOnNegative(std::move(onNegative))
    {
    }
    void tpEnd() override { mAdjuster.tpEnd(); }
    void tpStart(const TranscriptParser& parser) override { mAdjuster.tpStart(parser); }
    void tpTextRun(const QString& text) override
    {
        mLine = lineAfter(text, 0, mLine, text.size());
        mPosition += text.size();
        mAdjuster.tpTextRun(text);
    }
    void tpTimeCode(TimeCode time) override
    {
        // The parser's timecodes are the matches of its own search, in order; a position that
        // does not agree with them leaves every later time as the parser read it.
        if (mPosition >= 0 && mMatch < mMatches.size() && mMatches[mMatch].first == mPosition) {
            const auto [start, end] = mMatches[mMatch++];
            mPosition = end;
            while (mNext < mPrepared.size() && mPrepared[mNext].end <= start)
                ++mNext;
            if (mNext < mPrepared.size() && mPrepared[mNext].start >= start && mPrepared[mNext].end <= end) {
                TimeCode exact = mPrepared[mNext++].time;
                if ((time.units() < 0) != (exact.units() < 0))
                    exact.toggleNegative();
                exact.setSource(time.getSource());
                time = exact;
            }
        } else {
            mPosition = -1;
        }
        if (time.units() < 0)
            mOnNegative(time, mLine);
        mAdjuster.tpTimeCode(std::move(time));
    }

private:
    TimecodeAdjuster& mAdjuster;
    std::vector<PreparedTime> mPrepared;
    std::vector<std::pair<qsizetype, qsizetype>> mMatches;
    std::function<void(const TimeCode&, qsizetype)> mOnNegative;
    size_t mMatch = 0;
    size_t mNext = 0;
    // Where the parse stands in the prepared text; -1 once it is no longer known.
    qsizetype mPosition = 0;
    qsizetype mLine = 1;
};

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
    const QChar* const chars = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // Most characters of most files are ASCII, which is always meant: they are passed over
        // eight at a time.
        while (i + 8 <= size && ((chars[i].unicode() | chars[i + 1].unicode() | chars[i + 2].unicode() |
                                  chars[i + 3].unicode() | chars[i + 4].unicode() | chars[i + 5].unicode() |
                                  chars[i + 6].unicode() | chars[i + 7].unicode()) < 0x80))
            i += 8;
        if (i >= size)
            break;
        if (chars[i].unicode() < 0x80)
            continue;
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
    clearNotes();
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
    reportImportWarnings();
    return true;
}

void TranscriptImporter::clearNotes()
{
    mDoubts.fill(DoubtCount());
    mTwoDigits = TimeTextReader::TwoDigits::Frames;
    mHundredths = DoubtCount();
    mMissingColumns.clear();
    mNothingFoundMessage.clear();
    mNothingFoundExplanation.clear();
}

void TranscriptImporter::noteDoubt(Doubt doubt, QStringView text, qsizetype line)
{
    DoubtCount& noted = mDoubts[doubt];
    if (noted.count++ > 0)
        return;
    // A field of thousands of characters would fill the message; its start tells which it is.
    constexpr qsizetype kShown = 20;
    noted.first = text.trimmed().toString();
    if (noted.first.size() > kShown)
        noted.first = noted.first.left(kShown) + u'\u2026';
    noted.line = line;
}

void TranscriptImporter::reportImportWarnings() const
{
    const auto counted = [](qsizetype count, const QString& one, const QString& many) {
        return count == 1 ? one : many.arg(count);
    };
    const auto rateText = [this] {
        return QStringLiteral("frames 0 to %1").arg(TimeCode::fpsMaxFrame(mImportedFrameRate) - 1);
    };
    QStringList messages;
    QStringList firsts;
    const auto quoted = [](const QString& text) -> QString { return u'\u201c' + text + u'\u201d'; };
    // Each kind with its first; the label names the kind where several are told.
    QList<std::pair<QString, QString>> notedFirsts;
    const DoubtCount& unreadable = mDoubts[UnreadableTime];
    if (unreadable.count > 0) {
        messages.append(
            counted(unreadable.count,
                    QStringLiteral("One time in the import file could not be read; it came in as zero."),
                    QStringLiteral("%1 times in the import file could not be read; they came in as zero.")));
        notedFirsts.append(
            {QStringLiteral("time not read"),
             QStringLiteral("%1 on line %2").arg(quoted(unreadable.first)).arg(unreadable.line)});
    }
    const DoubtCount& negative = mDoubts[NegativeTime];
    if (negative.count > 0) {
        messages.append(
            counted(negative.count, QStringLiteral("One time in the import file is negative; it came in so."),
                    QStringLiteral("%1 times in the import file are negative; they came in so.")));
        notedFirsts.append({QStringLiteral("negative time"),
                            QStringLiteral("%1 on line %2").arg(quoted(negative.first)).arg(negative.line)});
    }
    const DoubtCount& backwards = mDoubts[EndBeforeBeginning];
    if (backwards.count > 0) {
        messages.append(
            counted(backwards.count,
                    QStringLiteral("One record of the import file ends before it begins; it came in so."),
                    QStringLiteral("%1 records of the import file end before they begin; they came in so.")));
        notedFirsts.append({QStringLiteral("record that ends before it begins"),
                            QStringLiteral("on line %1, %2").arg(backwards.line).arg(backwards.first)});
    }
    const DoubtCount& carried = mDoubts[CarriedFrames];
    if (carried.count > 0) {
        messages.append(
            counted(carried.count,
                    QStringLiteral("One time in the import file counts more frames than a second "
                                   "holds at the imported frame rate (%2); they were carried into "
                                   "the next second.")
                        .arg(rateText()),
                    QStringLiteral("%1 times in the import file count more frames than a second "
                                   "holds at the imported frame rate (%2); they were carried into "
                                   "the next second.")
                        .arg(QStringLiteral("%1"), rateText())));
        notedFirsts.append({QStringLiteral("time with too many frames"),
                            QStringLiteral("%1 on line %2").arg(quoted(carried.first)).arg(carried.line)});
    }
    if (mTwoDigits == TimeTextReader::TwoDigits::Hundredths) {
        messages.append(QStringLiteral("Two digits after the seconds were read as hundredths of a second "
                                       "throughout the import file, as some of them cannot be frame "
                                       "numbers at the imported frame rate (%1).")
                            .arg(rateText()));
        notedFirsts.append(
            {QStringLiteral("time that is no frame number"),
             QStringLiteral("%1 on line %2").arg(quoted(mHundredths.first)).arg(mHundredths.line)});
    }
    const DoubtCount& extra = mDoubts[ExtraCells];
    if (extra.count > 0) {
        messages.append(
            counted(extra.count,
                    QStringLiteral("One row of the import file holds more cells than its columns; "
                                   "the further cells came in with its text."),
                    QStringLiteral("%1 rows of the import file hold more cells than its columns; "
                                   "the further cells came in with their text.")));
        notedFirsts.append({QStringLiteral("row with more cells"),
                            QStringLiteral("on line %1, from %2").arg(extra.line).arg(quoted(extra.first))});
    }
    messages.append(mMissingColumns);
    if (messages.isEmpty())
        return;
    for (const auto& [label, where] : notedFirsts) {
        firsts.append(notedFirsts.size() == 1 ? QStringLiteral("The first is %1.").arg(where)
                                              : QStringLiteral("The first %1 is %2.").arg(label, where));
    }
    firsts.append(TimeTextReader::describeForms());
    DocumentDialogs::displayMessage(messages.join(u' '), firsts.join(u' '), QStringLiteral("Import Warning"));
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

QString TranscriptImporter::parseTimeCodes(const QString& text)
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
    struct Found
    {
        qsizetype start;
        qsizetype end;
        qsizetype line;
    };
    std::vector<Found> times;
    std::vector<TimeField> fields;
    qsizetype line = 1;
    qsizetype counted = 0;
    QRegularExpressionMatchIterator found;
    if (mayHoldOtherForms(text, mImportedFrameRate))
        found = textTimeExpression().globalMatch(text);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        if (!parser->recognizeUnbracketedTimeCodes) {
            // Then a timecode has both brackets.
            const qsizetype after = match.capturedEnd(2);
            if (match.capturedLength(1) == 0 || after >= text.size() ||
                !QStringView(u"])}>").contains(text[after]))
                continue;
        }
        line = lineAfter(text, counted, line, match.capturedStart(2));
        counted = match.capturedStart(2);
        times.push_back({match.capturedStart(2), match.capturedEnd(2), line});
        fields.push_back({QStringView(text).mid(match.capturedStart(2), match.capturedLength(2)), line});
    }
    chooseTwoDigitReading(fields);
    QString prepared;
    std::vector<PreparedTime> exact;
    qsizetype done = 0;
    for (const Found& time : times) {
        const QStringView written = QStringView(text).mid(time.start, time.end - time.start);
        if (TimeTextReader::framesBeyondRate(written, mImportedFrameRate, mTwoDigits))
            noteDoubt(CarriedFrames, written, time.line);
        if (readAsWritten(written, mTwoDigits))
            continue;
        const std::optional<TimeCode> read =
            TimeTextReader::readTimeField(written, mImportedFrameRate, mTwoDigits);
        if (!read)
            continue;
        prepared += QStringView(text).mid(done, time.start - done);
        const qsizetype start = prepared.size();
        prepared += read->toString(mImportedFrameRate);
        exact.push_back({start, prepared.size(), *read});
        done = time.end;
    }
    prepared += QStringView(text).mid(done);
    // Where the parser will find its timecodes, to hand it the exact times of those put into the
    // program's own form.
    std::vector<std::pair<qsizetype, qsizetype>> matches;
    if (!exact.empty()) {
        const QString searchable = TextUtilities::withUnpairedSurrogatesReplaced(prepared);
        QRegularExpressionMatchIterator each = parser->getSearchPattern().globalMatch(searchable);
        while (each.hasNext()) {
            const QRegularExpressionMatch match = each.next();
            matches.emplace_back(match.capturedStart(), match.capturedEnd());
        }
    }
    ImportedTimeCodes target(adjuster, std::move(exact), std::move(matches),
                             [this](const TimeCode& time, qsizetype at) {
                                 noteDoubt(NegativeTime, time.toString(mImportedFrameRate, true), at);
                             });
    // The parser lives only inside this call and refers to its target without owning it.
    parser->setTarget(std::shared_ptr<TranscriptParserTarget>(std::shared_ptr<void>(), &target));
    parser->parse(prepared);
    return adjuster.getResult();
}

void TranscriptImporter::chooseTwoDigitReading(const std::vector<TimeField>& fields)
{
    mTwoDigits = TimeTextReader::TwoDigits::Frames;
    for (const TimeField& field : fields) {
        if (TimeTextReader::twoDigitsAreNoFrame(field.text, mImportedFrameRate)) {
            mTwoDigits = TimeTextReader::TwoDigits::Hundredths;
            mHundredths.first = field.text.trimmed().left(20).toString();
            mHundredths.line = field.line;
            return;
        }
    }
}

std::optional<TimeCode> TranscriptImporter::parseTimeCode(const QString& text) const
{
    if (text.isEmpty())
        return std::nullopt;
    if (std::optional<TimeCode> time = TimeTextReader::readTimeField(text, mImportedFrameRate, mTwoDigits))
        return time;
    return TimeCode(0, 600);
}

std::optional<TimeCode> TranscriptImporter::parseTimeCode(QStringView text, qsizetype line)
{
    if (text.isEmpty())
        return std::nullopt;
    bool carried = false;
    std::optional<TimeCode> time =
        TimeTextReader::readTimeField(text, mImportedFrameRate, mTwoDigits, &carried);
    if (!time) {
        noteDoubt(UnreadableTime, text, line);
        return TimeCode(0, 600);
    }
    if (time->units() < 0)
        noteDoubt(NegativeTime, text, line);
    if (carried)
        noteDoubt(CarriedFrames, text, line);
    return time;
}

void TranscriptImporter::checkRecordTimes(const TimeRecord& record, qsizetype line)
{
    if (!record.timeIN || !record.timeOUT || record.timeOUT->compare(*record.timeIN) >= 0)
        return;
    const QString from = record.timeIN->toString(mImportedFrameRate);
    const QString to = record.timeOUT->toString(mImportedFrameRate);
    noteDoubt(EndBeforeBeginning, QString(), line);
    if (mDoubts[EndBeforeBeginning].count == 1)
        mDoubts[EndBeforeBeginning].first = QStringLiteral("from %1 to %2").arg(from, to);
}

void TranscriptImporter::noteExtraCells(QStringView firstExtraCell, qsizetype line)
{
    noteDoubt(ExtraCells, firstExtraCell, line);
}

void TranscriptImporter::noteMissingColumns(const QString& sentence)
{
    if (!mMissingColumns.contains(sentence))
        mMissingColumns.append(sentence);
}

TranscriptImporter::TimeStyle TranscriptImporter::timeStyle() const
{
    const TranscriptWindowInterface& style = window();
    TimeStyle result;
    const QString wrapper = style.getTimeCodeFormat();
    const qsizetype place = wrapper.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
    result.wrapped = place >= 0;
    result.before = result.wrapped ? wrapper.left(place) : wrapper;
    result.after = result.wrapped ? wrapper.mid(place + 1) : QString();
    result.includeSource = style.getIncludeSourceName();
    result.omitFrames = style.getOmitFrames();
    result.rate = mOutputFrameRate;
    result.wholeFrames =
        !TimeCode::isDropFrameRate(mOutputFrameRate) && TimeCode::fpsFrameSize(mOutputFrameRate) == 1;
    result.frameBase = TimeCode::fpsFrameBase(mOutputFrameRate);
    result.framesPerSecond = TimeCode::fpsMaxFrame(mOutputFrameRate);
    // A sign, hours of up to 19 digits, four separators, two-digit fields, three-digit frames and
    // the blank after a source name.
    result.room = result.before.size() + result.after.size() + 40;
    return result;
}

namespace {

// The number with at least the digits, zeros in front, written backwards from the end of the
// buffer; the first character written.
char16_t* writePadded(char16_t* end, quint64 value, int digits)
{
    char16_t* at = end;
    do {
        *--at = char16_t(u'0' + value % 10);
        value /= 10;
        --digits;
    } while (value > 0);
    while (digits-- > 0)
        *--at = u'0';
    return at;
}

QChar* put(QChar* out, QStringView text)
{
    std::copy(text.begin(), text.end(), out);
    return out + text.size();
}

} // namespace

// Writes what TimeCode::toFormattedString writes, without its pieces of text: an import writes
// two times a record, and hundreds of thousands of records.
QChar* TranscriptImporter::writeTimeCode(QChar* out, const TimeCode& time, const TimeStyle& style) const
{
    out = put(out, style.before);
    if (!style.wrapped)
        return out;
    // A time on the rate's own frame grid, as every time read at that rate is, is a whole number
    // of frames, which every rounding leaves as it is.
    TimeCodeFields fields;
    if (style.wholeFrames && time.base() == style.frameBase) {
        const quint64 frames = time.units() < 0 ? 0 - quint64(time.units()) : quint64(time.units());
        const quint64 seconds = frames / quint64(style.framesPerSecond);
        fields.frames = qint64(frames % quint64(style.framesPerSecond));
        fields.seconds = qint64(seconds % 60);
        fields.minutes = qint64(seconds / 60 % 60);
        fields.hours = qint64(seconds / 3600);
        fields.negative = time.units() < 0;
    } else {
        fields = time.getFields(style.rate);
    }
    if (style.includeSource && !time.getSource().isEmpty()) {
        out = put(out, time.getSource());
        *out++ = u' ';
    }
    // "-hh:mm:ss.ff", written from the end; the hours may have any number of digits.
    char16_t buffer[40];
    char16_t* const end = buffer + std::size(buffer);
    char16_t* at = end;
    if (!style.omitFrames) {
        at = writePadded(at, quint64(fields.frames), style.rate == TimeCode::kRateMilliseconds ? 3 : 2);
        *--at = TimeCode::isDropFrameRate(style.rate) ? u';' : u'.';
    }
    at = writePadded(at, quint64(fields.seconds), 2);
    *--at = u':';
    at = writePadded(at, quint64(fields.minutes), 2);
    *--at = u':';
    at = writePadded(at, quint64(fields.hours), 2);
    if (fields.negative)
        *--at = u'-';
    out = put(out, QStringView(at, end - at));
    return put(out, style.after);
}

QString TranscriptImporter::formatTimeCode(const TimeCode& time) const
{
    const TimeStyle style = timeStyle();
    QString text(style.room + time.getSource().size(), Qt::Uninitialized);
    text.truncate(writeTimeCode(text.data(), time, style) - text.constData());
    return text;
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
    const TimeStyle style = timeStyle();
    // The text is written into room made once for all records, then cut to what they took.
    qsizetype size = 0;
    for (const TimeRecord& record : records) {
        size += record.speaker.size() + mSpeakerDelimiter.size() + record.text.size() +
                2 * (separator.size() + lineEnding.size());
        if (record.timeIN)
            size += style.room + record.timeIN->getSource().size();
        if (record.timeOUT)
            size += style.room + record.timeOUT->getSource().size();
    }
    QString result(size, Qt::Uninitialized);
    QChar* out = result.data();
    for (const TimeRecord& record : records) {
        if (record.timeIN) {
            out = writeTimeCode(out, *record.timeIN, style);
            out = put(out, separator);
        }
        if (!record.speaker.isEmpty()) {
            out = put(out, record.speaker);
            out = put(out, mSpeakerDelimiter);
        }
        out = put(out, record.text);
        if (record.timeOUT) {
            out = put(out, separator);
            out = writeTimeCode(out, *record.timeOUT, style);
        }
        out = put(out, lineEnding);
        out = put(out, lineEnding);
    }
    result.truncate(out - result.constData());
    return result;
}
