#pragma once

#include "core/FileUtilities.h"
#include "document/DocumentDataFormat.h"
#include "formats/FormatFileType.h"
#include "timecode/TimeCode.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CaptionsDOM;
class TranscriptDocument;
class TranscriptImporter;

// The root of every import and export format. A format keeps its options as texts keyed by name
// (Booleans as "1" or "0"), the file it exports to, and the error state its last export or import
// left; an error is not an exception: the operation returns and the caller asks isError().
//
// Exporting parses the document's transcript into caption records: configureDOM adjusts the parse
// settings before the parse, exportDOM writes the records after it.
//
// The class functions are the registry: create makes a format by id, displayName names it, the
// two menu lists give the ids offered for export and import, and exportOptions names the format's
// page in the export window. A new format is one row of the registry.
class ForeignDataFormat : public DocumentDataFormat
{
public:
    ForeignDataFormat() = default;
    ~ForeignDataFormat() override = default;
    ForeignDataFormat(const ForeignDataFormat&) = delete;
    ForeignDataFormat& operator=(const ForeignDataFormat&) = delete;

    QString id() const override { return mId; }
    // A new format of the same id with a copy of the options and the export file; no document and
    // no error.
    std::shared_ptr<DocumentDataFormat> clone() const override;
    std::shared_ptr<ForeignDataFormat> cloneFormat() const;

    void clearError();
    bool isError() const { return mError; }
    QString getErrorMessage() const { return mErrorStr; }
    QString getErrorExplanation() const { return mErrorExplanation; }

    // The export pipeline: clears the error, parses the document's transcript (the last record
    // ending at endTime) and writes the records to the export file. The outcome is in isError().
    virtual void exportDocument(TranscriptDocument& document, const std::optional<TimeCode>& endTime);
    // Reads the importer's file and returns the transcript text to insert; "" and no error here.
    virtual QString importTranscript(TranscriptImporter& importer);

    virtual const FormatFileType* getFileType() const;
    // The first extension of the file type, dot kept; ".txt" without a file type.
    QString getPreferredExtension() const;
    // The paragraph the import wizard shows for the format; "" here.
    virtual QString getImportDescription() const;

    void setExportFIle(const FileUtilities::OptionalItem& file) { mExportFile = file; }
    const FileUtilities::OptionalItem& exportFile() const { return mExportFile; }
    const QMap<QString, QString>& options() const { return mOptions; }

    // ---- registry ----
    // A new format for the id (letter case ignored, kept in the new format's id); none for an id
    // outside the registry.
    static std::shared_ptr<ForeignDataFormat> create(const QString& id);
    // "UNKNOWN" for an id outside the registry, the separator "-" included.
    static QString displayName(const QString& id);
    // "html", "text", "tabbed", "xml", "-", "fcp", "stl", "subrip", "vtt"; a new list every call.
    static QStringList exportMenuList();
    // "text", "tabbed", "xml".
    static QStringList importMenuList();

    // The options the export window shows for a format: a page of its own, or for a format
    // without options a line that names it (Note), or nothing.
    enum class ExportOptions { None, PlainText, Fields, Note, STL, FinalCutPro };
    // None for an id outside the registry.
    static ExportOptions exportOptions(const QString& id);
    // The line of a Note format ("Export to SubRip format."); "" for every other id.
    static QString exportNote(const QString& id);

protected:
    virtual void configureDOM(CaptionsDOM& dom);
    virtual void exportDOM(CaptionsDOM& dom);
    // Empties the target's options, copies these and the export file; not the id, document or error.
    void copyOptions(ForeignDataFormat& target) const;

    // default when the key is absent; otherwise true exactly when the stored text is "1".
    bool getBooleanOption(const QString& key, bool defaultValue) const;
    void setBooleanOption(const QString& key, bool value);
    QString getOption(const QString& key, const QString& defaultValue = QString()) const;
    void setOption(const QString& key, const QString& value) { mOptions.insert(key, value); }

    // The importer's file as text; none after setting the importer's message as the error.
    std::optional<QString> readImportFile(TranscriptImporter& importer);

    // Sets the flag and replaces both texts; stops nothing by itself.
    void setError(const QString& message, const QString& explanation);

    // Set only while exportDocument runs.
    TranscriptDocument* mDocument = nullptr;
    FileUtilities::OptionalItem mExportFile;
    QMap<QString, QString> mOptions;

private:
    QString mId;
    bool mError = false;
    QString mErrorStr;
    QString mErrorExplanation;
};
