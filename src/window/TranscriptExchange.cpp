/*
 * Sends each import or export command to a plugin, a wizard dialog or a web page, chosen by the
 * format's id. A plugin run has three steps on one shared ForeignDataContext: it is prepared, the
 * plugin works on it, and its errors or its imported content are then read back. Imported content
 * and time series enter the transcript through the field's insert, so they take the place of the
 * selection.
 */
#include "window/TranscriptExchange.h"

#include "controls/DialogUtilities.h"
#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "exportui/InsertTimeSeriesDialog.h"
#include "formats/ForeignDataContext.h"
#include "formats/ForeignDataPlugin.h"
#include "formats/TranscriptImporter.h"
#include "mediapane/MediaContainer.h"
#include "settings/ZanWeb.h"
#include "window/TranscriptWindowContext.h"

TranscriptExchange::TranscriptExchange(TranscriptWindowContext& context) : mContext(context) {}

// Defined here, where ForeignDataContext and TranscriptImporter are complete types; the header
// only declares them, and unique_ptr needs the full type to delete its object.
TranscriptExchange::~TranscriptExchange() = default;

ForeignDataContext& TranscriptExchange::pluginContext()
{
    if (!mPluginContext) {
        mPluginContext = std::make_unique<ForeignDataContext>();
        mPluginContext->document = mContext.document;
    }
    return *mPluginContext;
}

void TranscriptExchange::exportFormat(const QString& id)
{
    // Every exporter sees the text as typed, also before an autosave.
    mContext.updateDocument();
    if (id == QLatin1String("labs")) {
        ZanWeb::openLinkURL(QStringLiteral("labs"));
        return;
    }
    // An id without a plugin gives null here and falls through to the wizard.
    if (ForeignDataPlugin::getPlugin(id)) {
        doPluginExport(id);
        return;
    }
    // Without a media pane the wizard gets a default TimeCode as the end.
    const TimeCode end = mContext.mediaPane ? mContext.mediaPane->adjustedEndTime() : TimeCode();
    DialogUtilities::dlgExport(mContext.document, end, id);
}

bool TranscriptExchange::importFormat(const QString& id)
{
    if (!mImporter) {
        mImporter = std::make_unique<TranscriptImporter>();
        mImporter->setWindow(mContext.timecodeStyle);
        mImporter->setField(mContext.field);
        mImporter->setDocument(mContext.document);
    }
    if (id == QLatin1String("-"))
        return false;
    if (id == QLatin1String("scc")) {
        doPluginImport(id);
        return true;
    }
    DialogUtilities::dlgImportWizard(mImporter.get(), id);
    // True means that the id stood for a command, not that anything was imported: the outcome of
    // the wizard or the plugin is not passed on.
    return true;
}

void TranscriptExchange::doPluginExport(const QString& id)
{
    ForeignDataContext& context = pluginContext();
    // The context is the same one that earlier imports and exports used, so it is prepared anew
    // before the plugin gets it.
    context.prepareForExport();
    if (ForeignDataPlugin* plugin = ForeignDataPlugin::getPlugin(id))
        plugin->doExport(context);
    if (context.hasErrors())
        DialogUtilities::dlgDisplayMessage(QStringLiteral("There was an error during the export process."),
                                           context.errors(), QStringLiteral("Export Error"));
}

void TranscriptExchange::doPluginImport(const QString& id)
{
    ForeignDataContext& context = pluginContext();
    context.prepareForImport();
    if (ForeignDataPlugin* plugin = ForeignDataPlugin::getPlugin(id))
        plugin->doImport(context);
    // Errors are handled before any content is looked at, so content that came with an error is
    // not inserted.
    if (context.hasErrors()) {
        DialogUtilities::dlgDisplayMessage(QStringLiteral("There was an error during the import process."),
                                           context.errors(), QStringLiteral("Import Error"));
        return;
    }
    if (!context.hasImportContent())
        return;
    // Selecting everything first turns the insertion into a replacement of the whole text;
    // otherwise the content goes in at the present selection.
    if (context.importReplacesEverything)
        mContext.field->selectAll();
    mContext.field->insert(context.importContent);
}

void TranscriptExchange::insertTimeSeries()
{
    const TimeCode start = mContext.mediaPane ? mContext.mediaPane->adjustedStartTime() : TimeCode();
    const TimeCode end = mContext.mediaPane ? mContext.mediaPane->adjustedEndTime() : TimeCode();
    const QString text = InsertTimeSeriesDialog::displayDialog(mContext.formatter(), start, end);
    // An empty result is not inserted, so a selection in the field is not replaced by nothing.
    if (!text.isEmpty())
        mContext.field->insert(text);
}
