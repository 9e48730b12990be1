/*
 * Builds the program's single set of menus from static row tables and offers lookup, growth and
 * removal of items by name. The constructor makes the dispatcher first, then fills one top-level
 * menu after another; each row becomes a MenuItem that is parented to the model and, unless it is
 * a separator or opens a submenu, handed to the dispatcher. Lookups walk the live menu tree rather
 * than an index, so they follow every insertion and removal at once. Each window gets its own
 * QMenuBar, but all the bars show the same top-level items, so a change to an item appears in
 * every window.
 */
#include "menus/MenuModel.h"

#include "controls/MenuItemNames.h"
#include "core/KeyNotFoundException.h"
#include "menus/AboutVerbexaMenu.h"
#include "menus/MenuDispatcher.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <iterator>
#include <utility>

namespace {

// Bits that combine in Row::flags: ArrayTemplate | Checkable is 4 + 8 = 12, and build() then gives
// the item index 0 and makes it checkable.
enum RowFlag : unsigned {
    Submenu = 1,
    Hidden = 2,
    ArrayTemplate = 4,
    Checkable = 8,
    AboutItem = 16,
};

namespace Item = MenuItemNames;

// These name the autoEnabled column of the tables. Both sorts start disabled, since the MenuItem
// constructor disables every item; a NotAuto item is left to the enabling steps of the handlers.
constexpr bool Auto = true;
constexpr bool NotAuto = false;
using Kind = MenuItem::Kind;

// Stays null until shared() is first called, and becomes null again when the application object is
// destroyed.
std::unique_ptr<MenuModel> gSharedMenuBar;

void releaseSharedMenuBar()
{
    // The menus are widgets: they must go while the application object still stands.
    gSharedMenuBar.reset();
}

} // namespace

// One row of a menu table. A row whose submenu is set goes into that submenu of the menu being
// built; separators have the caption "-" and no name anything refers to.
struct MenuModel::Row
{
    // Null means the menu being built. build() tests isNull(), so an empty but non-null string
    // would be looked up as a name and find no menu.
    QLatin1String submenu;
    QLatin1String name;
    // UTF-8 text. A caption of exactly "-" makes the MenuItem constructor turn the item into a
    // separator.
    const char* caption;
    const char* shortcut;
    bool autoEnabled;
    unsigned flags;
    MenuItem::Kind kind;
};

// The argument is the submenu that gets the line, or nullptr for the menu being built.
#define SEPARATOR(sub)                                                                                       \
    {                                                                                                        \
        sub, QLatin1String(""), "-", "", false, 0, Kind::Plain                                               \
    }

// The dispatcher has to exist before any table is built, because newMenu() connects each menu to
// it and build() hands it the items. It receives a model that has no menus yet.
MenuModel::MenuModel(QObject* parent) : QObject(parent), mDispatcher(std::make_unique<MenuDispatcher>(*this))
{
    // The order of these calls is the order of the menus in every bar, since each call appends to
    // mTopLevel and createMenuBar() copies that order.
    FileMenu();
    EditMenu();
    ViewMenu();
    MediaMenu();
    TranscriptMenu();
    WindowMenu();
    HelpMenu();
}

MenuModel::~MenuModel()
{
    // Stop dispatching and enabling before the items go.
    mDispatcher.reset();
}

// The first call needs a running QApplication, because it creates widgets. The pointer is still
// null while the constructor runs, so nothing called from there may use shared(): it would start
// building a second model.
MenuModel& MenuModel::shared()
{
    if (!gSharedMenuBar) {
        auto bar = std::make_unique<MenuModel>();
        gSharedMenuBar = std::move(bar);
        // Registered only after the build succeeded. If the constructor throws, the pointer stays
        // null, no routine is registered and the next call tries again.
        qAddPostRoutine(releaseSharedMenuBar);
    }
    return *gSharedMenuBar;
}

