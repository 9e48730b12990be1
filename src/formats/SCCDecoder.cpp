#include "formats/SCCDecoder.h"

#include "formats/BaseTextFormat.h"
#include "formats/CaptionText.h"
#include "formats/SCCCodeTables.h"
#include "timecode/TimeCode.h"

#include <QStringList>

namespace {

// The text of one word, and how many characters at its end a single basic byte gave (0 when the
// word ended in anything else), which an extended character after it replaces.
QString decodeWord(const QString& word, qsizetype& basicTail)
{
    const SCCCodeTables& tables = SCCCodeTables::shared();
    basicTail = 0;
    const QString entity = tables.entityForWord(word);
    if (!entity.isEmpty()) {
        if (word.size() == 2)
            basicTail = entity.size();
        return entity;
    }
    if (word.size() != 4)
        return QLatin1Char('{') + word + QLatin1Char('}');
    const QString first = tables.entityForWord(word.left(2));
    const QString second = tables.entityForWord(word.right(2));
    if (!first.isEmpty() && !second.isEmpty()) {
        basicTail = second.size();
        return first + second;
    }
    if (!first.isEmpty() && word.right(2) == u"80") {
        basicTail = first.size();
        return first;
    }
    return QStringLiteral("{#") + word + QLatin1Char('}');
}

} // namespace

SCCDecoder::SCCDecoder(TimeFormatter formatTime) : mFormatTime(std::move(formatTime)) {}

std::optional<QString> SCCDecoder::importSCC(const QString& content) const
{
    QString text = content;
    // Editors that save UTF-8 often put a byte-order mark in front; it is no part of the header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = CaptionText::splitLines(text);
    if (lines.first().compare(header(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QStringList result;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        if (lines.at(n).contains(u':'))
            result.append(importLine(lines.at(n)));
    }
    return result.join(BaseTextFormat::platformLineEnding());
}

QString SCCDecoder::importLine(const QString& line) const
{
    // Writers put a tab or one or more spaces after the timecode, and some indent the line; the
    // words start after that run of blanks and end at a tab after them.
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    while (start < line.size() && isBlank(line.at(start)))
        ++start;
    qsizetype timeEnd = start;
    while (timeEnd < line.size() && !isBlank(line.at(timeEnd)))
        ++timeEnd;
    qsizetype wordsStart = timeEnd;
    while (wordsStart < line.size() && isBlank(line.at(wordsStart)))
        ++wordsStart;
    qsizetype wordsEnd = line.indexOf(u'\t', wordsStart);
    if (wordsEnd < 0)
        wordsEnd = line.size();
    const QString timeText = line.mid(start, timeEnd - start);
    const QString words = line.mid(wordsStart, wordsEnd - wordsStart);
    TimeCode time;
    if (timeText.contains(u';'))
        time.setTime(timeText, TimeCode::kRate2997Drop);
    else
        time.setTime(TimeCode::smpteToDottedTime(timeText), TimeCode::kRate2997);
    QString text;
    // A caption without words (nothing after its timecode) gives no text at all.
    if (!words.isEmpty()) {
        const SCCCodeTables& tables = SCCCodeTables::shared();
        qsizetype basicTail = 0;
        // Caption tools end many lines with a space, and some put two between words: the empty
        // text there is no code word, and read as one it would come back as an entity that has no
        // code when the transcript is exported again.
        for (const QString& word : words.split(u' ', Qt::SkipEmptyParts)) {
            // The character an extended character replaces was only its stand-in for decoders
            // without the extended set; what a caption shows is the extended character alone.
            if (basicTail > 0 && tables.isExtendedCharacterWord(word) &&
                !tables.entityForWord(word).isEmpty())
                text.chop(basicTail);
            text += decodeWord(word, basicTail);
        }
    }
    return mFormatTime(time) + QLatin1Char(' ') + text;
}

QString SCCDecoder::decodeSCC(const QString& word)
{
    qsizetype basicTail = 0;
    return decodeWord(word, basicTail);
}
