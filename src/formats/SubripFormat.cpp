#include "formats/SubripFormat.h"

#include "document/DocumentDialogs.h"
#include "formats/CaptionText.h"
#include "transcript/CaptionsDOM.h"

#include <QRegularExpression>

#include <algorithm>

void SubripFormat::configureDOM(CaptionsDOM& dom)
{
    dom.setTargetFPS(TimeCode::kRateMilliseconds);
    dom.setParseOutPoints(true);
    dom.setParseSpeakers(false);
}

QString SubripFormat::formatTime(const TimeCode& time) const
{
    return time.toString(TimeCode::kRateMilliseconds, false, false, QStringLiteral(","));
}

QString SubripFormat::escapeCueText(const QString& text)
{
    QString arrows = text;
    arrows.replace(QStringLiteral("-->"), QStringLiteral("-- >"));
    // Some readers (Python's srt among them) end a cue wherever a line holding only a number is
    // followed by a line that starts like a timing, arrow or not, and then find no cue or a phantom
    // one there. A word joiner after the number keeps the line from reading as a number and shows
    // nothing. The separators are the ones such readers accept, full-width forms included.
    static const QRegularExpression numberLine(QStringLiteral(R"(^\s*-?[0-9]+(\.[0-9]*)?\s*$)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression timingStart(
        QStringLiteral("^\\s*[0-9]+([,.:\uFF0C\uFF0E\u3002\uFF1A][0-9]+){2}"),
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList lines = arrows.split(u'\n');
    for (qsizetype n = 0; n + 1 < lines.size(); ++n) {
        if (numberLine.match(lines.at(n)).hasMatch() && timingStart.match(lines.at(n + 1)).hasMatch())
            lines[n] += QChar(0x2060);
    }
    return lines.join(u'\n');
}

namespace {

// The characters a reader takes for part of a tag's name.
bool isTagNameCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
           c == u'/';
}

// The tags SubRip readers show as formatting: bold, italic, underline, strike-through, font and
// line break.
bool isFormattingTag(const QString& name)
{
    static const QStringList names{QStringLiteral("b"),  QStringLiteral("i"),    QStringLiteral("u"),
                                   QStringLiteral("s"),  QStringLiteral("font"), QStringLiteral("br"),
                                   QStringLiteral("br/")};
    return names.contains(name, Qt::CaseInsensitive);
}

// The warning lists this many captions and counts the others, so that it fits on a screen.
constexpr qsizetype kNamedCaptions = 10;

// The end of the angle-bracket tag that starts at the "<" at (the position of its ">"), or -1 when
// no tag starts there, by the rules of ffmpeg's reader: a "<" (not one of a run of them, unless it
// closes a tag), an optional "/", at most 127 bytes without "<" or ">", and ">"; a tag when the
// name (up to the first space) follows at once and has only letters, digits, "_" and "/". at moves
// to the last "<" of a run.
qsizetype angleTagEnd(const QString& text, qsizetype& at, QString& name)
{
    const qsizetype size = text.size();
    const qsizetype first = at;
    while (at + 1 < size && text.at(at + 1) == u'<')
        ++at;
    bool tag = at == first;
    qsizetype bodyStart = at + 1;
    if (bodyStart < size && text.at(bodyStart) == u'/') {
        tag = true;
        ++bodyStart;
    }
    qsizetype end = bodyStart;
    while (end < size && text.at(end) != u'<' && text.at(end) != u'>')
        ++end;
    if (end == size || text.at(end) != u'>')
        return -1;
    const QString body = text.mid(bodyStart, end - bodyStart);
    name = body.section(u' ', 0, 0);
    if (!tag || body.startsWith(u' ') || body.toUtf8().size() > 127 ||
        !std::all_of(name.begin(), name.end(), isTagNameCharacter))
        return -1;
    return end;
}

} // namespace

QStringList SubripFormat::unshownTags(const QString& text)
{
    // An angle-bracket tag that is no formatting tag is dropped by ffmpeg's reader; the text it
    // hands on is shown by libass, which takes everything from a "{" to the next "}" for override
    // codes and shows none of it. An alignment code such as {\an8} is kept as formatting.
    static const QRegularExpression alignment(QStringLiteral(R"(^\{\\an[1-9]\}$)"));
    QStringList unshown;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text.at(at) == u'<') {
            QString name;
            const qsizetype end = angleTagEnd(text, at, name);
            if (end < 0)
                continue;
            if (!isFormattingTag(name))
                unshown.append(text.mid(at, end + 1 - at));
            at = end;
        } else if (text.at(at) == u'{') {
            const qsizetype end = text.indexOf(u'}', at + 1);
            if (end < 0)
                continue;
            const QString block = text.mid(at, end + 1 - at);
            if (!alignment.match(block).hasMatch())
                unshown.append(block);
            at = end;
        }
    }
    return unshown;
}

void SubripFormat::reportUnshownTags(const QStringList& captions, qsizetype count)
{
    if (captions.isEmpty())
        return;
    QString explanation = captions.join(u'\n');
    if (count > captions.size())
        explanation += QStringLiteral("\nand %1 more captions").arg(count - captions.size());
    DocumentDialogs::displayMessage(
        QStringLiteral("The following captions have text in angle brackets or braces that players take for "
                       "tags and leave out"),
        explanation +
            QStringLiteral("\n\nTo show such text, write it in other brackets, such as [inaudible]."),
        QStringLiteral("SubRip Export Warning"));
}

void SubripFormat::exportDOM(CaptionsDOM& dom)
{
    const auto format = [this](const TimeCode& time) { return formatTime(time); };
    if (!refuseNegativeTimes(dom, format) || !refuseEmptyCaptions(dom, format))
        return;
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(dom.recordCount()) * 4);
    QStringList unshownCaptions;
    qsizetype unshownCount = 0;
    for (qint64 n = 1; n <= dom.recordCount(); ++n) {
        const TimeRecord& record = dom.getNthRecord(n);
        lines.append(QString::number(n));
        lines.append(formatTime(record.timeIN.value_or(TimeCode())) + QStringLiteral(" --> ") +
                     formatTime(record.timeOUT.value_or(record.timeIN.value_or(TimeCode()))));
        const QString text = escapeCueText(CaptionText::cueText(record.text));
        // SubRip has no way to write "<" as text: the caption keeps what was typed, which readers
        // that show text as it stands show, and the user hears which captions players show short.
        const QStringList unshown = unshownTags(text);
        if (!unshown.isEmpty() && ++unshownCount <= kNamedCaptions)
            unshownCaptions.append(QStringLiteral("Caption %1 at %2: ")
                                       .arg(n)
                                       .arg(formatTime(record.timeIN.value_or(TimeCode()))) +
                                   unshown.join(QStringLiteral(", ")));
        lines.append(text);
        lines.append(QString());
    }
    saveAs(lines.join(getLineEnding()), mExportFile);
    if (!isError())
        reportUnshownTags(unshownCaptions, unshownCount);
}