// Must run before build() for the same name: build() finds its target through mTopLevel, and
// without this entry the lookup would give null.
void MenuModel::addTopLevel(const QString& name, const QString& caption, bool autoEnabled)
{
    auto* top = new MenuItem(name, caption, QString(), autoEnabled, this);
    newMenu(top);
    // The menus themselves stay available; only their items are enabled and disabled.
    top->setEnabled(true);
    mTopLevel.append(top);
}

// Gives the item an empty menu that carries the item's name and text. The caller fills it later,
// through menu() with that name.
QMenu* MenuModel::newMenu(MenuItem* owner)
{
    // The menu has no parent widget, and setMenu() does not take ownership, so the entry in mMenus
    // is what keeps it alive and finally deletes it.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(owner->name());
    menu->setTitle(owner->text());
    owner->setMenu(menu.get());
    // aboutToShow is emitted just before the menu appears, so the item states are already current
    // when it is drawn. Submenus are connected too, as they are also made here.
    connect(menu.get(), &QMenu::aboutToShow, mDispatcher.get(), &MenuDispatcher::enableMenus);
    QMenu* raw = menu.get();
    mMenus.push_back(std::move(menu));
    return raw;
}

// Adds the rows in table order. A row that names a submenu must come after the row that creates
// it, because the target is looked up in the tree as built so far: the Open Recent row attaches
// its menu first, and only then can the following row find it.
void MenuModel::build(const QString& topName, const Row* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        QMenu* parentMenu = row.submenu.isNull() ? menu(topName) : menu(row.submenu);
        const QString name = row.name;
        const QString caption = QString::fromUtf8(row.caption);
        const QString shortcut = QString::fromUtf8(row.shortcut);
        MenuItem* item = nullptr;
        // Only the name and caption reach this kind of item; the shortcut, autoEnabled and kind
        // columns of its row are not used.
        if (row.flags & AboutItem)
            item = new AboutVerbexaMenu(name, caption, this);
        else
            item = new MenuItem(name, caption, shortcut, row.autoEnabled, this, row.kind);
        // Index 0 makes the item the first member of its array. newArrayMember() looks for exactly
        // this member and copies its properties.
        if (row.flags & ArrayTemplate)
            item->setIndex(0);
        if (row.flags & Hidden)
            item->setVisible(false);
        if (row.flags & Checkable)
            item->setCheckable(true);
        // An item that opens a submenu is not a command, so it gets a menu instead of being
        // adopted by the dispatcher. Separators get neither.
        if (row.flags & Submenu)
            newMenu(item);
        else if (!item->isSeparator())
            mDispatcher->adopt(item);
        // addAction() does not take ownership; the item belongs to the model, which was passed as
        // its parent.
        parentMenu->addAction(item);
    }
}

