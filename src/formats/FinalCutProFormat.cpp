/*
 * Fills a user's XML template with captions: exportDOM parses it, finds the first Text parameter,
 * and climbs from there to the clip, its track and its sequence. The clip's rate and the media
 * start set mExportFPS and mStartFrame, which validateDOM and modifyTemplateNode rely on, so both
 * run after that. The records are checked before the tree is changed. Then the clip is copied once
 * per record, the original is removed, and the serialised text goes through saveAs.
 */
#include "formats/FinalCutProFormat.h"

#include "core/XML_Utilities.h"
#include "document/TranscriptDocument.h"
#include "formats/CaptionText.h"
#include "formats/XMLFormat.h"
#include "transcript/CaptionsDOM.h"

#include <sstream>

namespace {

const char* const kTextParameterPath =
    "//sequence/media/video/track/generatoritem/effect/parameter[name='Text']";
// Relative to a clip, so that it finds the parameter inside each copy and not the one in the
// template clip.
const char* const kClipTextParameterPath = "effect/parameter[name='Text']";

// Stands for a line break in a caption until the document is serialised, then becomes a carriage
// return reference. XML cannot carry U+FFFF, and captions lose it on the way in, so the marker can
// mean nothing else; a literal "__cr__" in a caption stays text.
const QChar kLineBreakMarker(0xFFFF);

// Sanitizes first and joins afterwards, since the marker is itself a character XML cannot carry.
// "A\r\nB" becomes A, marker, B here and "A&#13;B" in the file.
QString encodeText(const QString& text)
{
    return CaptionText::splitLines(XMLFormat::sanitizeForTextNode(text)).join(kLineBreakMarker);
}

// Climbs the given number of levels and gives an empty node when the tree ends first or when the
// climb lands on the document itself, which is not an element. Callers therefore need just one
// test. Two levels lead from parameter over effect to generatoritem.
pugi::xml_node ancestor(pugi::xml_node node, int levels)
{
    for (int i = 0; i < levels && node; ++i)
        node = node.parent();
    return node.type() == pugi::node_element ? node : pugi::xml_node();
}

// The document's declaration, made (or added) to name the encoding the file is written in.
void declareEncoding(pugi::xml_document& document, const QString& encodingName)
{
    pugi::xml_node declaration;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_declaration) {
            declaration = child;
            break;
        }
    }
    // XML allows a declaration only at the very start, hence prepend and not append.
    if (!declaration) {
        declaration = document.prepend_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
    }
    const QByteArray name = encodingName.toUtf8();
    pugi::xml_attribute encoding = declaration.attribute("encoding");
    // XML wants encoding after version. The insert yields an empty attribute when the template's
    // declaration has no version, and the append below then takes over.
    if (!encoding)
        encoding = declaration.insert_attribute_after("encoding", declaration.attribute("version"));
    if (!encoding)
        encoding = declaration.append_attribute("encoding");
    encoding.set_value(name.constData());
}

} // namespace

qint64 FinalCutProFormat::fcpRateToFPS(const pugi::xml_node& rate)
{
    if (!rate)
        return 30;
    const bool ntsc = XML_Utilities::ChildText(rate, QStringLiteral("ntsc"))
                          .trimmed()
                          .compare(u"TRUE", Qt::CaseInsensitive) == 0;
    const QString timebaseText = XML_Utilities::ChildText(rate, QStringLiteral("timebase")).trimmed();
    qsizetype digits = 0;
    // Reads only the leading digits, so "25 fps" counts as 25; an empty or wordy timebase becomes
    // 0 and falls to the default.
    while (digits < timebaseText.size() &&
           (timebaseText.at(digits).isDigit() || (digits == 0 && timebaseText.at(0) == u'-')))
        ++digits;
    const qint64 timebase = timebaseText.left(digits).toLongLong();
    switch (timebase) {
    case 24:
        return ntsc ? TimeCode::kRate23976 : TimeCode::kRate24;
    case 25:
        return TimeCode::kRate25;
    case 30:
        return ntsc ? TimeCode::kRate2997Drop : TimeCode::kRate30;
    case 60:
        return TimeCode::kRate60;
    default:
        return 30;
    }
}

// Out points are needed for each clip's end, and speakers are not split off because a clip has a
// single text to put them in.
void FinalCutProFormat::configureDOM(CaptionsDOM& dom)
{
    dom.setParseOutPoints(true);
    dom.setParseSpeakers(false);
}

QString FinalCutProFormat::frameText(const TimeCode& time) const
{
    return time.toString(mExportFPS, false, false, QStringLiteral("."));
}

// Walks the records in order and compares each with the one before. A missing out counts as the
// in, and a missing in as the default time. Order is compared in whole frames at mExportFPS, so
// times that fall on the same frame pass.
bool FinalCutProFormat::validateDOM(const CaptionsDOM& dom)
{
    const TimeRecord* previous = nullptr;
    for (qint64 n = 1; n <= dom.recordCount(); ++n) {
        const TimeRecord& record = dom.getNthRecord(n);
        const TimeCode in = record.timeIN.value_or(TimeCode());
        const TimeCode out = record.timeOUT.value_or(in);
        if (out.getFrames(mExportFPS) < in.getFrames(mExportFPS)) {
            setError(
                QStringLiteral("OUT (%1) is earlier than IN (%2)").arg(frameText(out), frameText(in)),
                QStringLiteral("Note that the OUT time may be inferred from the next subtitle's IN time."));
            return false;
        }
        // 43200 seconds are 12 hours, and exactly 12 hours is refused too. The out is enough to
        // test, since the in has just been shown not to lie on a later frame.
        if (out.getSeconds() >= 43200.0) {
            setError(QStringLiteral("Final Cut Pro 7 cannot import timecodes greater than 12 hours"),
                     QString());
            return false;
        }
        if (previous != nullptr) {
            const TimeCode previousOut = previous->timeOUT.value_or(previous->timeIN.value_or(TimeCode()));
            // An in on the very frame of the previous out passes; only an earlier frame counts as
            // overlap.
            if (in.getFrames(mExportFPS) < previousOut.getFrames(mExportFPS)) {
                setError(QStringLiteral("Final Cut Pro 7 cannot import subtitles that overlap"),
                         QStringLiteral("IN time of %1 is earlier than OUT time of previous subtitle (%2)")
                             .arg(frameText(in), frameText(previousOut)));
                return false;
            }
        }
        previous = &record;
    }
    return true;
}

