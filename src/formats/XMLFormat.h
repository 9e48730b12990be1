#pragma once

#include "formats/FieldBasedFormat.h"
#include "transcript/TimeRecord.h"

#include <pugixml.hpp>

// XML transcripts: a "transcript" root with a "prologue" element and one "scene" element per
// record (attributes id, in, out, speaker). The reader collects every "scene" of any well-formed
// document; it never loads a DTD or an external entity.
class XMLFormat : public FieldBasedFormat
{
public:
    const FormatFileType* getFileType() const override { return &FormatFileType::XMLFile(); }
    QString importTranscript(TranscriptImporter& importer) override;
    // The import of a file's decoded text.
    QString importText(TranscriptImporter& importer, const QString& text);
    QString getImportDescription() const override;

    // The text without white space at both ends and without every character XML cannot carry or
    // restricts: codes 0 to 8, 11, 12, 14 to 31, 127 to 132, 134 to 159, lone surrogates, U+FFFE
    // and U+FFFF. Tab, line feed, carriage return and code 133 stay.
    static QString sanitizeForTextNode(const QString& text);
    // The same without trimming: every character of the text that XML can carry, in order.
    static QString removeUnwritableCharacters(const QString& text);
    // The text's declaration made to name the encoding.
    static QString fixXMLencoding(const QString& text, const QString& encodingName);
    // The document as text (UTF-8 characters), with no formatting of its own.
    static QString serialize(const pugi::xml_document& document);

protected:
    void exportDOM(CaptionsDOM& dom) override;
    void createXMLDocument(const CaptionsDOM& dom, pugi::xml_document& document) const;
    // One record from one "scene" element, which starts on the given line of the file.
    TimeRecord nodeToRecord(TranscriptImporter& importer, const pugi::xml_node& scene, qsizetype line) const;
    static QString getChildTextNode(const pugi::xml_node& node, const QString& name);
    static QString getTextNode(const pugi::xml_node& node);
};
