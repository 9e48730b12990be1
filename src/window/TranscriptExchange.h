#pragma once

#include <QString>

#include <memory>

class ForeignDataContext;
class TranscriptImporter;
struct TranscriptWindowContext;

// A transcript window's File > Export and File > Import, through the wizards or the plugins, and
// "Insert Time Series...". The plugin context and the importer are made by the first command that
// needs them and kept, so that the settings chosen in them carry over to the window's next export
// or import.
class TranscriptExchange
{
public:
    explicit TranscriptExchange(TranscriptWindowContext& context);
    ~TranscriptExchange();

    // File > Export: "labs" opens the page of further exporters, a plugin's id runs the plugin,
    // any other id opens the export wizard at that format.
    void exportFormat(const QString& id);
    // File > Import: "scc" runs its plugin, any other id opens the import wizard; false for a
    // separator.
    bool importFormat(const QString& id);
    void doPluginExport(const QString& id);
    void doPluginImport(const QString& id);
    void insertTimeSeries();
    // The window's plugin context: made on first use, kept for the window's lifetime.
    ForeignDataContext& pluginContext();

private:
    TranscriptWindowContext& mContext;
    std::unique_ptr<ForeignDataContext> mPluginContext;
    std::unique_ptr<TranscriptImporter> mImporter;
};
