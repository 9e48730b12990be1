/*
 * Saves a transcript as plain text, either straight from the transcript string or, when timecodes
 * are stripped, through the base class with the two DOM methods overridden here, and hands
 * imported text to the importer.
 */
#include "formats/PlainTextFormat.h"

#include "document/TranscriptDocument.h"
#include "formats/TranscriptImporter.h"
#include "transcript/CaptionsDOM.h"

void PlainTextFormat::exportDocument(TranscriptDocument& document, const std::optional<TimeCode>& endTime)
{
    if (getStripTimeCodes()) {
        ForeignDataFormat::exportDocument(document, endTime);
        return;
    }
    clearError();
    saveAs(document.transcript().toString(), mExportFile);
}

void PlainTextFormat::configureDOM(CaptionsDOM& dom)
{
    // exportDOM writes only the prologue and each record's text, so anything parsed out into
    // another field would be missing from the file.
    dom.setParseOutPoints(false);
    dom.setParseSpeakers(false);
}

void PlainTextFormat::exportDOM(CaptionsDOM& dom)
{
    QString text = dom.getPrologue();
    // Record numbers start at 1, and nothing is put between the texts.
    for (qint64 n = 1; n <= dom.recordCount(); ++n)
        text += dom.getNthRecord(n).text;
    saveAs(text, mExportFile);
}

QString PlainTextFormat::importTranscript(TranscriptImporter& importer)
{
    const std::optional<QString> text = readImportFile(importer);
    if (!text)
        return QString();
    return importText(importer, *text);
}

QString PlainTextFormat::importText(TranscriptImporter& importer, const QString& text) const
{
    return importer.parseTimeCodes(text);
}

QString PlainTextFormat::getImportDescription() const
{
    return QStringLiteral(
        "Text files will be imported as is. Timecodes within the text may be converted if the "
        "imported frame rate differs from the document's frame rate.");
}
