/*
 * Turns an export's finished text into a file: saveAs rewrites the line endings, encodes the
 * result, puts the byte-order mark in front and hands it all to SafeFileSwapper in one call.
 * Encoding and line ending are held as option strings, so an absent or empty one is resolved when
 * it is read, not when it is set. The two refuse methods test the caption model itself and need no
 * text. A failed save or test is recorded with setError and answered with false.
 */
#include "formats/BaseTextFormat.h"

#include "core/IOException.h"
#include "core/SafeFileSwapper.h"
#include "formats/CaptionText.h"
#include "transcript/CaptionsDOM.h"

namespace {

const QString kEncodingKey = QStringLiteral("encoding");
const QString kLineEndingsKey = QStringLiteral("line_endings");

// Names a character for an error message; position must lie inside the text. A letter such as é
// comes out quoted and followed by (U+00E9), a tab as U+0009 alone, because a control character or
// half a surrogate pair has no form to show.
QString describeCharacter(const QString& text, qsizetype position)
{
    const QChar first = text.at(position);
    const bool paired =
        first.isHighSurrogate() && position + 1 < text.size() && text.at(position + 1).isLowSurrogate();
    // A surrogate pair counts as one character: D83D followed by DE00 gives 1F600, where the first
    // half alone would name nothing the user could find.
    const char32_t code = paired ? QChar::surrogateToUcs4(first, text.at(position + 1)) : first.unicode();
    const QString hex =
        QStringLiteral("U+%1").arg(static_cast<qulonglong>(code), 4, 16, QLatin1Char('0')).toUpper();
    const bool lone = code >= 0xD800 && code <= 0xDFFF;
    if (lone || code < 0x20)
        return hex;
    return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&code, 1), hex);
}

} // namespace

const TextEncoding& BaseTextFormat::getEncoding() const
{
    return getEncodingByInternetName(getOption(kEncodingKey, TextEncoding::utf8().internetName()));
}

void BaseTextFormat::setEncoding(const TextEncoding& encoding)
{
    setOption(kEncodingKey, encoding.internetName());
}

QString BaseTextFormat::getLineEnding() const
{
    const QString stored = getOption(kLineEndingsKey);
    return stored.isEmpty() ? platformLineEnding() : stored;
}

void BaseTextFormat::setLineEnding(const QString& lineEnding)
{
    setOption(kLineEndingsKey, lineEnding);
}

const TextEncoding& BaseTextFormat::getEncodingByInternetName(const QString& name)
{
    return TextEncoding::byInternetName(name);
}

QString BaseTextFormat::getEncodingDisplayName(const TextEncoding& encoding)
{
    for (const TextEncoding& listed : TextEncoding::exportEncodings()) {
        if (listed == encoding)
            return listed.displayName();
    }
    return encoding.internetName();
}

// Copies whole runs between breaks instead of single characters. In "a\r\nb\rc" the run "a" ends
// at index 1, the line feed at 2 is skipped, "b" starts at 3 and "c" at 5, which gives three
// lines.
QString BaseTextFormat::convertLineEndings(const QString& text, const QString& lineEnding)
{
    QString result;
    // Leaves a sixteenth to spare, 100 characters for a text of 1600, for breaks that grow from
    // one character to two; more growth than that only costs a reallocation.
    result.reserve(text.size() + text.size() / 16);
    const qsizetype size = text.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        result.append(QStringView(text).mid(runStart, i - runStart));
        result.append(lineEnding);
        // Without this skip a CR LF would count as two breaks and add a blank line.
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        runStart = i + 1;
    }
    result.append(QStringView(text).mid(runStart));
    return result;
}

bool BaseTextFormat::saveAs(const QString& text, const FileUtilities::OptionalItem& file)
{
    if (!file) {
        setError(QStringLiteral("No export file was chosen."), QString());
        return false;
    }
    const TextEncoding& encoding = getEncoding();
    // Converted before encoding, so bad is a position in converted and the message has to look the
    // character up there, not in text.
    const QString converted = convertLineEndings(text, getLineEnding());
    qsizetype bad = 0;
    const std::optional<QByteArray> bytes = encoding.encode(converted, &bad);
    if (!bytes) {
        setError(QStringLiteral("The text contains the character %1, which %2 cannot hold.")
                     .arg(describeCharacter(converted, bad), getEncodingDisplayName(encoding)),
                 QStringLiteral("Choose another encoding (UTF-8 holds every character), or remove the "
                                "character from the transcript."));
        return false;
    }
    try {
        SafeFileSwapper::replaceFile(file->filePath(), getByteOrderMark(encoding) + *bytes);
    } catch (const IOException& error) {
        setError(QStringLiteral("The file \"%1\" could not be written.").arg(file->fileName()),
                 error.message());
        return false;
    }
    return true;
}

bool BaseTextFormat::refuseNegativeTimes(const CaptionsDOM& dom,
                                         const std::function<QString(const TimeCode&)>& formatTime)
{
    const qint64 n = CaptionText::firstNegativeRecord(dom);
    if (n == 0)
        return true;
    const TimeRecord& record = dom.getNthRecord(n);
    // When both times are negative the in time is the one reported. Otherwise the out time must be
    // the negative one, so it can be read without a test.
    const bool inIsNegative = record.timeIN && record.timeIN->units() < 0;
    const TimeCode& time = inIsNegative ? *record.timeIN : *record.timeOUT;
    setError(QStringLiteral("Caption %1 %2 at a negative time (%3).")
                 .arg(n)
                 .arg(inIsNegative ? QStringLiteral("starts") : QStringLiteral("ends"), formatTime(time)),
             QStringLiteral("Subtitle files cannot hold times before zero. Correct the timecode of the "
                            "caption, or adjust the transcript's timecodes."));
    return false;
}

bool BaseTextFormat::refuseEmptyCaptions(const CaptionsDOM& dom,
                                         const std::function<QString(const TimeCode&)>& formatTime)
{
    const qint64 n = CaptionText::firstEmptyRecord(dom);
    if (n == 0)
        return true;
    // The in time can be read without a test, since firstEmptyRecord passes over records that have
    // none.
    setError(QStringLiteral("Caption %1 ends at or before its start (%2).")
                 .arg(n)
                 .arg(formatTime(*dom.getNthRecord(n).timeIN)),
             QStringLiteral("A caption ends where the next timecode begins, and the last one where the media "
                            "ends, so no player would show it. Put the transcript's timecodes in time order, "
                            "or end the caption with a timecode of its own after its text."));
    return false;
}
