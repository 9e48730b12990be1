/*
 * Carries what a plugin run shares: the collected errors, the text of an import, and the settings
 * that outlive a run. An export works in steps: createExportDOM hands out an empty model with its
 * parse settings made, and populateExportDOM then parses the transcript with whatever settings the
 * model holds at that moment. The target path comes from selectExportFile, which builds a
 * suggestion, puts it to the user through the replaceable chooser hook and remembers the answer
 * for the next run.
 */
#include "formats/ForeignDataContext.h"

#include "core/DialogResponder.h"
#include "core/NilObjectException.h"
#include "document/DocumentEnvironment.h"
#include "document/TranscriptDocument.h"
#include "formats/BaseTextFormat.h"
#include "formats/FormatFileType.h"
#include "transcript/CaptionsDOM.h"

#include <QDir>

ProcessHook<ForeignDataContext::ExportFileChooser>& ForeignDataContext::exportFileChooser()
{
    // The standard save dialog, asked for through the one dialog seam.
    static ProcessHook<ExportFileChooser> hook(
        [](const QString& folder, const QString& name, const FormatFileType& type) -> std::optional<QString> {
            DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::SaveFile);
            request.action.caption = QStringLiteral("Export");
            request.cancel = DialogRequest::Button{QStringLiteral("Cancel"), true};
            request.initialFolder = folder;
            request.suggestedName = name;
            request.filters = QStringList{type.dialogFilter()};
            // The extension carries its dot, so ".scc" is passed on as "scc"; an empty extension
            // stays empty.
            request.defaultSuffix = type.preferredExtension().mid(1);
            return DialogResponder::ask(request).file;
        });
    return hook;
}

// Drops the previous run's result, so that hasImportContent() and hasErrors() afterwards speak for
// the new run alone. The document and the plugin settings stay as they are.
void ForeignDataContext::prepareForImport()
{
    mErrors.clear();
    importContent.clear();
    importReplacesEverything = false;
}

QString ForeignDataContext::errors() const
{
    return mErrors.join(BaseTextFormat::platformLineEnding());
}

// Turns a missing document into an exception at the point of use, so the callers can work with a
// reference and need no null check of their own.
const TranscriptDocument& ForeignDataContext::requireDocument() const
{
    if (document == nullptr)
        throw NilObjectException(QStringLiteral("The export context has no document."));
    return *document;
}

std::unique_ptr<CaptionsDOM> ForeignDataContext::createExportDOM() const
{
    const TranscriptDocument& doc = requireDocument();
    auto dom = std::make_unique<CaptionsDOM>();
    dom->setParseOutPoints(true);
    dom->setParseSpeakers(false);
    dom->setSpeakerDelimiter(QStringLiteral(":"));
    dom->setSourceFPS(doc.timecodeFPS());
    dom->setTargetFPS(doc.timecodeFPS());
    return dom;
}

void ForeignDataContext::populateExportDOM(CaptionsDOM& dom) const
{
    const TranscriptDocument& doc = requireDocument();
    dom.parse(doc.transcript().toString(), doc.timecodeAllowUnbracketed(),
              TimeCode::fromSeconds(doc.media().finish()));
}

FileUtilities::Item ForeignDataContext::suggestedExportFile(const QString& key,
                                                            const FormatFileType& type) const
{
    // A key never stored yields an invalid variant, whose text is empty, so it falls through to
    // the next choice. With a kept path the document is not consulted at all.
    const QString kept = mPluginSettings.value(key).toString();
    if (!kept.isEmpty())
        return FileUtilities::Item(kept);
    QString extension = type.preferredExtension();
    if (extension.startsWith(u'.'))
        extension.remove(0, 1);
    const FileUtilities::OptionalItem documentFile = requireDocument().file();
    if (documentFile)
        return FileUtilities::changeExtension(*documentFile, extension);
    return FileUtilities::Item(
        QDir(DocumentEnvironment::desktopFolder()).filePath(QStringLiteral("export.") + extension));
}

FileUtilities::OptionalItem ForeignDataContext::selectExportFile(const QString& key,
                                                                 const FormatFileType& type)
{
    const FileUtilities::Item suggestion = suggestedExportFile(key, type);
    const std::optional<QString> chosen =
        exportFileChooser().get()(suggestion.absolutePath(), suggestion.fileName(), type);
    if (!chosen)
        return std::nullopt;
    // Stored only after a choice: cancelling leaves the path kept from an earlier export in place
    // for the next suggestion.
    mPluginSettings.insert(key, *chosen);
    return FileUtilities::Item(*chosen);
}