void MenuModel::FileMenu()
{
    // The import and export submenus start with one array template each, to which newArrayMember()
    // adds the real entries. A Hidden row is still part of the menu, so item() finds it and it can
    // be shown later.
    static const Row rows[] = {
        {nullptr, Item::FileNew, "&New Document", "Cmd+N", NotAuto, 0, Kind::Plain},
        {nullptr, Item::FileNewDocumentforMediaFile, "New &Document with Media File...", "Cmd+Shift+N", Auto,
         0, Kind::Plain},
        {nullptr, Item::FileOpen, "&Open Document...", "Cmd+O", NotAuto, 0, Kind::Plain},
        {nullptr, Item::FileOpenRecent, "Open &Recent", "", Auto, Submenu, Kind::Plain},
        {Item::FileOpenRecent, Item::Untitled0, "", "", Auto, 0, Kind::Plain},
        {nullptr, Item::FileClose, "&Close Window", "Cmd+W", NotAuto, 0, Kind::Plain},
        {nullptr, Item::FileSave, "&Save", "Cmd+S", NotAuto, 0, Kind::Plain},
        {nullptr, Item::FileSaveAs, "Save &As...", "Cmd+Shift+S", NotAuto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::FileExportCurrentFrameAsJPEG, "Save Current Frame as JPEG...", "", NotAuto, 0,
         Kind::Plain},
        {nullptr, Item::FileSaveTimeSeriesAsJPEGs, "Save Time Series as JPEGs...", "", NotAuto, 0,
         Kind::Plain},
        {nullptr, Item::FileSaveSubtitledMovie, "Save Subtitled Movie...", "", Auto, Hidden, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::FileImport, "&Import", "", Auto, Submenu, Kind::Plain},
        {Item::FileImport, Item::FileImportFormat, "Import Template", "", Auto, ArrayTemplate, Kind::Plain},
        {nullptr, Item::FileExportList, "Export", "", Auto, Submenu, Kind::Plain},
        {Item::FileExportList, Item::FileExportFormat, "FileExportFormat Template", "", Auto, ArrayTemplate,
         Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::FilePageSetup, "Page Set&up...", "", NotAuto, 0, Kind::Plain},
        {nullptr, Item::FilePrint, "&Print...", "Cmd+P", NotAuto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::FileQuit, "Quit", "Cmd+Q", Auto, 0, Kind::Quit},
    };
    addTopLevel(Item::FileMenu, QStringLiteral("&File"), NotAuto);
    build(Item::FileMenu, rows, std::size(rows));
}

void MenuModel::EditMenu()
{
    // The prefix of an item name does not tell which menu holds it: some Media and Find names sit
    // here. Lookups search all menus, so a row can move to another table without changes to the
    // code that asks for it by name.
    static const Row rows[] = {
        {nullptr, Item::EditUndo, "&Undo", "Cmd+Z", NotAuto, 0, Kind::Plain},
        {nullptr, Item::EditRedo, "R&edo", "Cmd+Y", NotAuto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::EditCut, "Cu&t", "Cmd+X", NotAuto, 0, Kind::Plain},
        {nullptr, Item::EditCopy, "&Copy", "Cmd+C", NotAuto, 0, Kind::Plain},
        {nullptr, Item::EditPaste, "&Paste", "Cmd+V", NotAuto, 0, Kind::Plain},
        {nullptr, Item::EditClear, "Delete", "", NotAuto, 0, Kind::Plain},
        {nullptr, Item::EditSelectAll, "Select &All", "Cmd+A", NotAuto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::EditCopyTime, "Copy &Time to Clipboard", "Cmd+Shift+C", NotAuto, 0, Kind::Plain},
        {nullptr, Item::EditPasteTime, "&Insert Time", "Cmd+;", NotAuto, 0, Kind::Plain},
        {nullptr, Item::EditInsertSnippet, "Insert Snippet...", "Cmd+1", NotAuto, 0, Kind::Plain},
        {nullptr, Item::EditInsertTimeSeries, "Insert Time Series...", "", Auto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::MediaEnableShortcuts, "Enable &Shortcuts", "", NotAuto, Checkable, Kind::Plain},
        {nullptr, Item::MediaEditShortcuts, "&Edit Shortcuts...", "", NotAuto, 0, Kind::Plain},
        {nullptr, Item::EditEditSnippets, "Edit Snippets...", "", Auto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::FindOpenWindow, "&Find...", "Cmd+F", NotAuto, 0, Kind::Plain},
        {nullptr, Item::FindNext, "Find &Next", "Cmd+G", NotAuto, 0, Kind::Plain},
        {nullptr, Item::FindReplace, "&Replace", "Cmd+=", NotAuto, 0, Kind::Plain},
        {nullptr, Item::FindReplaceFind, "Replace and Find Ne&xt", "Cmd+Shift+=", NotAuto, 0, Kind::Plain},
        {nullptr, Item::FindReplaceAll, "Replace A&ll", "", NotAuto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::EditPreferences, "Preferences...", "Cmd+,", NotAuto, 0, Kind::Preferences},
        {nullptr, Item::EditManageDevices, "Manage USB Devices...", "", NotAuto, 0, Kind::Plain},
        {nullptr, Item::EditSetUpFootPedal, "Setup Foot Pedal...", "", Auto, 0, Kind::Plain},
    };
    addTopLevel(Item::EditMenu, QStringLiteral("&Edit"), NotAuto);
    build(Item::EditMenu, rows, std::size(rows));
}

