/*
 * Runs SCC export and import for a document, from the settings or file choice through to the
 * written file or the imported text. Export checks the settings, fills a DOM at a 29.97 rate, has
 * SCCEncoder turn each record into words and a line, and replaces the target file in one go;
 * warnings about lossy captions follow only after that. Import reads a chosen file and lets
 * SCCDecoder turn it into transcript lines, which are left in the context. Failures are reported
 * through the context, except a context without a document, which throws.
 */
#include "formats/SCCPlugin.h"

#include "core/DialogResponder.h"
#include "core/FileUtilities.h"
#include "core/IOException.h"
#include "core/NilObjectException.h"
#include "core/SafeFileSwapper.h"
#include "document/DocumentDialogs.h"
#include "document/TranscriptDocument.h"
#include "formats/ForeignDataContext.h"
#include "formats/FormatFileType.h"
#include "formats/SCCCodeTables.h"
#include "formats/SCCDecoder.h"
#include "formats/SCCEncoder.h"
#include "formats/SCCRowLayout.h"
#include "formats/TranscriptImporter.h"
#include "transcript/CaptionsDOM.h"

#include <QFileInfo>

const QString SCCPlugin::kChannelKey = QStringLiteral("scc.channel");
const QString SCCPlugin::kPrefixKey = QStringLiteral("scc.prefix");
const QString SCCPlugin::kExportFileKey = QStringLiteral("scc.export_file");

namespace {

const TranscriptDocument& requireDocument(const ForeignDataContext& context)
{
    if (context.document == nullptr)
        throw NilObjectException(QStringLiteral("The SCC plugin's context has no document."));
    return *context.document;
}

// The number of the first record that starts before zero, 0 when none does: SCC timecodes have no
// sign, and a reader would take "-00:00:01:00" for no timecode at all.
qint64 firstNegativeStart(const CaptionsDOM& dom)
{
    for (qint64 n = 1; n <= dom.recordCount(); ++n) {
        const std::optional<TimeCode>& in = dom.getNthRecord(n).timeIN;
        // A record without an IN time is passed over here, since its line is written with a
        // default TimeCode.
        if (in && in->units() < 0)
            return n;
    }
    return 0;
}

} // namespace

ProcessHook<SCCPlugin::ExportDialog>& SCCPlugin::exportDialog()
{
    // Until another function is put in the hook it returns false, so doExport writes nothing.
    static ProcessHook<ExportDialog> hook([](ForeignDataContext&) { return false; });
    return hook;
}

void SCCPlugin::doExport(ForeignDataContext& context)
{
    (void)SCCCodeTables::shared();
    if (exportDialog().get()(context))
        exportToFile(context);
}

void SCCPlugin::exportToFile(ForeignDataContext& context) const
{
    const QVariantMap& settings = context.pluginSettings();
    const QVariant channelValue = settings.value(kChannelKey, 1);
    bool numeric = false;
    const qint64 channel = channelValue.toLongLong(&numeric);
    // A missing setting counts as channel 1, while text that is no number, or a value such as 0 or
    // 5, ends the export. The range matters further on: outside it the code tables return empty
    // words, even for the pound sign.
    if (!numeric || channel < 1 || channel > 4) {
        context.reportError(QStringLiteral("SCC export channel should be 1-4, not ") +
                            channelValue.toString());
        return;
    }
    const QString prefix = settings.value(kPrefixKey).toString();
    const QString file = settings.value(kExportFileKey).toString();
    if (file.isEmpty()) {
        context.reportError(QStringLiteral("Export file is undefined."));
        return;
    }

    // Only a document at exactly the 29.97 drop-frame rate gets drop-frame labels; one at any
    // other rate is written as 29.97 non-drop.
    const bool dropFrame = requireDocument(context).timecodeFPS() == TimeCode::kRate2997Drop;
    const std::unique_ptr<CaptionsDOM> dom = context.createExportDOM();
    // The DOM's target rate is set before the records are filled in and is the same rate the
    // encoder labels times with.
    dom->setTargetFPS(dropFrame ? TimeCode::kRate2997Drop : TimeCode::kRate2997);
    context.populateExportDOM(*dom);

    const SCCEncoder encoder(static_cast<int>(channel), prefix, dropFrame);
    // Record numbers start at 1, so 0 can mean that none was found. The test comes before any
    // output is built, so a refused export leaves an existing file as it was.
    if (const qint64 n = firstNegativeStart(*dom)) {
        context.reportError(QStringLiteral("Caption %1 starts at a negative time (%2); SCC files cannot hold "
                                           "times before zero.")
                                .arg(n)
                                .arg(encoder.formatTime(*dom->getNthRecord(n).timeIN)));
        return;
    }

    QString content = SCCEncoder::fileHeader();
    // Shared by all captions, so a value that occurs in several of them is listed once.
    QStringList unknown;
    // The rows are written as typed; a decoder leaves out what does not fit them, so the user
    // hears of every caption that loses characters that way.
    SCCRowLayout rows;
    QStringList cut;
    // One row layout goes through the whole loop, so captions are placed in the order they have in
    // the file.
    for (qint64 n = 1; n <= dom->recordCount(); ++n) {
        const TimeRecord& record = dom->getNthRecord(n);
        // The words are made once and used twice, for the row check and for the line, so the
        // warning is about exactly what is written.
        const QStringList words = encoder.captionWords(record, unknown);
        if (!rows.place(words))
            cut.append(QStringLiteral("Caption %1 at %2")
                           .arg(n)
                           .arg(encoder.formatTime(record.timeIN.value_or(TimeCode()))));
        // Each caption line is followed by an empty line, as the file header is.
        content += encoder.captionLine(record, words) + QStringLiteral("\n\n");
    }
    // The whole file goes through a temporary sibling that replaces the old one only when it is
    // complete, so a failed write leaves no half-written captions behind.
    try {
        SafeFileSwapper::replaceFile(file, content.toUtf8());
    } catch (const IOException& error) {
        context.reportError(QStringLiteral("Could not create the export file."));
        context.reportError(error.message());
        return;
    }
    // Reached only after the file has been replaced. Both warnings can appear, one after the
    // other.
    reportUnknownEntities(unknown);
    reportCutCaptions(cut);
}

