/*
 * Turns lists of formats, plugins and aspect ratios into menu items at start-up. Each submenu
 * begins as an item array with one template member: the first entry reuses the template and later
 * ones are appended, so the order of the calls is the order on screen. The text of an entry is for
 * display, and its tag carries the value that identifies it. Filling is meant to happen once per
 * model, since a second run would append further members.
 */
#include "menus/StartupMenus.h"

#include "controls/MenuItemNames.h"
#include "core/NilObjectException.h"
#include "formats/ForeignDataFormat.h"
#include "formats/ForeignDataPlugin.h"
#include "menus/MenuModel.h"
#include "settings/VideoAspectRatio.h"

namespace {

// Positions must be passed in rising order from 0: a later position is not looked up, it just
// appends the next member.
MenuItem* memberAt(MenuModel& menus, const QString& arrayName, qsizetype position)
{
    // The template becomes the first entry, so no template caption is ever left in view.
    if (position == 0) {
        // When the template is missing, requireItem is called for its exception, so null is not
        // returned from here.
        MenuItem* templ = menus.arrayMember(arrayName, 0);
        if (!templ)
            (void)menus.requireItem(arrayName);
        return templ;
    }
    return menus.newArrayMember(arrayName);
}

void fillFormats(MenuModel& menus, const QString& arrayName, const QStringList& ids,
                 const StartupMenus::Sources& sources)
{
    // Separators take a position too: the ids a, -, b give the template as "a...", member 1 as a
    // separator and member 2 as "b...", when no display name source is set.
    for (qsizetype j = 0; j < ids.size(); ++j) {
        MenuItem* member = memberAt(menus, arrayName, j);
        const QString& id = ids[j];
        if (id == QLatin1String("-")) {
            member->becomeSeparator();
        } else {
            const QString shown = sources.displayName ? sources.displayName(id) : id;
            member->setText(shown + QStringLiteral("..."));
            member->setTag(id);
        }
    }
}

// Appends without touching the template, so it has to run after fillFormats has used that member.
// The list "-;scc" yields a separator and then one plugin entry.
void fillPlugins(MenuModel& menus, const QString& arrayName, const QString& list,
                 const StartupMenus::Sources& sources)
{
    const QStringList ids = list.split(QLatin1Char(';'));
    for (const QString& id : ids) {
        MenuItem* member = menus.newArrayMember(arrayName);
        if (id == QLatin1String("-")) {
            member->becomeSeparator();
            continue;
        }
        // An unset plugin source counts as a plugin not found and raises the same exception.
        const std::optional<StartupMenus::Plugin> plugin = sources.plugin ? sources.plugin(id) : std::nullopt;
        if (!plugin)
            throw NilObjectException(QStringLiteral("No format plugin is registered for ") + id);
        member->setText(plugin->name + QStringLiteral("..."));
        member->setTag(plugin->id);
    }
}

} // namespace

StartupMenus::Sources::Sources()
    : exportMenuList(ForeignDataFormat::exportMenuList()),
      importMenuList(ForeignDataFormat::importMenuList()), displayName(&ForeignDataFormat::displayName),
      plugin([](const QString& id) -> std::optional<Plugin> {
          const ForeignDataPlugin* found = ForeignDataPlugin::getPlugin(id);
          if (found == nullptr)
              return std::nullopt;
          return Plugin{found->getID(), found->getName()};
      })
{
    // The loop variable is a reference so that the stored addresses are those of the list's own
    // elements and not of a copy that ends with the loop.
    for (const VideoAspectRatio& ratio : VideoAspectRatio::all())
        aspectRatios.push_back(&ratio);
}

void StartupMenus::fill(MenuModel& menus, const Sources& sources, bool showDebugMenu)
{
    menus.requireItem(MenuItemNames::ViewMenu)->setText(QStringLiteral("&View"));

    const QString aspect = MenuItemNames::AspectRatioOption;
    for (size_t i = 0; i < sources.aspectRatios.size(); ++i) {
        MenuItem* member = memberAt(menus, aspect, static_cast<qsizetype>(i));
        const VideoAspectRatio* ratio = sources.aspectRatios[i];
        member->setText(ratio->name());
        member->setTag(QVariant::fromValue(ratio));
    }

    const QString exportArray = MenuItemNames::FileExportFormat;
    fillFormats(menus, exportArray, sources.exportMenuList, sources);
    fillPlugins(menus, exportArray, QStringLiteral("-;fcpmarker;scc"), sources);
    MenuItem* separator = menus.newArrayMember(exportArray);
    separator->becomeSeparator();
    MenuItem* labs = menus.newArrayMember(exportArray);
    labs->setText(QStringLiteral("Visit Verbexa Labs for More Exporters..."));
    // This tag shares the array with format and plugin ids, so none of those may be "labs".
    labs->setTag(QStringLiteral("labs"));

    const QString importArray = MenuItemNames::FileImportFormat;
    fillFormats(menus, importArray, sources.importMenuList, sources);
    fillPlugins(menus, importArray, QStringLiteral("-;scc"), sources);

    // The result of removeItem is ignored, so a bar without these items raises nothing here.
    menus.removeItem(MenuItemNames::FileSaveSubtitledMovie);
    if (!showDebugMenu)
        menus.removeItem(MenuItemNames::HelpDebug);
}
