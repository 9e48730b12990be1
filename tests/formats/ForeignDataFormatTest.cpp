/*
 * Checks the format layer as its callers use it: formats made by id, their names, menus and option
 * kinds, then the options, errors and export path a format holds, and last the context that
 * plugins work with. A probe format stands in for a real one where a test needs the protected
 * option calls or has to see the export steps run. The fixture's SetUp installs the format
 * registry and the scripted dialogs first, so lookups by id work from the first line of a test,
 * and files go to its temporary folder.
 */
#include "FormatsTestSupport.h"

#include "formats/FinalCutProFormat.h"
#include "formats/ForeignDataContext.h"
#include "formats/ForeignDataFormat.h"
#include "formats/SubripFormat.h"
#include "transcript/CaptionsDOM.h"

#include <QDir>

using verbexa::test::FormatsTest;

namespace {

class ForeignDataFormatTest : public FormatsTest
{
};

// Reaches the protected option helpers and counts the pipeline's steps.
class ProbeFormat : public ForeignDataFormat
{
public:
    using ForeignDataFormat::getBooleanOption;
    using ForeignDataFormat::setBooleanOption;
    using ForeignDataFormat::setError;
    using ForeignDataFormat::setOption;
    void configureDOM(CaptionsDOM& dom) override
    {
        ++configured;
        // exportDocument has to set mDocument before this step; the flag keeps what was seen here
        // so that a test can check it after the export.
        sawDocument = mDocument != nullptr;
        // Turning out points off here leaves a trace: outPoints starts as true, and reading false
        // in exportDOM shows that this step ran first and that its settings reached the records.
        dom.setParseOutPoints(false);
    }
    void exportDOM(CaptionsDOM& dom) override
    {
        ++exported;
        records = dom.recordCount();
        outPoints = dom.parseOutPointsEnabled();
    }
    int configured = 0;
    int exported = 0;
    // Starts at -1, which is no possible count, so an export step that did not run cannot pass for
    // one that found 0 records.
    qint64 records = -1;
    bool sawDocument = false;
    bool outPoints = true;
};

struct RegistryRow
{
    const char* id;
    const char* displayName;
};

TEST_F(ForeignDataFormatTest, TheRegistryMakesAndNamesEveryFormat)
{
    const RegistryRow rows[] = {
        {"html", "HTML"},
        {"text", "Plain Text"},
        {"tabbed", "Tab-delimited Text"},
        {"xml", "XML"},
        {"fcp", "Final Cut Pro 7 XML"},
        {"stl", "Spruce STL"},
        {"subrip", "SubRip"},
        {"vtt", "WebVTT"},
        {"sami", "Subtitled Windows Media File (SAMI)"},
        {"quicktime", "Subtitled QuickTime Movie"},
    };
    for (const RegistryRow& row : rows) {
        const auto format = ForeignDataFormat::create(QString::fromLatin1(row.id));
        ASSERT_TRUE(format) << row.id;
        EXPECT_EQ(format->id(), QString::fromLatin1(row.id));
        EXPECT_EQ(ForeignDataFormat::displayName(QString::fromLatin1(row.id)),
                  QString::fromUtf8(row.displayName));
    }
    // The menu separator "-" and an id without a format get the same fallback name, so displayName
    // has a text even for "scc", which create answers with null.
    EXPECT_EQ(ForeignDataFormat::displayName(QStringLiteral("-")), "UNKNOWN");
    EXPECT_EQ(ForeignDataFormat::displayName(QStringLiteral("scc")), "UNKNOWN");
    EXPECT_FALSE(ForeignDataFormat::create(QStringLiteral("scc")));
}

TEST_F(ForeignDataFormatTest, TheRegistryNamesEachFormatsExportOptions)
{
    using Options = ForeignDataFormat::ExportOptions;
    struct Row
    {
        const char* id;
        Options options;
        const char* note;
    };
    // The "VTT" row is in capitals because these lookups ignore letter case too. A note is
    // expected just where the options are Options::Note; the other rows expect an empty text.
    const Row rows[] = {
        {"html", Options::Fields, ""},
        {"text", Options::PlainText, ""},
        {"tabbed", Options::Fields, ""},
        {"xml", Options::Fields, ""},
        {"fcp", Options::FinalCutPro, ""},
        {"stl", Options::STL, ""},
        {"subrip", Options::Note, "Export to SubRip format."},
        {"VTT", Options::Note, "Export to WebVTT format."},
        {"sami", Options::None, ""},
        {"quicktime", Options::None, ""},
        {"-", Options::None, ""},
        {"scc", Options::None, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(ForeignDataFormat::exportOptions(QString::fromLatin1(row.id)), row.options);
        EXPECT_EQ(ForeignDataFormat::exportNote(QString::fromLatin1(row.id)), QString::fromUtf8(row.note));
    }
}

TEST_F(ForeignDataFormatTest, AnIdInCapitalsMakesItsFormatAndKeepsTheCapitals)
{
    const auto format = ForeignDataFormat::create(QStringLiteral("FCP"));
    ASSERT_TRUE(std::dynamic_pointer_cast<FinalCutProFormat>(format));
    // The format keeps the id as the caller spelled it, so code that compares id() with "fcp" must
    // allow for capitals.
    EXPECT_EQ(format->id(), "FCP");
}

TEST_F(ForeignDataFormatTest, MenuListsAreFreshCopiesInMenuOrder)
{
    QStringList list = ForeignDataFormat::exportMenuList();
    EXPECT_EQ(list, (QStringList{"html", "text", "tabbed", "xml", "-", "fcp", "stl", "subrip", "vtt"}));
    list.clear();
    EXPECT_EQ(ForeignDataFormat::exportMenuList().size(), 9);
    // The separator is an entry of the list like the others and counts towards its size: four ids,
    // "-", four ids make 9.
    EXPECT_EQ(ForeignDataFormat::exportMenuList().at(4), "-");
    EXPECT_EQ(ForeignDataFormat::importMenuList(), (QStringList{"text", "tabbed", "xml"}));
}

TEST_F(ForeignDataFormatTest, OnlyAStoredOneReadsAsTrue)
{
    ProbeFormat format;
    // The second argument is used only while nothing is stored under the key. Here the key is
    // absent, so the default true comes back; after false is stored as "0", the same call gives
    // false.
    EXPECT_TRUE(format.getBooleanOption(QStringLiteral("export_in"), true));
    format.setBooleanOption(QStringLiteral("export_in"), false);
    EXPECT_EQ(format.options().value(QStringLiteral("export_in")), "0");
    EXPECT_FALSE(format.getBooleanOption(QStringLiteral("export_in"), true));
    // Each of these is stored, so the default true no longer counts, and none equals "1" exactly:
    // " 1" shows that blanks are not trimmed, and the empty text that a stored nothing is still
    // false.
    for (const char* stored : {"0", "", "true", "yes", " 1"}) {
        format.setOption(QStringLiteral("k"), QString::fromLatin1(stored));
        EXPECT_FALSE(format.getBooleanOption(QStringLiteral("k"), true)) << stored;
    }
    format.setOption(QStringLiteral("k"), QStringLiteral("1"));
    // The default is false here so that the true can come only from the stored "1".
    EXPECT_TRUE(format.getBooleanOption(QStringLiteral("k"), false));
}

TEST_F(ForeignDataFormatTest, ACloneCopiesOptionsAndTheExportPathButNotTheError)
{
    const auto format =
        std::dynamic_pointer_cast<SubripFormat>(ForeignDataFormat::create(QStringLiteral("subrip")));
    format->setLineEnding(QStringLiteral("\r\n"));
    // Cloned before an export path is set, to show that a clone of a format without one has none
    // either, rather than an empty path.
    const auto bare = format->cloneFormat();
    EXPECT_FALSE(bare->exportFile());
    format->setExportFIle(FileUtilities::Item(tmp.file("a.srt")));
    const auto copy = format->cloneFormat();
    ASSERT_TRUE(copy->exportFile());
    EXPECT_EQ(copy->exportFile()->filePath(), tmp.file("a.srt"));
    EXPECT_EQ(copy->options(), format->options());
    EXPECT_EQ(copy->id(), "subrip");
    EXPECT_FALSE(copy->isError());
}

TEST_F(ForeignDataFormatTest, ClearingAnErrorKeepsItsExplanation)
{
    ProbeFormat format;
    format.setError(QStringLiteral("message"), QStringLiteral("explanation"));
    EXPECT_TRUE(format.isError());
    // Only the message goes: the explanation stays readable after clearError, so callers must ask
    // isError first instead of judging by the explanation.
    format.clearError();
    EXPECT_FALSE(format.isError());
    EXPECT_EQ(format.getErrorMessage(), "");
    EXPECT_EQ(format.getErrorExplanation(), "explanation");
    EXPECT_EQ(format.getPreferredExtension(), ".txt");
}

TEST_F(ForeignDataFormatTest, AnEmptyTranscriptStillRunsBothSteps)
{
    ProbeFormat format;
    // No transcript text means no records, yet both steps must run once each; a format can then
    // still write what surrounds its records.
    const auto document = makeDocument(QString());
    format.exportDocument(*document, TimeCode::fromSeconds(5));
    EXPECT_EQ(format.configured, 1);
    EXPECT_EQ(format.exported, 1);
    EXPECT_EQ(format.records, 0);
    EXPECT_TRUE(format.sawDocument);
    EXPECT_FALSE(format.outPoints);
}

TEST_F(ForeignDataFormatTest, SamiAndQuickTimeExportNothingAndReportNothing)
{
    for (const char* id : {"sami", "quicktime"}) {
        const auto format = ForeignDataFormat::create(QString::fromLatin1(id));
        // The document holds a caption and the format has an export path, so the absent file
        // cannot be put down to missing input.
        const auto document = makeDocument(QStringLiteral("[00:00:01.00] Hello"));
        format->setExportFIle(FileUtilities::Item(tmp.file("out.txt")));
        format->exportDocument(*document, TimeCode::fromSeconds(5));
        EXPECT_FALSE(format->isError());
        EXPECT_FALSE(QFileInfo::exists(tmp.file("out.txt")));
    }
}

TEST_F(ForeignDataFormatTest, TheDocumentKeepsAClonePerId)
{
    const auto document = makeDocument(QString());
    auto fresh = std::dynamic_pointer_cast<SubripFormat>(document->getDataFormat(QStringLiteral("subrip")));
    ASSERT_TRUE(fresh);
    fresh->setLineEnding(QStringLiteral("\r"));
    document->setDataFormat(*fresh);
    // Changed after it was handed over: the document must have stored a clone at setDataFormat, or
    // the later lookup would give "\n" instead of "\r".
    fresh->setLineEnding(QStringLiteral("\n"));
    auto kept = std::dynamic_pointer_cast<SubripFormat>(document->getDataFormat(QStringLiteral("subrip")));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getLineEnding(), "\r");
}

TEST_F(ForeignDataFormatTest, ThePluginContextCollectsErrorsAndImportContent)
{
    ForeignDataContext context;
    EXPECT_EQ(context.errors(), "");
    context.reportError(QStringLiteral("first"));
    context.reportError(QStringLiteral("second"));
    EXPECT_TRUE(context.hasErrors());
    EXPECT_EQ(context.errors(), "first\nsecond");
    // A single blank counts as import content; only an empty text would mean that there is none.
    context.importContent = QStringLiteral(" ");
    context.importReplacesEverything = true;
    EXPECT_TRUE(context.hasImportContent());
    // Preparing an export drops the errors but leaves the import content, while preparing an
    // import resets the content and the replace switch.
    context.prepareForExport();
    EXPECT_FALSE(context.hasErrors());
    EXPECT_EQ(context.importContent, " ");
    context.prepareForImport();
    EXPECT_FALSE(context.hasImportContent());
    EXPECT_FALSE(context.importReplacesEverything);
}

TEST_F(ForeignDataFormatTest, ThePluginContextBuildsRecordsAtTheDocumentsRate)
{
    ForeignDataContext context;
    auto document = makeDocument(QStringLiteral("[00:00:01.00] Hello [00:00:02.00] there"), 25);
    context.document = document.get();
    const auto first = context.createExportDOM();
    const auto second = context.createExportDOM();
    // Two calls give two separate objects, and filling the first must leave the second at 0
    // records.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->sourceFPS(), 25);
    EXPECT_EQ(first->targetFPS(), 25);
    EXPECT_TRUE(first->parseOutPointsEnabled());
    EXPECT_FALSE(first->parseSpeakersEnabled());
    context.populateExportDOM(*first);
    ASSERT_EQ(first->recordCount(), 2);
    // Records are counted from 1 here. The first caption has no OUT of its own and ends one frame
    // before the next begins: 00:00:02.00 less a frame at 25 fps is 00:00:01.24.
    EXPECT_EQ(first->getNthRecord(1).timeOUT->toString(25), "00:00:01.24");
    EXPECT_EQ(second->recordCount(), 0);
}

TEST_F(ForeignDataFormatTest, ThePluginContextSuggestsAndKeepsTheChosenFilePerKey)
{
    ForeignDataContext context;
    auto document = makeDocument(QString());
    context.document = document.get();
    QStringList asked;
    // The chooser reads this variable through a reference, so the test can change the next answer
    // without installing a new chooser; an empty optional stands for a cancelled dialog.
    std::optional<QString> answer = tmp.file("chosen.scc");
    ForeignDataContext::exportFileChooser().install(
        [&](const QString& folder, const QString& name,
            const FormatFileType& type) -> std::optional<QString> {
            // Folder, name and file type are joined into one text per call, so that one comparison
            // covers the whole question.
            asked.append(QDir(folder).filePath(name) + u'|' + type.name());
            return answer;
        });
    const auto chosen =
        context.selectExportFile(QStringLiteral("scc.export_file"), FormatFileType::SCCFile());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->filePath(), tmp.file("chosen.scc"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("/export.scc|SCC Files"))) << asked[0].toStdString();
    answer.reset();
    EXPECT_FALSE(context.selectExportFile(QStringLiteral("scc.export_file"), FormatFileType::SCCFile()));
    // The second question suggests the file chosen first, since the choice was kept under its key.
    // Cancelling it returns nothing and leaves the kept path alone, as the next check shows.
    EXPECT_EQ(asked[1], tmp.file("chosen.scc") + QStringLiteral("|SCC Files"));
    EXPECT_EQ(context.pluginSettings().value(QStringLiteral("scc.export_file")).toString(),
              tmp.file("chosen.scc"));
    // The path belongs to its key: under "other" the suggestion is again the default name
    // export.scc.
    EXPECT_TRUE(context.suggestedExportFile(QStringLiteral("other"), FormatFileType::SCCFile())
                    .filePath()
                    .endsWith(QStringLiteral("/export.scc")));
}

} // namespace
