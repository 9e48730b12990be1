#pragma once

#include <QString>

#include <memory>

class ForeignDataContext;
class TranscriptImporter;
class TranscriptWindow;

// A transcript window's File > Export and File > Import, through the wizards or the plugins, and
// "Insert Time Series...". The plugin context and the importer are made by the first command that
// needs them and kept, so that the settings chosen in them carry over to the window's next export
// or import.
class TranscriptExchange
{
public:
    explicit TranscriptExchange(TranscriptWindow& window);
    ~TranscriptExchange();

    void exportFormat(const QString& id);
    bool importFormat(const QString& id);
    void doPluginExport(const QString& id);
    void doPluginImport(const QString& id);
    void insertTimeSeries();
    ForeignDataContext& pluginContext();

private:
    TranscriptWindow& mWindow;
    std::unique_ptr<ForeignDataContext> mPluginContext;
    std::unique_ptr<TranscriptImporter> mImporter;
};
