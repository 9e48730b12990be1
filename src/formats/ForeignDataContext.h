#pragma once

#include "core/FileUtilities.h"
#include "system/ProcessHook.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class CaptionsDOM;
class FormatFileType;
class TranscriptDocument;

// What a plugin export or import works on, one per transcript window for its lifetime: the
// window's document, the plugin settings kept for the window (never saved), the errors of the
// current run and the text an import produced.
class ForeignDataContext
{
public:
    // Asks the user for a file to export to: the folder and name to suggest and the file type to
    // filter by; none when the user cancels. The window layer installs the real save dialog.
    using ExportFileChooser = std::function<std::optional<QString>(const QString& folder, const QString& name,
                                                                   const FormatFileType& type)>;
    static ProcessHook<ExportFileChooser>& exportFileChooser();

    TranscriptDocument* document = nullptr;
    QString importContent;
    bool importReplacesEverything = false;

    QVariantMap& pluginSettings() { return mPluginSettings; }
    const QVariantMap& pluginSettings() const { return mPluginSettings; }

    void prepareForExport() { mErrors.clear(); }
    void prepareForImport();
    void reportError(const QString& message) { mErrors.append(message); }
    bool hasErrors() const { return !mErrors.isEmpty(); }
    // The messages in the order reported, one to a line.
    QString errors() const;
    bool hasImportContent() const { return !importContent.isEmpty(); }

    // A new caption model with out points on, speakers off, ":" as delimiter and the document's
    // rate as source and target rate.
    std::unique_ptr<CaptionsDOM> createExportDOM() const;
    // Parses the document's transcript into the model, the last record ending at the media's end.
    void populateExportDOM(CaptionsDOM& dom) const;

    // The file kept under the key, else the document's file with the type's extension, else
    // "export." and the extension on the desktop.
    FileUtilities::Item suggestedExportFile(const QString& key, const FormatFileType& type) const;
    // Asks for the file with the suggestion; a chosen file is kept under the key and returned.
    FileUtilities::OptionalItem selectExportFile(const QString& key, const FormatFileType& type);

private:
    const TranscriptDocument& requireDocument() const;

    QStringList mErrors;
    QVariantMap mPluginSettings;
};
