/*
 * Builds menu bars in memory and compares them with a written-out table, then checks how items are
 * looked up, added, removed and shared between windows. Most tests make a MenuModel of their own,
 * so changes stay inside one test. The start-up tests run StartupMenus::fill on a fresh bar with
 * format lists made here, then read the submenus back through captions, array members and tags.
 * The walk helpers flatten a bar depth first, which is the order of the expected table.
 */
#include "core/KeyNotFoundException.h"
#include "core/NilObjectException.h"
#include "menus/AboutVerbexaMenu.h"
#include "menus/MenuModel.h"
#include "menus/StartupMenus.h"
#include "settings/VideoAspectRatio.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <set>

namespace {

// One row per entry of the bar, depth first: "Menu/Item" paths, separators as "-".
struct Row
{
    // The parts are item names, not captions, joined by "/". A separator has just "-" as its last
    // part, so several rows of a menu can share one path, and the position in the table tells them
    // apart.
    const char* path;
    const char* caption;
    const char* keys; // portable key text, "" for none
    bool autoEnabled;
};

// clang-format off
const Row kBar[] = {
    {"FileMenu", "&File", "", false},
    {"FileMenu/FileNew", "&New Document", "Ctrl+N", false},
    {"FileMenu/FileNewDocumentforMediaFile", "New &Document with Media File...", "Ctrl+Shift+N", true},
    {"FileMenu/FileOpen", "&Open Document...", "Ctrl+O", false},
    {"FileMenu/FileOpenRecent", "Open &Recent", "", true},
    {"FileMenu/FileOpenRecent/Untitled0", "", "", true},
    {"FileMenu/FileClose", "&Close Window", "Ctrl+W", false},
    {"FileMenu/FileSave", "&Save", "Ctrl+S", false},
    {"FileMenu/FileSaveAs", "Save &As...", "Ctrl+Shift+S", false},
    {"FileMenu/-", "-", "", false},
    {"FileMenu/FileExportCurrentFrameAsJPEG", "Save Current Frame as JPEG...", "", false},
    {"FileMenu/FileSaveTimeSeriesAsJPEGs", "Save Time Series as JPEGs...", "", false},
    {"FileMenu/FileSaveSubtitledMovie", "Save Subtitled Movie...", "", true},
    {"FileMenu/-", "-", "", false},
    {"FileMenu/FileImport", "&Import", "", true},
    {"FileMenu/FileImport/FileImportFormat", "Import Template", "", true},
    {"FileMenu/FileExportList", "Export", "", true},
    {"FileMenu/FileExportList/FileExportFormat", "FileExportFormat Template", "", true},
    {"FileMenu/-", "-", "", false},
    {"FileMenu/FilePageSetup", "Page Set&up...", "", false},
    {"FileMenu/FilePrint", "&Print...", "Ctrl+P", false},
    {"FileMenu/-", "-", "", false},
    {"FileMenu/FileQuit", "Quit", "Ctrl+Q", true},

    {"EditMenu", "&Edit", "", false},
    {"EditMenu/EditUndo", "&Undo", "Ctrl+Z", false},
    {"EditMenu/EditRedo", "R&edo", "Ctrl+Y", false},
    {"EditMenu/-", "-", "", false},
    {"EditMenu/EditCut", "Cu&t", "Ctrl+X", false},
    {"EditMenu/EditCopy", "&Copy", "Ctrl+C", false},
    {"EditMenu/EditPaste", "&Paste", "Ctrl+V", false},
    {"EditMenu/EditClear", "Delete", "", false},
    {"EditMenu/EditSelectAll", "Select &All", "Ctrl+A", false},
    {"EditMenu/-", "-", "", false},
    {"EditMenu/EditCopyTime", "Copy &Time to Clipboard", "Ctrl+Shift+C", false},
    {"EditMenu/EditPasteTime", "&Insert Time", "Ctrl+;", false},
    {"EditMenu/EditInsertSnippet", "Insert Snippet...", "Ctrl+1", false},
    {"EditMenu/EditInsertTimeSeries", "Insert Time Series...", "", true},
    {"EditMenu/-", "-", "", false},
    {"EditMenu/MediaEnableShortcuts", "Enable &Shortcuts", "", false},
    {"EditMenu/MediaEditShortcuts", "&Edit Shortcuts...", "", false},
    {"EditMenu/EditEditSnippets", "Edit Snippets...", "", true},
    {"EditMenu/-", "-", "", false},
    {"EditMenu/FindOpenWindow", "&Find...", "Ctrl+F", false},
    {"EditMenu/FindNext", "Find &Next", "Ctrl+G", false},
    {"EditMenu/FindReplace", "&Replace", "Ctrl+=", false},
    {"EditMenu/FindReplaceFind", "Replace and Find Ne&xt", "Ctrl+Shift+=", false},
    {"EditMenu/FindReplaceAll", "Replace A&ll", "", false},
    {"EditMenu/-", "-", "", false},
    {"EditMenu/EditPreferences", "Preferences...", "Ctrl+,", false},
    {"EditMenu/EditManageDevices", "Manage USB Devices...", "", false},
    {"EditMenu/EditSetUpFootPedal", "Setup Foot Pedal...", "", true},

    {"ViewMenu", "View ", "", true},
    {"ViewMenu/ViewPixelAspectRatio", "&Aspect Ratio", "", true},
    {"ViewMenu/ViewPixelAspectRatio/AspectRatioOption", "Aspect Ratio Template", "", false},
    {"ViewMenu/-", "-", "", false},
    {"ViewMenu/ViewTimeline", "&Timeline", "", true},
    {"ViewMenu/ViewRemote", "&Remote Buttons", "", true},

    {"MediaMenu", "&Media", "", false},
    {"MediaMenu/MediaShowInformation", "Select &Media Source...", "Ctrl+D", false},
    {"MediaMenu/MediaSelectFile", "Select Media &File...", "Ctrl+Shift+D", true},
    {"MediaMenu/-", "-", "", false},
    {"MediaMenu/MediaRevealMediaFile", "Re&veal Media File", "", false},
    {"MediaMenu/MediaReload", "&Reload Media", "Ctrl+R", true},
    {"MediaMenu/-", "-", "", false},
    {"MediaMenu/MediaDisplayTracks", "Display &Tracks...", "", false},
    {"MediaMenu/MediaMediaInspector", "Media Inspector", "", true},
    {"MediaMenu/-", "-", "", false},
    {"MediaMenu/MediaGo", "&Go to Time...", "Ctrl+T", false},

    {"TranscriptMenu", "&Transcript", "", true},
    {"TranscriptMenu/TranscriptSettings", "Transcript Settings...", "", true},
    {"TranscriptMenu/-", "-", "", false},
    {"TranscriptMenu/EditAdjustAllTimeCodes", "&Adjust Timecodes...", "", true},
    {"TranscriptMenu/TranscriptWordCount", "Word Count...", "", true},
    {"TranscriptMenu/TranscriptSyncOnce", "&Sync Transcript with Current Time", "Ctrl+K", true},
    {"TranscriptMenu/-", "-", "", false},
    {"TranscriptMenu/TranscriptCheckSpelling", "Check Spelling While Typing", "", true},
    {"TranscriptMenu/-", "-", "", false},
    {"TranscriptMenu/TranscriptDisplayCurrentFrameRate", "Display Timecode Format", "", true},
    {"TranscriptMenu/TranscriptDisplayTranscriptWidth", "Display Transcript Width", "", true},
    {"TranscriptMenu/-", "-", "", false},
    {"TranscriptMenu/TranscriptSetTranscriptWidth", "Set Transcript Width...", "", true},

    {"WindowMenu", "&Window", "", true},
    {"WindowMenu/WindowMinimize", "Minimize", "Ctrl+M", true},
    {"WindowMenu/WindowZoom", "Zoom", "", true},
    {"WindowMenu/-", "-", "", false},
    {"WindowMenu/WindowShowSnippets", "Show S&nippets", "", true},
    {"WindowMenu/WindowShowQuickRef", "Show &Shortcuts", "", true},
    {"WindowMenu/WindowShowTips", "Show &Tips", "", true},
    {"WindowMenu/-", "-", "", false},
    {"WindowMenu/WindowShowBackups", "Show Backups", "", true},
    {"WindowMenu/WindowShowStatus", "Show Status", "", true},
    {"WindowMenu/-", "-", "", false},

    {"HelpMenu", "&Help", "", false},
    {"HelpMenu/HelpDebug", "Debug", "", true},
    {"HelpMenu/HelpDebug/DebugMenuLogMemoryStatus", "Log Memory Status", "", true},
    {"HelpMenu/HelpDebug/DebugMenuDumpObjects", "Dump Objects", "", true},
    {"HelpMenu/HelpDebug/-", "-", "", false},
    {"HelpMenu/HelpDebug/TestWelcomeWizard", "Test Welcome Wizard", "", true},
    {"HelpMenu/HelpDebug/-", "-", "", false},
    {"HelpMenu/HelpDebug/DebugInspectMediaFileReferences", "Inspect Media File References...", "", true},
    {"HelpMenu/HelpDebug/-", "-", "", false},
    {"HelpMenu/HelpDebug/DebugRevealv25Settings", "Reveal v2.5 Settings Folder", "", true},
    {"HelpMenu/HelpDebug/-", "-", "", false},
    {"HelpMenu/HelpDebug/DebugCrashVerbexa", "Crash Verbexa", "", true},
    {"HelpMenu/HelpGuide", "Show User &Guide", "", true},
    {"HelpMenu/HelpLicense", "Show End User &License Agreement", "", true},
    {"HelpMenu/-", "-", "", false},
    {"HelpMenu/VisitWebSite", "Visit &Web Site...", "", true},
    {"HelpMenu/VisitSupportPage", "Visit S&upport Page...", "", true},
    {"HelpMenu/VisitLabs", "Visit Verbexa Labs for More Exporters and Samples...", "", true},
    {"HelpMenu/-", "-", "", false},
    {"HelpMenu/HelpMakeSuggestion", "&Make a Suggestion...", "", true},
    {"HelpMenu/HelpReportBug", "Report a &Bug...", "", true},
    {"HelpMenu/-", "-", "", false},
    {"HelpMenu/AppleAbout", "&About Verbexa...", "", false},
    {"HelpMenu/AppleCheckforUpdates", "&Check for Updates...", "", false},
    {"HelpMenu/-", "-", "", false},
};
// clang-format on

struct Seen
{
    QString path;
    // Points into the bar that was walked; valid as long as that bar lives and the item is not
    // removed.
    MenuItem* item;
};

// Appends the entries of one menu to out and goes into a submenu right after the item that opens
// it, so parents come before their children. A failing ASSERT leaves just the current level of the
// recursion; the callers carry on with what was collected.
void walk(QMenu* menu, const QString& prefix, std::vector<Seen>& out)
{
    for (QAction* action : menu->actions()) {
        // Gives null for a plain QAction, which would have no name to build a path from.
        auto* item = qobject_cast<MenuItem*>(action);
        ASSERT_NE(item, nullptr) << "every entry is a named menu item";
        const QString path =
            prefix + QLatin1Char('/') + (item->isSeparator() ? QStringLiteral("-") : item->name());
        out.push_back({path, item});
        // Null for an item without a submenu, which ends the recursion there.
        if (QMenu* sub = item->menu<QMenu*>())
            walk(sub, path, out);
    }
}

// Flattens the whole bar. A top-level menu is recorded under its bare name, such as "FileMenu",
// and that name becomes the prefix of everything below it.
std::vector<Seen> walkBar(MenuModel& bar)
{
    std::vector<Seen> out;
    for (MenuItem* top : bar.topLevelItems()) {
        out.push_back({top->name(), top});
        walk(top->menu<QMenu*>(), top->name(), out);
    }
    return out;
}

// Lists one menu's direct entries without going into submenus. Separators show as "-" whatever
// text they hold, so this helper cannot reveal a separator with a caption; another test looks at
// that. The menu must exist, as the result of the lookup is used unchecked.
QStringList captions(MenuModel& bar, const QString& menuName)
{
    QStringList result;
    for (QAction* action : bar.menu(menuName)->actions())
        result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// Stands in for the real export and import formats with fixed lists and lookups, so the expected
// submenus do not depend on which formats are installed.
StartupMenus::Sources formatSources()
{
    StartupMenus::Sources sources;
    // The "-" asks for a separator at that place. The plugins are not named here; the fill adds
    // them behind these entries.
    sources.exportMenuList = {"html", "text", "tabbed", "xml", "-", "fcp", "stl", "subrip", "vtt"};
    sources.importMenuList = {"text", "tabbed", "xml"};
    // Turns a format id into its caption without the trailing dots, which the fill adds. An id
    // missing from the table would show up as "UNKNOWN..." in the menu.
    sources.displayName = [](const QString& id) {
        static const QHash<QString, QString> names = {{"html", "HTML"},
                                                      {"text", "Plain Text"},
                                                      {"tabbed", "Tab-delimited Text"},
                                                      {"xml", "XML"},
                                                      {"fcp", "Final Cut Pro 7 XML"},
                                                      {"stl", "Spruce STL"},
                                                      {"subrip", "SubRip"},
                                                      {"vtt", "WebVTT"}};
        return names.value(id.toLower(), QStringLiteral("UNKNOWN"));
    };
    // Knows two plugins. For any other id it returns an empty optional, the case that makes the
    // fill throw.
    sources.plugin = [](const QString& id) -> std::optional<StartupMenus::Plugin> {
        if (id == QLatin1String("scc"))
            return StartupMenus::Plugin{"scc", "Scenarist Closed Caption (SCC)"};
        if (id == QLatin1String("fcpmarker"))
            return StartupMenus::Plugin{"fcpmarker", "Final Cut Pro 7 Markers"};
        return std::nullopt;
    };
    return sources;
}

TEST(MenuBarTest, EveryMenuItemCaptionAndShortcutAsDefined)
{
    MenuModel bar;
    const std::vector<Seen> seen = walkBar(bar);
    // Both lists are read with one index below, so a missing or extra entry has to end the test
    // here.
    ASSERT_EQ(seen.size(), std::size(kBar));
    for (size_t i = 0; i < seen.size(); ++i) {
        const Row& row = kBar[i];
        const MenuItem* item = seen[i].item;
        SCOPED_TRACE(row.path);
        EXPECT_EQ(seen[i].path, QString::fromUtf8(row.path));
        // For a separator just the place in the table is checked; the "-" in its caption column is
        // for the reader and is not compared.
        if (item->isSeparator())
            continue;
        EXPECT_EQ(item->text(), QString::fromUtf8(row.caption));
        // Portable text spells keys the same way on each platform and in each language, so
        // "Ctrl+N" in the table needs no variants.
        EXPECT_EQ(item->shortcut(),
                  QKeySequence::fromString(QString::fromUtf8(row.keys), QKeySequence::PortableText));
        EXPECT_EQ(item->autoEnabled(), row.autoEnabled);
        // Tolerates one hidden item by name; the check after the loop makes sure that it really is
        // hidden.
        EXPECT_TRUE(item->isVisible() || item->name() == QLatin1String("FileSaveSubtitledMovie"));
    }
    EXPECT_FALSE(bar.item(QStringLiteral("FileSaveSubtitledMovie"))->isVisible());
}

TEST(MenuBarTest, NamesAndShortcutsOccurOnce)
{
    MenuModel bar;
    std::set<QString> names;
    std::set<QString> keys;
    for (const MenuItem* item : bar.allItems()) {
        if (item->isSeparator())
            continue;
        // Members of an item array share their template's name. Names are therefore compared for
        // ordinary items, with index -1, and for templates, with index 0, but not for members from
        // 1 upwards.
        if (item->index() <= 0) {
            EXPECT_TRUE(names.insert(item->name()).second) << item->name().toStdString();
        }
        if (!item->shortcut().isEmpty()) {
            EXPECT_TRUE(keys.insert(item->shortcut().toString()).second) << item->name().toStdString();
        }
    }
    // Guards against a shortcut getting lost: 8 in File, 14 in Edit, 4 in Media and one each in
    // Transcript and Window.
    EXPECT_EQ(keys.size(), 28u);
}

TEST(MenuBarTest, ShortcutTextMapsCommandOptionAndControl)
{
    struct Case
    {
        const char* text;
        QKeySequence keys;
    };
    // Cmd becomes Qt's CTRL and Control becomes META, because on macOS Qt reports the Command key
    // as Ctrl and the Control key as Meta. "+" is both the separator and a possible key, so in
    // "Cmd++" the last one is the key. "Cmd+Shift+=" keeps Shift and the equals key and does not
    // turn into a plus. An empty text gives an empty sequence.
    const Case cases[] = {
        {"Cmd+N", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"Cmd+Shift+N", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {"Cmd+;", QKeySequence(Qt::CTRL | Qt::Key_Semicolon)},
        {"Cmd+=", QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {"Cmd+Shift+=", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal)},
        {"Cmd+,", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"Cmd+1", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"Option+Cmd+K", QKeySequence(Qt::ALT | Qt::CTRL | Qt::Key_K)},
        {"Control+K", QKeySequence(Qt::META | Qt::Key_K)},
        {"Cmd++", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"", QKeySequence()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuItem::keySequenceFor(QString::fromUtf8(c.text)), c.keys) << c.text;
}

TEST(MenuBarTest, ItemKindsAndSpecialItems)
{
    MenuModel bar;
    EXPECT_EQ(bar.item("FileQuit")->kind(), MenuItem::Kind::Quit);
    EXPECT_EQ(bar.item("EditPreferences")->kind(), MenuItem::Kind::Preferences);
    // Recognised by its class, where the items around it are told apart by their kind.
    EXPECT_NE(qobject_cast<AboutVerbexaMenu*>(bar.item("AppleAbout")), nullptr);
    EXPECT_EQ(bar.item("AppleCheckforUpdates")->kind(), MenuItem::Kind::ApplicationMenu);
    EXPECT_EQ(bar.item("FileNew")->kind(), MenuItem::Kind::Plain);
    for (const char* sub :
         {"FileOpenRecent", "FileImport", "FileExportList", "ViewPixelAspectRatio", "HelpDebug"})
        EXPECT_TRUE(bar.item(sub)->isSubmenu()) << sub;
    // A template is itself member 0 of its array, so the count is 1 before anything has been
    // added.
    for (const char* templ : {"FileImportFormat", "FileExportFormat", "AspectRatioOption"}) {
        EXPECT_EQ(bar.item(templ)->index(), 0) << templ;
        EXPECT_EQ(bar.arrayCount(templ), 1) << templ;
    }
    // -1 marks an item that belongs to no array; newArrayMember refuses such a name.
    EXPECT_EQ(bar.item("FileNew")->index(), -1);
    EXPECT_EQ(bar.menu("FileOpenRecent")->actions().size(), 1) << "the placeholder the recent files replace";
    EXPECT_EQ(bar.item("Untitled0")->text(), QString());
    // Two ways to look up a name: item() answers null for an unknown one, requireItem() throws.
    EXPECT_EQ(bar.item("NoSuchItem"), nullptr);
    EXPECT_THROW(bar.requireItem("NoSuchItem"), KeyNotFoundException);
}

TEST(MenuBarTest, EveryWindowShowsTheSameMenus)
{
    MenuModel bar;
    // The windows are declared after the bar and are therefore destroyed before it, while the
    // shared actions still exist.
    QMainWindow first;
    QMainWindow second;
    bar.installMenuBar(&first);
    bar.installMenuBar(&second);
    ASSERT_EQ(first.menuBar()->actions().size(), 7);
    // The lists hold pointers, so equality means that both windows show the very same actions, not
    // copies with equal captions.
    EXPECT_EQ(first.menuBar()->actions(), second.menuBar()->actions());
    EXPECT_EQ(first.menuBar()->actions()[0]->menu<QMenu*>(), bar.menu("FileMenu"));
    // A caption changed once shows in every window.
    bar.item("ViewMenu")->setText("&View");
    EXPECT_EQ(second.menuBar()->actions()[2]->text(), QStringLiteral("&View"));
    EXPECT_EQ(&MenuModel::shared(), &MenuModel::shared());
}

TEST(MenuBarTest, ArrayMembersFollowTheTemplateInIndexOrder)
{
    MenuModel bar;
    // The new index is the current count: 1 while there is just the template, then 2. The member
    // starts with the template's caption and flag, so the caller still has to set a caption of its
    // own.
    MenuItem* one = bar.newArrayMember("FileExportFormat");
    MenuItem* two = bar.newArrayMember("FileExportFormat");
    EXPECT_EQ(one->index(), 1);
    EXPECT_EQ(two->index(), 2);
    EXPECT_EQ(one->text(), QStringLiteral("FileExportFormat Template"));
    EXPECT_TRUE(one->autoEnabled());
    EXPECT_EQ(bar.arrayMember("FileExportFormat", 2), two);
    // The template counts as a member, so two additions make three.
    EXPECT_EQ(bar.arrayCount("FileExportFormat"), 3);
    const QList<QAction*> actions = bar.menu("FileExportList")->actions();
    // New members go behind the earlier ones, which keeps the order in the menu equal to the index
    // order.
    EXPECT_EQ(actions, (QList<QAction*>{bar.arrayMember("FileExportFormat", 0), one, two}));
    EXPECT_THROW(bar.newArrayMember("FileNew"), KeyNotFoundException);
}

TEST(MenuBarTest, ItemsAddedAndRemovedAtRunTime)
{
    MenuModel bar;
    // The bar takes over ownership of the item; the returned plain pointer is for further use by
    // the caller.
    MenuItem* entry = bar.appendItem(
        "WindowMenu", std::make_unique<MenuItem>("ZanWindowMenuItem", "untitled", QString(), true));
    EXPECT_EQ(bar.menu("WindowMenu")->actions().last(), entry);
    EXPECT_EQ(bar.parentItem(entry), bar.item("WindowMenu"));
    // The pointer is not used again after this call. The remaining checks go by name, since the
    // item may no longer exist.
    EXPECT_TRUE(bar.removeItem(entry));
    EXPECT_EQ(bar.item("ZanWindowMenuItem"), nullptr);
    // The Window menu ends with a separator by definition, and that is its last entry again.
    EXPECT_EQ(bar.menu("WindowMenu")->actions().last()->isSeparator(), true);
    // Removing an unknown name is no error and just reports false, while adding to an unknown menu
    // throws.
    EXPECT_FALSE(bar.removeItem("ZanWindowMenuItem"));
    EXPECT_THROW(bar.appendItem("NoMenu", std::make_unique<MenuItem>("x", "x", QString(), true)),
                 KeyNotFoundException);
}

TEST(MenuBarTest, StartupFillsTheSubmenusAndDropsWhatIsNotOffered)
{
    MenuModel bar;
    // The last argument decides whether the Debug submenu stays; false removes it.
    StartupMenus::fill(bar, formatSources(), false);

    EXPECT_EQ(bar.item("ViewMenu")->text(), QStringLiteral("&View"));
    EXPECT_EQ(captions(bar, "ViewPixelAspectRatio"),
              (QStringList{"Use Media Ratio", "4:3", "16:9", "2.35:1"}));
    // The template was reused as the first member: four ratios give indexes 0 to 3, and no "Aspect
    // Ratio Template" entry is left over.
    for (int i = 0; i < 4; ++i) {
        MenuItem* member = bar.arrayMember("AspectRatioOption", i);
        ASSERT_NE(member, nullptr);
        // The tag holds the address of an entry in the shared ratio list, so what is compared is
        // identity, not an equal ratio.
        EXPECT_EQ(member->tag().value<const VideoAspectRatio*>(), &VideoAspectRatio::all()[size_t(i)]);
        EXPECT_FALSE(member->autoEnabled());
    }
    // Fourteen entries: the nine from the list at 0 to 8, a separator at 9, the plugins at 10 and
    // 11, a separator at 12 and the link entry at 13. The separators are array members too and
    // take up an index.
    EXPECT_EQ(captions(bar, "FileExportList"),
              (QStringList{"HTML...", "Plain Text...", "Tab-delimited Text...", "XML...", "-",
                           "Final Cut Pro 7 XML...", "Spruce STL...", "SubRip...", "WebVTT...", "-",
                           "Final Cut Pro 7 Markers...", "Scenarist Closed Caption (SCC)...", "-",
                           "Visit Verbexa Labs for More Exporters..."}));
    // The expected tags by index, with null where a separator stands. A handler can tell the
    // formats apart by the tag, without reading the caption.
    const char* exportTags[] = {"html",   "text", "tabbed", "xml",       nullptr, "fcp",   "stl",
                                "subrip", "vtt",  nullptr,  "fcpmarker", "scc",   nullptr, "labs"};
    for (int i = 0; i < 14; ++i) {
        MenuItem* member = bar.arrayMember("FileExportFormat", i);
        ASSERT_NE(member, nullptr) << i;
        if (exportTags[i])
            EXPECT_EQ(member->tag().toString(), QString::fromUtf8(exportTags[i])) << i;
        else
            EXPECT_TRUE(member->isSeparator()) << i;
    }
    // Three formats at 0 to 2 and a separator at 3 put the plugin at 4. Of the two plugins just
    // "scc" is offered for import.
    EXPECT_EQ(captions(bar, "FileImport"), (QStringList{"Plain Text...", "Tab-delimited Text...", "XML...",
                                                        "-", "Scenarist Closed Caption (SCC)..."}));
    EXPECT_EQ(bar.arrayMember("FileImportFormat", 4)->tag().toString(), QStringLiteral("scc"));

    // The item that was merely hidden in the fresh bar is now removed, so even a lookup by name
    // finds nothing.
    EXPECT_EQ(bar.item("FileSaveSubtitledMovie"), nullptr);
    EXPECT_EQ(bar.item("HelpDebug"), nullptr);
    // Removing the Debug submenu takes its entries along; their names must not stay behind in the
    // lookup.
    EXPECT_EQ(bar.item("DebugCrashVerbexa"), nullptr);
    EXPECT_EQ(bar.menu("HelpMenu")->actions().first()->text(), QStringLiteral("Show User &Guide"));
    EXPECT_EQ(bar.menu("FileMenu")->actions().size(), 18) << "14 items and 4 separators";
    // An array whose template was never given a caption would still show the word "Template" to
    // the user.
    for (const MenuItem* item : bar.allItems())
        EXPECT_FALSE(item->text().contains(QStringLiteral("Template"))) << item->name().toStdString();

    // Counts the separators above the About item. Help has one more at its very end, which the
    // early exit from the loop leaves out.
    int separators = 0;
    for (QAction* action : bar.menu("HelpMenu")->actions()) {
        if (action == bar.item("AppleAbout"))
            break;
        separators += action->isSeparator() ? 1 : 0;
    }
    EXPECT_EQ(separators, 3);
}

// A menu draws the text of a separator that has one: every separator, those that the start-up fill
// makes in File > Export and File > Import included, carries no caption and no shortcut.
TEST(MenuBarTest, SeparatorsCarryNoCaption)
{
    MenuModel bar;
    StartupMenus::fill(bar, formatSources(), false);
    int separators = 0;
    for (const Seen& seen : walkBar(bar)) {
        if (!seen.item->isSeparator())
            continue;
        ++separators;
        EXPECT_EQ(seen.item->text(), QString()) << seen.path.toStdString();
        EXPECT_TRUE(seen.item->shortcut().isEmpty()) << seen.path.toStdString();
    }
    // The File menu alone keeps four separators, so a larger number shows that the walk also
    // reached other menus.
    EXPECT_GT(separators, 4);
    for (const char* array : {"FileExportFormat", "FileImportFormat"}) {
        int found = 0;
        // Runs until arrayMember returns null, which it does for the first index past the end, so
        // no count is needed.
        for (int i = 0; MenuItem* member = bar.arrayMember(QString::fromLatin1(array), i); ++i) {
            if (member->isSeparator()) {
                ++found;
                // A new array member begins with the template's caption, so one that is turned
                // into a separator must have that text cleared.
                EXPECT_EQ(member->text(), QString()) << array << " " << i;
            }
        }
        // Makes sure the loop met a separator at all: Export has them at 4, 9 and 12, Import at 3.
        EXPECT_GT(found, 0) << array;
    }
}

TEST(MenuBarTest, StartupKeepsTheDebugMenuWhenAskedFor)
{
    MenuModel bar;
    StartupMenus::fill(bar, formatSources(), true);
    EXPECT_EQ(bar.menu("HelpMenu")->actions().first(), bar.item("HelpDebug"));
    // Six commands and four separators, the same as in the unfilled bar, so keeping the submenu
    // leaves its entries untouched.
    EXPECT_EQ(bar.menu("HelpDebug")->actions().size(), 10);
}

TEST(MenuBarTest, StartupStopsAtAPluginThatIsNotRegistered)
{
    MenuModel bar;
    StartupMenus::Sources sources = formatSources();
    // Replaces the lookup with one that knows just "fcpmarker", the plugin that comes first in the
    // Export submenu, so the fill fails at "scc" with part of its work done.
    sources.plugin = [](const QString& id) -> std::optional<StartupMenus::Plugin> {
        if (id == QLatin1String("fcpmarker"))
            return StartupMenus::Plugin{"fcpmarker", "Final Cut Pro 7 Markers"};
        return std::nullopt;
    };
    // The fill reports an unknown plugin by throwing instead of skipping it, and it does not undo
    // its earlier steps.
    EXPECT_THROW(StartupMenus::fill(bar, sources, false), NilObjectException);
    // What was made before the failure stays.
    EXPECT_EQ(bar.arrayCount("FileExportFormat"), 12);
    // The nine list entries take 0 to 8, the separator 9 and this plugin 10. A count of 12
    // therefore includes a member at index 11, made before the lookup of "scc" failed.
    EXPECT_EQ(bar.arrayMember("FileExportFormat", 10)->tag().toString(), QStringLiteral("fcpmarker"));
}

} // namespace
