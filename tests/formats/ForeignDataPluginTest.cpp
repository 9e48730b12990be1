/*
 * Looks at the plugin side of the formats: the registry that finds a plugin by id, a base plugin
 * that leaves its context alone, and the context's file question as it reaches the standard save
 * dialog. The scripted responder gives the dialog's answer beforehand and records the request, so
 * a test first sets the answer, then asks, then reads what was asked. Settings live in the context
 * and not in the document, which the tests with two contexts on one document rely on.
 */
#include "FormatsTestSupport.h"

#include "document/FileBackend.h"
#include "formats/ForeignDataContext.h"
#include "formats/ForeignDataPlugin.h"
#include "formats/FormatFileType.h"

#include <QDir>

namespace {

using namespace verbexa::test;

class ForeignDataPluginTest : public FormatsTest
{
};

TEST_F(ForeignDataPluginTest, TheRegistryFindsPluginsByIdWhateverTheLetterCase)
{
    ForeignDataPlugin* markers = ForeignDataPlugin::getPlugin(QStringLiteral("fcpmarker"));
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(markers->getID(), "fcpmarker");
    EXPECT_EQ(markers->getName(), "Final Cut Pro 7 Markers");
    EXPECT_EQ(ForeignDataPlugin::getPlugin(QStringLiteral("FCPMarker")), markers)
        << "one object serves everyone";
    // "text" and "fcp" are ids of formats, and formats are no plugins, so this registry must
    // answer them with null as it does the empty id and the separator.
    for (const char* id : {"text", "fcp", "", "-", "labs"})
        EXPECT_EQ(ForeignDataPlugin::getPlugin(QString::fromLatin1(id)), nullptr) << id;
}

TEST_F(ForeignDataPluginTest, TheBasePluginHasNoNameAndDoesNothing)
{
    ForeignDataPlugin plugin;
    EXPECT_EQ(plugin.getID(), "");
    EXPECT_EQ(plugin.getName(), "");
    ForeignDataContext context;
    context.importContent = QStringLiteral("kept");
    plugin.doExport(context);
    plugin.doImport(context);
    EXPECT_FALSE(context.hasErrors());
    EXPECT_EQ(context.importContent, "kept");
    // The responder counts every kind of dialog, so 0 shows that the base plugin asked and told
    // nothing.
    EXPECT_EQ(mResponder->count(), 0);
}

TEST_F(ForeignDataPluginTest, TheExportFileIsAskedForInTheStandardSaveDialog)
{
    ForeignDataContext context;
    auto document = makeDocument(QString());
    // The document's own file supplies the suggestion: its folder becomes the dialog's first
    // folder, and interview.verdoc with the type's extension becomes interview.scc.
    document->backend().setFile(FileUtilities::Item(tmp.file("interview.verdoc")));
    context.document = document.get();
    mResponder->choose(tmp.file("chosen.scc"));
    const auto chosen =
        context.selectExportFile(QStringLiteral("scc.export_file"), FormatFileType::SCCFile());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->filePath(), tmp.file("chosen.scc"));
    ASSERT_EQ(mResponder->count(), 1);
    const DialogRequest asked = mResponder->last();
    EXPECT_EQ(asked.kind, DialogRequest::Kind::SaveFile);
    EXPECT_EQ(asked.action.caption, "Export");
    EXPECT_EQ(asked.cancel.caption, "Cancel");
    EXPECT_EQ(asked.title, "");
    EXPECT_EQ(asked.message, "");
    // Compared as directories rather than as texts, so a differently spelled path to the same
    // folder passes.
    EXPECT_EQ(QDir(asked.initialFolder), QDir(tmp.path()));
    EXPECT_EQ(asked.suggestedName, "interview.scc");
    EXPECT_EQ(asked.filters, QStringList{QStringLiteral("SCC Files (*.scc)")});

    // Cancelling keeps the file chosen before, which is suggested again.
    mResponder->cancelFile();
    EXPECT_FALSE(context.selectExportFile(QStringLiteral("scc.export_file"), FormatFileType::SCCFile()));
    EXPECT_EQ(mResponder->last().suggestedName, "chosen.scc");
    EXPECT_EQ(context.pluginSettings().value(QStringLiteral("scc.export_file")).toString(),
              tmp.file("chosen.scc"));
}

TEST_F(ForeignDataPluginTest, EachWindowKeepsItsOwnSettings)
{
    auto document = makeDocument(QString());
    ForeignDataContext first;
    ForeignDataContext second;
    first.document = document.get();
    // Both contexts share one document on purpose: a setting kept in the document would show up in
    // the second context and fail the checks below.
    second.document = document.get();
    first.pluginSettings().insert(QStringLiteral("scc.channel"), 3);
    EXPECT_FALSE(second.pluginSettings().contains(QStringLiteral("scc.channel")));
    mResponder->choose(tmp.file("first.scc"));
    ASSERT_TRUE(first.selectExportFile(QStringLiteral("scc.export_file"), FormatFileType::SCCFile()));
    // The path that the first context kept under this very key must not be suggested here, so the
    // default name comes back.
    EXPECT_TRUE(second.suggestedExportFile(QStringLiteral("scc.export_file"), FormatFileType::SCCFile())
                    .filePath()
                    .endsWith(QStringLiteral("/export.scc")));
}

TEST_F(ForeignDataPluginTest, TheFileTypesNameTheirFilters)
{
    EXPECT_EQ(FormatFileType::TextFile().dialogFilter(), "Text File (*.txt *.ascii *.text)");
    EXPECT_EQ(FormatFileType::XMLFile().dialogFilter(), "XML Files (*.xml)");
}

} // namespace
