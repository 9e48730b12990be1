#pragma once

#include "formats/ForeignDataPlugin.h"
#include "system/ProcessHook.h"

#include <QString>
#include <QStringList>

#include <functional>

// Scenarist Closed Caption files: CEA-608 caption data written as timecoded lines of four-digit
// code words, one caption channel of CC1 to CC4 per file.
//
// The export writes one line per caption at its in time, the window's prefix (the codes that make
// a decoder load, place and show the caption) in front of its text; what has no code on the
// channel is written as the pound sign and listed in one warning afterwards, and the captions whose
// rows are wider than the 32 columns a decoder shows are named in another. The import turns each
// caption line back into a timecode and the text of its codes, entities in braces.
//
// The channel, prefix and export file are plugin settings of the window's context: they last as
// long as the window and are never saved.
class SCCPlugin : public ForeignDataPlugin
{
public:
    static const QString kChannelKey;    // "scc.channel": 1 to 4, 1 when absent
    static const QString kPrefixKey;     // "scc.prefix": text, empty when absent
    static const QString kExportFileKey; // "scc.export_file": the path of the file to write

    // The "Export to SCC" dialog: true once the user confirmed with a file chosen, the settings
    // then stored in the context. Installed by the dialog's window layer; until then the export
    // is cancelled as if the dialog had been closed.
    using ExportDialog = std::function<bool(ForeignDataContext& context)>;
    static ProcessHook<ExportDialog>& exportDialog();

    void doExport(ForeignDataContext& context) override;
    QString getID() const override { return QStringLiteral("scc"); }
    QString getName() const override { return QStringLiteral("Scenarist Closed Caption (SCC)"); }
    void doImport(ForeignDataContext& context) override;

    // Writes the file from the context's settings; failures are reported to the context and leave
    // any file of that name as it was.
    void exportToFile(ForeignDataContext& context) const;
    // Converts a whole file's text into the context's import content, or reports why it cannot.
    void importSCC(ForeignDataContext& context, const QString& content) const;

private:
    static void reportUnknownEntities(const QStringList& unknown);
    // The warning that names the captions a decoder shows cut short.
    static void reportCutCaptions(const QStringList& cut);
};
