/*
 * Turns caption records into an XML document for export, and XML text back into transcript text
 * for import. Export builds a pugixml tree, serializes it to characters and saves it with a
 * declaration that names the chosen encoding. Import parses the decoded text and goes over the
 * scene elements twice: the first pass gathers every time field so the importer can settle how two
 * digits are read, and the second converts each scene to a record. The importer carries that
 * choice and the notes on doubtful times, so the passes cannot be swapped or merged. Text on its
 * way into the tree is stripped of characters XML cannot carry.
 */
#include "formats/XMLFormat.h"

#include "formats/TranscriptImporter.h"
#include "transcript/CaptionsDOM.h"

#include <algorithm>
#include <sstream>

namespace {

// Takes one UTF-16 unit at a time from removeUnwritableCharacters, which handles surrogates itself
// before or beside this test. Codes 9, 10, 13 and 133 fall in the gaps between the ranges and so
// pass.
bool restricted(char32_t c)
{
    return c <= 8 || c == 11 || c == 12 || (c >= 14 && c <= 31) || (c >= 127 && c <= 132) ||
           (c >= 134 && c <= 159) || c == 0xFFFE || c == 0xFFFF;
}

// The line (from 1) on which the byte at the offset stands; CR LF, a lone CR and a lone LF each end
// a line.
qsizetype lineAt(const QByteArray& bytes, ptrdiff_t offset)
{
    qsizetype line = 1;
    const qsizetype end = std::min<qsizetype>(std::max<ptrdiff_t>(offset, 0), bytes.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// The returned array is a temporary, so its constData() is valid only to the end of the full
// expression. The callers below use it within one statement, in which pugixml copies the string.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

QString XMLFormat::sanitizeForTextNode(const QString& text)
{
    return removeUnwritableCharacters(text.trimmed());
}

QString XMLFormat::removeUnwritableCharacters(const QString& text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // A complete surrogate pair is copied whole and the index moves past its low half. Without
        // this branch the next test would drop both halves, and with them each character above
        // U+FFFF, such as U+1F600 (D83D DE00).
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || restricted(c.unicode()))
            continue;
        result += c;
    }
    return result;
}

// Splitting at double quotes puts the encoding name in piece 3: for version="1.0" encoding="UTF-8"
// the pieces are the opening, 1.0, the encoding attribute's name, UTF-8, and the rest. This relies
// on version standing first, as createXMLDocument writes it. Text with fewer than three double
// quotes comes back unchanged, and joining restores the other quotes.
QString XMLFormat::fixXMLencoding(const QString& text, const QString& encodingName)
{
    QStringList pieces = text.split(u'"');
    if (pieces.size() < 4 || pieces[3].compare(encodingName, Qt::CaseInsensitive) == 0)
        return text;
    pieces[3] = encodingName;
    return pieces.join(u'"');
}

QString XMLFormat::serialize(const pugi::xml_document& document)
{
    std::ostringstream out;
    // format_raw adds no indentation or line breaks, which would otherwise become part of the
    // file's text. format_no_declaration only stops pugixml from adding a default declaration; the
    // one createXMLDocument appended as a node is still written.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_skip_control_chars,
                  pugi::encoding_utf8);
    const std::string bytes = out.str();
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void XMLFormat::createXMLDocument(const CaptionsDOM& dom, pugi::xml_document& document) const
{
    const bool in = getInField();
    const bool out = getOutField();
    const bool speaker = getSpeakerField();
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = utf8(getEncoding().writtenName()).constData();
    pugi::xml_node transcript = document.append_child("transcript");
    pugi::xml_node prologue = transcript.append_child("prologue");
    prologue.append_child(pugi::node_pcdata)
        .set_value(utf8(sanitizeForTextNode(dom.getPrologue())).constData());
    // Records are numbered from 1, and the same number becomes the scene's id. A field switched
    // off in the options leaves its attribute out altogether instead of writing it empty.
    for (qint64 n = 1; n <= dom.recordCount(); ++n) {
        const TimeRecord& record = dom.getNthRecord(n);
        pugi::xml_node scene = transcript.append_child("scene");
        scene.append_attribute("id") = static_cast<long long>(n);
        if (in)
            scene.append_attribute("in") = utf8(rawTime(record.timeIN)).constData();
        if (out)
            scene.append_attribute("out") = utf8(rawTime(record.timeOUT)).constData();
        if (speaker)
            scene.append_attribute("speaker") = utf8(sanitizeForTextNode(record.speaker)).constData();
        scene.append_child(pugi::node_pcdata).set_value(utf8(sanitizeForTextNode(record.text)).constData());
    }
}

void XMLFormat::exportDOM(CaptionsDOM& dom)
{
    pugi::xml_document document;
    createXMLDocument(dom, document);
    // serialize returns characters, not bytes in the chosen encoding, so the declaration must name
    // the encoding of the saved file and not the UTF-8 used in between.
    saveAs(fixXMLencoding(serialize(document), getEncoding().writtenName()), mExportFile);
}

// Gives the first plain-text child, untrimmed, or an empty string. Under the default parse
// options, white space alone between tags makes no text node, so indentation before a child
// element is not taken for the text.
QString XMLFormat::getTextNode(const pugi::xml_node& node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata)
            return QString::fromUtf8(child.value());
    }
    return QString();
}

