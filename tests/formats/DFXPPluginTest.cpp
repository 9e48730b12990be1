/*
 * Runs a confirmed export and then an import through the DFXP plug-in with one context, checking
 * that the export leaves no file or error and the import no content or error.
 */
#include "FormatsTestSupport.h"

#include "formats/DFXPPlugin.h"
#include "formats/ForeignDataContext.h"

#include <QDir>

using verbexa::test::FormatsTest;

namespace {

class DFXPPluginTest : public FormatsTest
{
};

TEST_F(DFXPPluginTest, AConfirmedExportWritesNothingAndReportsNothing)
{
    // The lookup ignores case: DFXP finds the plug-in whose ID is dfxp.
    auto* plugin = dynamic_cast<DFXPPlugin*>(ForeignDataPlugin::getPlugin(QStringLiteral("DFXP")));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getID(), "dfxp");
    const auto document = makeDocument(QStringLiteral("[00:00:01.00] Hello"));
    ForeignDataContext context;
    context.document = document.get();
    int shown = 0;
    // Counts the calls and, as the count is then above 0, answers true to confirm the dialog.
    DFXPPlugin::exportDialog().install([&shown](ForeignDataContext&) { return ++shown > 0; });
    context.prepareForExport();
    plugin->doExport(context);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(context.hasErrors());
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
    EXPECT_EQ(mResponder->count(), 0) << "no file is asked for";

    context.prepareForImport();
    plugin->doImport(context);
    EXPECT_FALSE(context.hasImportContent());
    EXPECT_FALSE(context.hasErrors());
}

} // namespace