void MenuModel::ViewMenu()
{
    // The aspect ratio template is both an array member and checkable, and newArrayMember() passes
    // the checkable property on, so every ratio added later can carry a check mark.
    static const Row rows[] = {
        {nullptr, Item::ViewPixelAspectRatio, "&Aspect Ratio", "", Auto, Submenu, Kind::Plain},
        {Item::ViewPixelAspectRatio, Item::AspectRatioOption, "Aspect Ratio Template", "", NotAuto,
         ArrayTemplate | Checkable, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::ViewTimeline, "&Timeline", "", Auto, Checkable, Kind::Plain},
        {nullptr, Item::ViewRemote, "&Remote Buttons", "", Auto, Checkable, Kind::Plain},
    };
    // The start-up gives the menu its final caption "&View".
    addTopLevel(Item::ViewMenu, QStringLiteral("View "), Auto);
    build(Item::ViewMenu, rows, std::size(rows));
}

void MenuModel::MediaMenu()
{
    static const Row rows[] = {
        {nullptr, Item::MediaShowInformation, "Select &Media Source...", "Cmd+D", NotAuto, 0, Kind::Plain},
        {nullptr, Item::MediaSelectFile, "Select Media &File...", "Cmd+Shift+D", Auto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::MediaRevealMediaFile, "Re&veal Media File", "", NotAuto, 0, Kind::Plain},
        {nullptr, Item::MediaReload, "&Reload Media", "Cmd+R", Auto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::MediaDisplayTracks, "Display &Tracks...", "", NotAuto, 0, Kind::Plain},
        {nullptr, Item::MediaMediaInspector, "Media Inspector", "", Auto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::MediaGo, "&Go to Time...", "Cmd+T", NotAuto, 0, Kind::Plain},
    };
    addTopLevel(Item::MediaMenu, QStringLiteral("&Media"), NotAuto);
    build(Item::MediaMenu, rows, std::size(rows));
}

void MenuModel::TranscriptMenu()
{
    static const Row rows[] = {
        {nullptr, Item::TranscriptSettings, "Transcript Settings...", "", Auto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::EditAdjustAllTimeCodes, "&Adjust Timecodes...", "", Auto, 0, Kind::Plain},
        {nullptr, Item::TranscriptWordCount, "Word Count...", "", Auto, 0, Kind::Plain},
        {nullptr, Item::TranscriptSyncOnce, "&Sync Transcript with Current Time", "Cmd+K", Auto, 0,
         Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::TranscriptCheckSpelling, "Check Spelling While Typing", "", Auto, Checkable,
         Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::TranscriptDisplayCurrentFrameRate, "Display Timecode Format", "", Auto, Checkable,
         Kind::Plain},
        {nullptr, Item::TranscriptDisplayTranscriptWidth, "Display Transcript Width", "", Auto, Checkable,
         Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::TranscriptSetTranscriptWidth, "Set Transcript Width...", "", Auto, 0, Kind::Plain},
    };
    addTopLevel(Item::TranscriptMenu, QStringLiteral("&Transcript"), Auto);
    build(Item::TranscriptMenu, rows, std::size(rows));
}

