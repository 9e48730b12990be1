/*
 * Builds a marker sequence from the context's document and then saves it under a name the user
 * picks. buildMarkerXML sets mRate before setRate and setMarker use it, and mStartFrame before the
 * first marker. The result stays in mDoc, so it can still be read after a cancelled or failed
 * save. The bytes are UTF-8 throughout, matching the fixed declaration, and do not pass through
 * the text formats' encoding or line-ending options.
 */
#include "formats/FinalCutProMarkers.h"

#include "core/DialogResponder.h"
#include "core/IOException.h"
#include "core/SafeFileSwapper.h"
#include "core/XML_Utilities.h"
#include "document/TranscriptDocument.h"
#include "formats/ForeignDataContext.h"
#include "formats/XMLFormat.h"
#include "timecode/TimeCode.h"
#include "transcript/CaptionsDOM.h"

#include <QFileInfo>

#include <sstream>

namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

// Characters XML cannot carry would make the whole file unreadable: they are left out, and
// nothing else of the text is changed.
QString writable(const QString& text)
{
    return XMLFormat::removeUnwritableCharacters(text);
}

QByteArray serialize(const pugi::xml_document& document)
{
    std::ostringstream out;
    // Drops control characters that would otherwise be written as numeric references, which XML
    // 1.0 does not accept for most of them.
    document.save(out, "  ", pugi::format_indent | pugi::format_skip_control_chars, pugi::encoding_utf8);
    const std::string bytes = out.str();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

void FinalCutProMarkers::doExport(ForeignDataContext& context)
{
    mContext = &context;
    buildMarkerXML();
    mContext = nullptr;

    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::SaveFile);
    request.message = QStringLiteral("Save marker file as:");
    request.suggestedName = QStringLiteral("Markers.xml");
    // No file means the dialog was cancelled, which is not an error and is not reported.
    const std::optional<QString> file = DialogResponder::ask(request).file;
    if (!file)
        return;
    try {
        SafeFileSwapper::replaceFile(*file, serialize(*mDoc));
    } catch (const IOException& error) {
        context.reportError(QStringLiteral("The marker file \"%1\" could not be written: %2")
                                .arg(QFileInfo(*file).fileName(), error.message()));
    }
}

void FinalCutProMarkers::buildMarkerXML()
{
    const TranscriptDocument* document = mContext->document;
    // The context throws for a missing document before anything is built.
    std::unique_ptr<CaptionsDOM> dom = mContext->createExportDOM();
    // Has to be set before the frame counts, the rate element and the markers below, which all
    // read it.
    mRate = document->timecodeFPS();
    mDoc = std::make_unique<pugi::xml_document>();

    pugi::xml_node declaration = mDoc->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node xmeml = mDoc->append_child("xmeml");
    xmeml.append_attribute("version") = "1";

    const QString title = writable(document->title());
    pugi::xml_node sequence = xmeml.append_child("sequence");
    sequence.append_attribute("id") = title.toUtf8().constData();
    XML_Utilities::setChildText(sequence, QStringLiteral("name"), title);

    const MediaReference media = document->media();
    // Both ends are turned into frames before subtracting, so the duration rests on the same start
    // frame as the markers. At 25 frames a second, media from 10 to 70 seconds gives 250 and 1750,
    // a duration of 1500.
    const qint64 startFrames = TimeCode::fromSeconds(media.start).getFrames(mRate);
    const qint64 endFrames = TimeCode::fromSeconds(media.finish()).getFrames(mRate);
    XML_Utilities::setChildText(sequence, QStringLiteral("duration"), number(endFrames - startFrames));
    mStartFrame = startFrames;

    setRate(sequence.append_child("rate"));

    // The model is filled only now, after the sequence's own elements are in place; the markers
    // then follow the rate element in record order.
    mContext->populateExportDOM(*dom);
    for (qint64 n = 1; n <= dom->recordCount(); ++n)
        setMarker(sequence.append_child("marker"), dom->getNthRecord(n));
}

void FinalCutProMarkers::setMarker(pugi::xml_node marker, const TimeRecord& record)
{
    XML_Utilities::setChildText(marker, QStringLiteral("name"), writable(record.text));
    const qint64 in = record.timeIN ? record.timeIN->getFrames(mRate) : 0;
    // A missing out repeats the in, which gives a marker without length.
    const qint64 out = record.timeOUT ? record.timeOUT->getFrames(mRate) : in;
    // Counted from the media's start: with mStartFrame 250, an in at frame 300 is written as 50.
    XML_Utilities::setChildText(marker, QStringLiteral("in"), number(in - mStartFrame));
    XML_Utilities::setChildText(marker, QStringLiteral("out"), number(out - mStartFrame));
}

void FinalCutProMarkers::setRate(pugi::xml_node rate)
{
    struct Rate
    {
        qint64 code;
        const char* ntsc;
        int timebase;
    };
    // The timebase is the whole-number rate, and ntsc TRUE marks the slightly slower one: 24 with
    // TRUE stands for 24 × 1000 / 1001, about 23.976. Drop and non-drop 59.94 share one pair,
    // since these two elements cannot tell them apart.
    static constexpr Rate kRates[] = {
        {TimeCode::kRate23976, "TRUE", 24}, {TimeCode::kRate24, "FALSE", 24},
        {TimeCode::kRate25, "FALSE", 25},   {TimeCode::kRate2997Drop, "TRUE", 30},
        {TimeCode::kRate5994, "TRUE", 60},  {TimeCode::kRate5994Drop, "TRUE", 60},
        {TimeCode::kRate60, "FALSE", 60},   {TimeCode::kRate48, "FALSE", 48},
        {TimeCode::kRate50, "FALSE", 50},   {TimeCode::kRate47952, "TRUE", 48},
        {TimeCode::kRate100, "FALSE", 100}, {TimeCode::kRate11988, "TRUE", 120},
        {TimeCode::kRate120, "FALSE", 120},
    };
    // Stays as it is for a code the table does not list, such as kRate30, so the element always
    // gets both values.
    Rate chosen{mRate, "FALSE", 30};
    for (const Rate& known : kRates) {
        if (known.code == mRate)
            chosen = known;
    }
    XML_Utilities::setChildText(rate, QStringLiteral("ntsc"), QString::fromLatin1(chosen.ntsc));
    XML_Utilities::setChildText(rate, QStringLiteral("timebase"), number(chosen.timebase));
}