void SCCPlugin::reportCutCaptions(const QStringList& cut)
{
    if (cut.isEmpty())
        return;
    DocumentDialogs::displayMessage(
        QStringLiteral("The following captions have rows wider than 32 columns; decoders leave out what "
                       "does not fit"),
        cut.join(QStringLiteral(", ")) +
            QStringLiteral(".\n\nStart a new row with a row code such as {1500}, or with {CR} in roll-up "
                           "captions."),
        QStringLiteral("SCC Export Warning"));
}

void SCCPlugin::reportUnknownEntities(const QStringList& unknown)
{
    if (unknown.isEmpty())
        return;
    QStringList shown;
    // Control characters would be invisible in the message, so a tab, for instance, is listed as
    // "Tab".
    for (const QString& value : unknown)
        shown.append(SCCEncoder::displayUnknownEntity(value));
    DocumentDialogs::displayMessage(
        QStringLiteral("The following values have no SCC equivalent and were converted to '£'"),
        shown.join(QStringLiteral(", ")), QStringLiteral("SCC Export Warning"));
}

void SCCPlugin::doImport(ForeignDataContext& context)
{
    (void)SCCCodeTables::shared();
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::OpenFile);
    request.filters = QStringList{FormatFileType::SCCFile().dialogFilter()};
    const std::optional<QString> file = DialogResponder::ask(request).file;
    // No file in the answer ends the import without a message.
    if (!file)
        return;
    QByteArray bytes;
    try {
        // The read is given the same size limit constant that TranscriptImporter defines. Any
        // IOException leads to one message, which names the file without its folder.
        bytes = FileUtilities::readFileBytes(*file, TranscriptImporter::MaximumFileSize);
    } catch (const IOException&) {
        context.reportError(QStringLiteral("Could not open ") + QFileInfo(*file).fileName() +
                            QStringLiteral(" for importing."));
        return;
    }
    // The format is ASCII; bytes beyond it are read as UTF-8 and come through as unknown words.
    importSCC(context, QString::fromUtf8(bytes));
}

void SCCPlugin::importSCC(ForeignDataContext& context, const QString& content) const
{
    const TranscriptDocument& document = requireDocument(context);
    // The lambda holds the document by reference, which is enough because the decoder does not
    // outlive this call. It gives imported times the document's own timecode form.
    const SCCDecoder decoder([&document](const TimeCode& time) { return document.formatTimeCode(&time); });
    const std::optional<QString> text = decoder.importSCC(content);
    if (!text) {
        context.reportError(QStringLiteral("This does not appear to be a Scenarist_SCC V1.0 file."));
        return;
    }
    // Set only on success; after a wrong header importContent keeps what it held before.
    context.importContent = *text;
}