void MenuModel::WindowMenu()
{
    static const Row rows[] = {
        {nullptr, Item::WindowMinimize, "Minimize", "Cmd+M", Auto, 0, Kind::Plain},
        {nullptr, Item::WindowZoom, "Zoom", "", Auto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::WindowShowSnippets, "Show S&nippets", "", Auto, 0, Kind::Plain},
        {nullptr, Item::WindowShowQuickRef, "Show &Shortcuts", "", Auto, 0, Kind::Plain},
        {nullptr, Item::WindowShowTips, "Show &Tips", "", Auto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::WindowShowBackups, "Show Backups", "", Auto, 0, Kind::Plain},
        {nullptr, Item::WindowShowStatus, "Show Status", "", Auto, 0, Kind::Plain},
        // The window registry lists the open windows below this last separator.
        SEPARATOR(nullptr),
    };
    addTopLevel(Item::WindowMenu, QStringLiteral("&Window"), Auto);
    build(Item::WindowMenu, rows, std::size(rows));
}

void MenuModel::HelpMenu()
{
    // The Debug row comes first because later rows name it as their submenu. Those rows may stand
    // anywhere after it: they go into the submenu and leave the order of the Help menu itself
    // unchanged. The last separator is written out because the macro always gives Kind::Plain.
    static const Row rows[] = {
        {nullptr, Item::HelpDebug, "Debug", "", Auto, Submenu, Kind::Plain},
        {nullptr, Item::HelpGuide, "Show User &Guide", "", Auto, 0, Kind::Plain},
        {nullptr, Item::HelpLicense, "Show End User &License Agreement", "", Auto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::VisitWebSite, "Visit &Web Site...", "", Auto, 0, Kind::Plain},
        {nullptr, Item::VisitSupportPage, "Visit S&upport Page...", "", Auto, 0, Kind::Plain},
        {nullptr, Item::VisitLabs, "Visit Verbexa Labs for More Exporters and Samples...", "", Auto, 0,
         Kind::Plain},
        SEPARATOR(nullptr),
        {nullptr, Item::HelpMakeSuggestion, "&Make a Suggestion...", "", Auto, 0, Kind::Plain},
        {nullptr, Item::HelpReportBug, "Report a &Bug...", "", Auto, 0, Kind::Plain},
        SEPARATOR(nullptr),
        {Item::HelpDebug, Item::DebugMenuLogMemoryStatus, "Log Memory Status", "", Auto, 0, Kind::Plain},
        {Item::HelpDebug, Item::DebugMenuDumpObjects, "Dump Objects", "", Auto, 0, Kind::Plain},
        SEPARATOR(Item::HelpDebug),
        {Item::HelpDebug, Item::TestWelcomeWizard, "Test Welcome Wizard", "", Auto, 0, Kind::Plain},
        SEPARATOR(Item::HelpDebug),
        {Item::HelpDebug, Item::DebugInspectMediaFileReferences, "Inspect Media File References...", "", Auto,
         0, Kind::Plain},
        SEPARATOR(Item::HelpDebug),
        {Item::HelpDebug, Item::DebugRevealv25Settings, "Reveal v2.5 Settings Folder", "", Auto, 0,
         Kind::Plain},
        SEPARATOR(Item::HelpDebug),
        {Item::HelpDebug, Item::DebugCrashVerbexa, "Crash Verbexa", "", Auto, 0, Kind::Plain},
        // The application-menu items come last; a desktop with an application menu shows them there.
        {nullptr, Item::AppleAbout, "&About Verbexa...", "", NotAuto, AboutItem, Kind::ApplicationMenu},
        {nullptr, Item::AppleCheckforUpdates, "&Check for Updates...", "", NotAuto, 0, Kind::ApplicationMenu},
        {nullptr, QLatin1String(""), "-", "", false, 0, Kind::ApplicationMenu},
    };
    addTopLevel(Item::HelpMenu, QStringLiteral("&Help"), NotAuto);
    build(Item::HelpMenu, rows, std::size(rows));
}

#undef SEPARATOR

