#pragma once

#include "formats/FieldBasedFormat.h"

// Tab-delimited text: a header row of column names, then one row per record; a line break inside a
// field is carried as a vertical tab (character 11). The reader takes a header row of column names
// to place the columns, so the program's own exports read back as they were written, and so do
// other programs' exports by their own names; a header row is never a record. Without one it tells
// other programs' layouts by their content (names before the times, a time in several forms), and
// refuses time columns whose meaning the rows do not show.
class TabDelimitedFormat : public FieldBasedFormat
{
public:
    QString importTranscript(TranscriptImporter& importer) override;
    // The import of a file's decoded text.
    QString importText(TranscriptImporter& importer, const QString& text);
    QString getImportDescription() const override;

    // Line breaks as character 11, tabs as spaces, white space at both ends removed.
    static QString encodeText(const QString& text);
    // Character 11 as the platform's line ending.
    static QString decodeText(const QString& text);

protected:
    void exportDOM(CaptionsDOM& dom) override;
};