// Looks at direct children only and ignores case, so "Notes" matches "notes". The first match
// decides, even when its text is empty.
QString XMLFormat::getChildTextNode(const pugi::xml_node& node, const QString& name)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element &&
            QString::fromUtf8(child.name()).compare(name, Qt::CaseInsensitive) == 0)
            return getTextNode(child);
    }
    return QString();
}

TimeRecord XMLFormat::nodeToRecord(TranscriptImporter& importer, const pugi::xml_node& scene,
                                   qsizetype line) const
{
    TimeRecord record;
    QString in = QString::fromUtf8(scene.attribute("in").value());
    // The "in" attribute wins over a "start" child element. A time missing from both stays unset
    // in the record, which differs from a time of zero.
    if (in.isEmpty())
        in = getChildTextNode(scene, QStringLiteral("start"));
    if (!in.isEmpty())
        record.timeIN = importer.parseTimeCode(in, line);
    const QString out = QString::fromUtf8(scene.attribute("out").value());
    if (!out.isEmpty())
        record.timeOUT = importer.parseTimeCode(out, line);
    record.speaker = QString::fromUtf8(scene.attribute("speaker").value());
    QString text = getChildTextNode(scene, QStringLiteral("notes"));
    // A "notes" child takes precedence; the scene's own text is used only when that child is
    // absent or empty.
    if (text.isEmpty())
        text = getTextNode(scene);
    record.text = text.trimmed();
    return record;
}

QString XMLFormat::importTranscript(TranscriptImporter& importer)
{
    const std::optional<QString> text = readImportFile(importer);
    if (!text)
        return QString();
    return importText(importer, *text);
}

QString XMLFormat::importText(TranscriptImporter& importer, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    pugi::xml_document document;
    // The text is decoded already: whatever the declaration says, these bytes are UTF-8. The
    // parser knows no DTD entities and loads nothing from outside.
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!result || !document.document_element()) {
        const QString explanation = result ? QStringLiteral("The file holds no element.")
                                           : QStringLiteral("%1 (at character %2)")
                                                 .arg(QString::fromUtf8(result.description()))
                                                 .arg(static_cast<qlonglong>(result.offset));
        setError(QStringLiteral("There was a problem loading the XML file."), explanation);
        return QString();
    }
    QString prologue;
    const pugi::xpath_node_set prologues = document.select_nodes("//prologue");
    // Only the first prologue in document order is used. Its line ending is added even when it is
    // empty, so that the first record starts on a new line.
    if (!prologues.empty())
        prologue = getTextNode(prologues.first().node()) + platformLineEnding();
    const pugi::xpath_node_set scenes = document.select_nodes("//scene");
    // What two digits after the seconds mean is one choice for all the file's times.
    std::vector<QString> times;
    std::vector<qsizetype> lines;
    for (const pugi::xpath_node& scene : scenes) {
        lines.push_back(lineAt(bytes, scene.node().offset_debug()));
        // Must pick the same "in" and "out" texts as nodeToRecord; otherwise the two-digit choice
        // would rest on other fields than those parsed later.
        QString in = QString::fromUtf8(scene.node().attribute("in").value());
        if (in.isEmpty())
            in = getChildTextNode(scene.node(), QStringLiteral("start"));
        times.push_back(in);
        times.push_back(QString::fromUtf8(scene.node().attribute("out").value()));
    }
    // The fields hold views into the strings of times, so that vector must stay unchanged until
    // the choice is made. Each scene added two times, hence i / 2: times 4 and 5 both belong to
    // lines[2], the third scene.
    std::vector<TranscriptImporter::TimeField> fields;
    for (size_t i = 0; i < times.size(); ++i)
        fields.push_back({times[i], lines[i / 2]});
    importer.chooseTwoDigitReading(fields);
    std::vector<TimeRecord> records;
    size_t index = 0;
    // Walks the same node set in the same order as the first pass, which keeps index in step with
    // lines.
    for (const pugi::xpath_node& scene : scenes) {
        const qsizetype line = lines[index++];
        records.push_back(nodeToRecord(importer, scene.node(), line));
        importer.checkRecordTimes(records.back(), line);
    }
    if (records.empty()) {
        importer.noteNothingFound(
            QStringLiteral("The XML file holds no \"scene\" elements."),
            QStringLiteral("Its root element is \"%1\"; the XML import reads the elements called \"scene\".")
                .arg(QString::fromUtf8(document.document_element().name())));
    }
    return prologue + importer.exportArrayToString(records);
}

QString XMLFormat::getImportDescription() const
{
    return QStringLiteral(
        "The XML file will be scanned for elements called \"scene\". Each scene element should contains an "
        "\"in\" "
        "and \"out\" attribute. These timecodes will be converted if the imported frame rate differs from "
        "the "
        "document's frame rate. The text of the scene element contains the associated transcript.");
}
