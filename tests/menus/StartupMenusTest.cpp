/*
 * Fills a menu model through the program's start-up code and compares the File export and import
 * lists, row by row, with the expected captions, tags and separators. The fixture fills one model
 * per test, and a shared helper looks at the same entries twice: as members of a named array and
 * as actions of the Qt menu. The last test drops the fixed lists and asks the format registry
 * itself which rows should be there.
 */
#include "menus/StartupMenus.h"
#include "formats/ForeignDataFormat.h"
#include "formats/ForeignDataPlugin.h"
#include "menus/MenuModel.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// A row with a caption needs a tag as well, because the tag is then compared as a C string.
struct Row
{
    const char* caption; // nullptr: a separator
    const char* tag;
};

// File > Export and File > Import as the program's own format and plugin registries fill them.
class StartupMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so a missing scc plugin is
        // reported here and not as shifted rows.
        ASSERT_NE(ForeignDataPlugin::getPlugin(QStringLiteral("scc")), nullptr);
        StartupMenus::fill(bar, sources, false);
    }

    void expectRows(const QString& arrayName, const QString& menuName, const std::vector<Row>& rows)
    {
        // The size checks come first because the loop below indexes the actions and the expected
        // rows with the same i.
        ASSERT_EQ(bar.arrayCount(arrayName), static_cast<int>(rows.size())) << arrayName.toStdString();
        const QList<QAction*> actions = bar.menu(menuName)->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(rows.size())) << menuName.toStdString();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const MenuItem* member = bar.arrayMember(arrayName, i);
            ASSERT_NE(member, nullptr) << i;
            // Compares addresses: the array member must be the very action shown in the menu, not
            // another one with the same text.
            EXPECT_EQ(static_cast<const QAction*>(member), actions[i]) << "menu order is index order, " << i;
            if (rows[size_t(i)].caption == nullptr) {
                EXPECT_TRUE(actions[i]->isSeparator()) << i;
                EXPECT_EQ(actions[i]->text(), QString()) << "a separator carries no caption, " << i;
                continue;
            }
            EXPECT_FALSE(actions[i]->isSeparator()) << i;
            EXPECT_EQ(actions[i]->text().toStdString(), rows[size_t(i)].caption) << i;
            EXPECT_EQ(member->tag().toString().toStdString(), rows[size_t(i)].tag) << i;
        }
    }

    StartupMenus::Sources sources;
    MenuModel bar;
};

TEST_F(StartupMenusTest, ExportListsTheRegistrysFormatsThenThePluginsThenTheLink)
{
    expectRows(QStringLiteral("FileExportFormat"), QStringLiteral("FileExportList"),
               {{"HTML...", "html"},
                {"Plain Text...", "text"},
                {"Tab-delimited Text...", "tabbed"},
                {"XML...", "xml"},
                {nullptr, nullptr},
                {"Final Cut Pro 7 XML...", "fcp"},
                {"Spruce STL...", "stl"},
                {"SubRip...", "subrip"},
                {"WebVTT...", "vtt"},
                {nullptr, nullptr},
                {"Final Cut Pro 7 Markers...", "fcpmarker"},
                {"Scenarist Closed Caption (SCC)...", "scc"},
                {nullptr, nullptr},
                {"Visit Verbexa Labs for More Exporters...", "labs"}});
}

TEST_F(StartupMenusTest, ImportListsTheRegistrysReadersThenThePlugin)
{
    expectRows(QStringLiteral("FileImportFormat"), QStringLiteral("FileImport"),
               {{"Plain Text...", "text"},
                {"Tab-delimited Text...", "tabbed"},
                {"XML...", "xml"},
                {nullptr, nullptr},
                {"Scenarist Closed Caption (SCC)...", "scc"}});
}

TEST_F(StartupMenusTest, EveryFormatRowIsNamedByTheRegistry)
{
    for (const QString& id : ForeignDataFormat::exportMenuList()) {
        // A dash in the registry's list stands for a separator, which has no named row to find, so
        // it counts as found at once.
        bool found = id == QLatin1String("-");
        for (int i = 0; !found && i < bar.arrayCount(QStringLiteral("FileExportFormat")); ++i) {
            const MenuItem* member = bar.arrayMember(QStringLiteral("FileExportFormat"), i);
            found = member->tag().toString() == id &&
                    member->text() == ForeignDataFormat::displayName(id) + QStringLiteral("...");
        }
        EXPECT_TRUE(found) << id.toStdString();
    }
}

} // namespace