void FinalCutProFormat::modifySequenceElement(pugi::xml_node sequence)
{
    // Built before a missing attribute is added; a sequence without an id ends up with the suffix
    // alone.
    const QString id = QString::fromUtf8(sequence.attribute("id").value()) + QStringLiteral("_Verbexa");
    pugi::xml_attribute attribute = sequence.attribute("id");
    if (!attribute)
        attribute = sequence.append_attribute("id");
    attribute.set_value(id.toUtf8().constData());
    XML_Utilities::setChildText(sequence, QStringLiteral("name"), id);
}

// Places one copy on the timeline. With mStartFrame 100, an in at frame 150 and an out at 199 give
// start 50 and end 100. The duration, in and out elements are the same for every caption; only
// start, end and the text depend on the record.
void FinalCutProFormat::modifyTemplateNode(pugi::xml_node clip, const TimeRecord& record) const
{
    const TimeCode in = record.timeIN.value_or(TimeCode());
    const TimeCode out = record.timeOUT.value_or(in);
    XML_Utilities::setChildText(clip, QStringLiteral("duration"), QStringLiteral("3600"));
    XML_Utilities::setChildText(clip, QStringLiteral("in"), QStringLiteral("100"));
    XML_Utilities::setChildText(clip, QStringLiteral("out"), QStringLiteral("3600"));
    XML_Utilities::setChildText(clip, QStringLiteral("start"),
                                QString::number(in.getFrames(mExportFPS) - mStartFrame));
    XML_Utilities::setChildText(clip, QStringLiteral("end"),
                                QString::number(out.getFrames(mExportFPS) + 1 - mStartFrame));
    const pugi::xpath_node parameter = clip.select_node(kClipTextParameterPath);
    if (parameter)
        XML_Utilities::setChildText(parameter.node(), QStringLiteral("value"), encodeText(record.text));
}

void FinalCutProFormat::exportDOM(CaptionsDOM& dom)
{
    const QString templateText = getTemplate().trimmed();
    if (templateText.isEmpty()) {
        setError(QStringLiteral("Please provide an XML template."), QString());
        return;
    }
    const QByteArray bytes = templateText.toUtf8();
    pugi::xml_document document;
    // parse_full keeps comments, processing instructions, the doctype and the declaration, which
    // the default would drop; the template could not pass through unchanged without it, nor could
    // declareEncoding find an existing declaration.
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_full, pugi::encoding_utf8);
    if (!result) {
        setError(QStringLiteral("XML parsing error: %1 (%2)")
                     .arg(QString::fromUtf8(result.description()))
                     .arg(static_cast<int>(result.status)),
                 QString());
        return;
    }
    const pugi::xpath_node parameter = document.select_node(kTextParameterPath);
    const pugi::xml_node clip = ancestor(parameter.node(), 2);
    if (!parameter || !clip) {
        setError(QStringLiteral("Could not find a valid template node."), QString());
        return;
    }
    mExportFPS = fcpRateToFPS(XML_Utilities::Child(clip, QStringLiteral("rate")));
    const double start = mDocument != nullptr ? mDocument->media().start : 0.0;
    // Turned into frames at the clip's own rate, the same rate used for the records, so that the
    // two can be subtracted.
    mStartFrame = TimeCode::fromSeconds(start).getFrames(mExportFPS);
    if (!validateDOM(dom))
        return;
    // Four levels up from the clip: track, video, media, sequence, as in kTextParameterPath.
    pugi::xml_node sequence = ancestor(clip, 4);
    if (!sequence) {
        setError(QStringLiteral("Could not find valid sequence element."), QString());
        return;
    }
    modifySequenceElement(sequence);
    pugi::xml_node track = ancestor(clip, 1);
    if (!track) {
        setError(QStringLiteral("Could not find valid track node."), QString());
        return;
    }
    // The clip serves as the pattern for every copy and must stay attached and unfilled until the
    // loop ends. The copies go to the end of the track, in record order after whatever it already
    // holds.
    for (qint64 n = 1; n <= dom.recordCount(); ++n)
        modifyTemplateNode(track.append_copy(clip), dom.getNthRecord(n));
    track.remove_child(clip);
    declareEncoding(document, getEncoding().writtenName());
    std::ostringstream out;
    // Written as UTF-8 whatever the declaration says, because the text goes back into a QString
    // and saveAs does the real encoding.
    document.save(out, "\t", pugi::format_indent | pugi::format_skip_control_chars, pugi::encoding_utf8);
    const std::string serialized = out.str();
    QString text = QString::fromUtf8(serialized.data(), static_cast<qsizetype>(serialized.size()));
    // Possible only after serialising: an ampersand placed in the tree would be escaped to
    // "&amp;#13;", and a raw carriage return would be turned into the file's line ending by
    // saveAs.
    text.replace(kLineBreakMarker, QStringLiteral("&#13;"));
    saveAs(text, mExportFile);
}
