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
#include "window/WindowPartHost.h"

TranscriptExchange::TranscriptExchange(WindowPartHost& host) : mHost(host) {}

TranscriptExchange::~TranscriptExchange() = default;

ForeignDataContext& TranscriptExchange::pluginContext()
{
    if (!mPluginContext) {
        mPluginContext = std::make_unique<ForeignDataContext>();
        mPluginContext->document = &mHost.document();
    }
    return *mPluginContext;
}

void TranscriptExchange::exportFormat(const QString& id)
{
    // Every exporter sees the text as typed, also before an autosave.
    mHost.updateDocument();
    if (id == QLatin1String("labs")) {
        ZanWeb::openLinkURL(QStringLiteral("labs"));
        return;
    }
    if (ForeignDataPlugin::getPlugin(id)) {
        doPluginExport(id);
        return;
    }
    const TimeCode end = mHost.mediaPane() ? mHost.mediaPane()->adjustedEndTime() : TimeCode();
    DialogUtilities::dlgExport(&mHost.document(), end, id);
}

bool TranscriptExchange::importFormat(const QString& id)
{
    if (!mImporter) {
        mImporter = std::make_unique<TranscriptImporter>();
        mImporter->setWindow(&mHost.timecodeStyle());
        mImporter->setField(&mHost.transcriptField());
        mImporter->setDocument(&mHost.document());
    }
    if (id == QLatin1String("-"))
        return false;
    if (id == QLatin1String("scc")) {
        doPluginImport(id);
        return true;
    }
    DialogUtilities::dlgImportWizard(mImporter.get(), id);
    return true;
}

void TranscriptExchange::doPluginExport(const QString& id)
{
    ForeignDataContext& context = pluginContext();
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
    if (context.hasErrors()) {
        DialogUtilities::dlgDisplayMessage(QStringLiteral("There was an error during the import process."),
                                           context.errors(), QStringLiteral("Import Error"));
        return;
    }
    if (!context.hasImportContent())
        return;
    if (context.importReplacesEverything)
        mHost.transcriptField().selectAll();
    mHost.transcriptField().insert(context.importContent);
}

void TranscriptExchange::insertTimeSeries()
{
    const TimeCode start = mHost.mediaPane() ? mHost.mediaPane()->adjustedStartTime() : TimeCode();
    const TimeCode end = mHost.mediaPane() ? mHost.mediaPane()->adjustedEndTime() : TimeCode();
    const QString text = InsertTimeSeriesDialog::displayDialog(mHost.getTimeCodeFormatter(), start, end);
    if (!text.isEmpty())
        mHost.transcriptField().insert(text);
}