// Appends each item before the contents of its submenu, so the list follows the menus from top to
// bottom. Actions that are not MenuItems are skipped, together with any submenu of theirs.
void MenuModel::collect(QMenu* menu, QList<MenuItem*>& out) const
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        auto* item = qobject_cast<MenuItem*>(action);
        if (!item)
            continue;
        out.append(item);
        if (QMenu* sub = item->menu<QMenu*>())
            collect(sub, out);
    }
}

// Returns a new list on each call, hidden items and separators included, so a caller may add or
// remove items while going through it.
QList<MenuItem*> MenuModel::allItems() const
{
    QList<MenuItem*> items;
    for (MenuItem* top : mTopLevel) {
        items.append(top);
        collect(top->menu<QMenu*>(), items);
    }
    return items;
}

// Returns the first match in menu order; for an item array that is the member standing highest in
// the menu, whatever its index.
MenuItem* MenuModel::item(const QString& name) const
{
    // Separators have an empty name, so without this test an empty name would find the first
    // separator.
    if (name.isEmpty())
        return nullptr;
    const QList<MenuItem*> items = allItems();
    for (MenuItem* candidate : items) {
        if (candidate->objectName() == name)
            return candidate;
    }
    return nullptr;
}

// For callers that cannot go on without the item: it throws where item() returns null.
MenuItem* MenuModel::requireItem(const QString& name) const
{
    MenuItem* found = item(name);
    if (!found)
        throw KeyNotFoundException(QStringLiteral("No menu item named ") + name);
    return found;
}

// Null both when no item has the name and when the item has no submenu.
QMenu* MenuModel::menu(const QString& name) const
{
    MenuItem* found = item(name);
    return found ? found->menu<QMenu*>() : nullptr;
}

// Finds the item whose own menu directly holds the child. A top-level item has no such holder, so
// the result is null for it, as for an item that was already removed.
MenuItem* MenuModel::parentItem(const MenuItem* child) const
{
    const QList<MenuItem*> items = allItems();
    for (MenuItem* candidate : items) {
        QMenu* sub = candidate->menu<QMenu*>();
        // The const_cast only suits the list's element type; the child is compared by address and
        // not changed.
        if (sub && sub->actions().contains(const_cast<MenuItem*>(child)))
            return candidate;
    }
    return nullptr;
}

// Array members share one name, so the index tells them apart. An index of -1 would match a plain
// item of that name.
MenuItem* MenuModel::arrayMember(const QString& name, int index) const
{
    const QList<MenuItem*> items = allItems();
    for (MenuItem* candidate : items) {
        if (candidate->objectName() == name && candidate->index() == index)
            return candidate;
    }
    return nullptr;
}

// The count equals the next free index only while no member was removed: with members 0 and 2 left
// it is 2, but newArrayMember() gives the next one index 3.
int MenuModel::arrayCount(const QString& name) const
{
    int count = 0;
    const QList<MenuItem*> items = allItems();
    for (MenuItem* candidate : items) {
        if (candidate->objectName() == name && candidate->index() >= 0)
            ++count;
    }
    return count;
}

