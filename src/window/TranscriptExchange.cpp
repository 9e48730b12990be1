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
#include "window/TranscriptWindow.h"

TranscriptExchange::TranscriptExchange(TranscriptWindow& window) : mWindow(window) {}

TranscriptExchange::~TranscriptExchange() = default;

ForeignDataContext& TranscriptExchange::pluginContext()
{
    if (!mPluginContext) {
        mPluginContext = std::make_unique<ForeignDataContext>();
        mPluginContext->document = mWindow.getDocument();
    }
    return *mPluginContext;
}

void TranscriptExchange::exportFormat(const QString& id)
{
    // Every exporter sees the text as typed, also before an autosave.
    mWindow.updateDocument();
    if (id == QLatin1String("labs")) {
        ZanWeb::openLinkURL(QStringLiteral("labs"));
        return;
    }
    if (ForeignDataPlugin::getPlugin(id)) {
        doPluginExport(id);
        return;
    }
    const TimeCode end = mWindow.mediaContainer() ? mWindow.mediaContainer()->adjustedEndTime() : TimeCode();
    DialogUtilities::dlgExport(mWindow.getDocument(), end, id);
}

bool TranscriptExchange::importFormat(const QString& id)
{
    if (!mImporter) {
        mImporter = std::make_unique<TranscriptImporter>();
        mImporter->setWindow(&mWindow);
        mImporter->setField(mWindow.transcriptField());
        mImporter->setDocument(mWindow.getDocument());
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
        mWindow.transcriptField()->selectAll();
    mWindow.transcriptField()->insert(context.importContent);
}

void TranscriptExchange::insertTimeSeries()
{
    const TimeCode start =
        mWindow.mediaContainer() ? mWindow.mediaContainer()->adjustedStartTime() : TimeCode();
    const TimeCode end = mWindow.mediaContainer() ? mWindow.mediaContainer()->adjustedEndTime() : TimeCode();
    const QString text = InsertTimeSeriesDialog::displayDialog(mWindow.getTimeCodeFormatter(), start, end);
    if (!text.isEmpty())
        mWindow.transcriptField()->insert(text);
}