// Member 0 must still exist, as it is the template. Both checks throw before anything is created,
// so a failure leaves the menus as they were.
MenuItem* MenuModel::newArrayMember(const QString& name)
{
    MenuItem* templ = arrayMember(name, 0);
    if (!templ)
        throw KeyNotFoundException(QStringLiteral("No menu item array named ") + name);
    MenuItem* holder = parentItem(templ);
    QMenu* holderMenu = holder ? holder->menu<QMenu*>() : nullptr;
    if (!holderMenu)
        throw KeyNotFoundException(QStringLiteral("Menu item array without a menu: ") + name);

    // The new member goes right after the last member, so menu order and index order agree.
    const QList<QAction*> actions = holderMenu->actions();
    // Starting both at -1 keeps plain items out, since their index of -1 is not greater. The
    // search is for the highest index, not the count, so gaps left by removed members are not
    // filled.
    int lastIndex = -1;
    qsizetype lastPosition = -1;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        auto* member = qobject_cast<MenuItem*>(actions[i]);
        if (member && member->objectName() == name && member->index() > lastIndex) {
            lastIndex = member->index();
            lastPosition = i;
        }
    }
    // The copy gets no shortcut, because two enabled actions with the same key would make it
    // ambiguous. It starts disabled and unchecked, whatever the state of the template.
    auto* member =
        new MenuItem(name, templ->definedCaption(), QString(), templ->autoEnabled(), this, templ->kind());
    member->setIndex(lastIndex + 1);
    mDispatcher->adopt(member);
    if (templ->isCheckable())
        member->setCheckable(true);
    // With only the template in the menu, lastPosition is 0 and 0 + 1 is not below the size 1, so
    // before is null and insertAction() appends. If a separator followed the template, it would be
    // at position 1 and the member would go in front of it.
    QAction* before = lastPosition + 1 < actions.size() ? actions[lastPosition + 1] : nullptr;
    holderMenu->insertAction(before, member);
    return member;
}

// Takes over an item built elsewhere, which must not be null. When the menu is missing, the
// exception leaves before release(), so the unique_ptr still deletes the item.
MenuItem* MenuModel::appendItem(const QString& menuName, std::unique_ptr<MenuItem> item)
{
    QMenu* target = menu(menuName);
    if (!target)
        throw KeyNotFoundException(QStringLiteral("No menu named ") + menuName);
    MenuItem* raw = item.release();
    // From here the model owns the item, since adding it to a menu does not transfer ownership.
    raw->setParent(this);
    if (!raw->isSeparator() && !raw->isSubmenu())
        mDispatcher->adopt(raw);
    target->addAction(raw);
    return raw;
}

// Removes only the first item of that name. For an array that is usually member 0, the template
// that newArrayMember() needs, so remove other members through their pointer.
bool MenuModel::removeItem(const QString& name)
{
    MenuItem* found = item(name);
    return found && removeItem(found);
}

// Returns false for null and for an item that is in no menu, such as one already removed. After a
// successful call lookups no longer find the item, though the object lives on until the event loop
// deletes it.
bool MenuModel::removeItem(MenuItem* target)
{
    if (!target)
        return false;
    MenuItem* holder = parentItem(target);
    if (holder) {
        holder->menu<QMenu*>()->removeAction(target);
    } else if (mTopLevel.removeAll(target) > 0) {
        // A top-level item was added to each bar separately, so it has to be taken out of each.
        // Entries of bars that were deleted with their windows are null.
        for (const QPointer<QMenuBar>& bar : std::as_const(mBars)) {
            if (bar)
                bar->removeAction(target);
        }
    } else {
        return false;
    }
    // Later, not now: the item may be the one whose action is running.
    target->deleteLater();
    return true;
}

QMenuBar* MenuModel::createMenuBar(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    // The menus are shared by every window's bar; a desktop's global menu service would give each
    // bar its own native copy of menus that exist once, so the bars stay in their windows.
    bar->setNativeMenuBar(false);
    for (MenuItem* top : std::as_const(mTopLevel))
        bar->addAction(top);
    // Drops the entries of deleted bars, so the list does not grow as windows open and close. The
    // new bar is owned by its parent, and mBars only watches it.
    mBars.removeAll(QPointer<QMenuBar>());
    mBars.append(bar);
    return bar;
}

void MenuModel::installMenuBar(QMainWindow* window)
{
    // The window takes ownership of the bar and deletes any menu bar it had before.
    window->setMenuBar(createMenuBar(window));
}

// isVisible() is false while the window around the bar is hidden, so a bar counts only when its
// window is shown as well.
bool MenuModel::hasVisibleMenuBar() const
{
    for (const QPointer<QMenuBar>& bar : mBars) {
        if (!bar)
            continue;
        if (bar->isVisible())
            return true;
    }
    return false;
}
