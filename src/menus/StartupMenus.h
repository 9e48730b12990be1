#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class MenuModel;
class VideoAspectRatio;

// The start-up step that fills the submenus without fixed content (View > Aspect Ratio,
// File > Export, File > Import) from the lists other parts of the program own, gives the View
// menu its title and drops the items that this build never offers.
class StartupMenus
{
public:
    struct Plugin
    {
        QString id;
        QString name;
    };

    // Where the contents come from: the aspect-ratio list, the format registry and the plugin
    // registry. Each defaults to the program's own list.
    struct Sources
    {
        std::vector<const VideoAspectRatio*> aspectRatios;
        QStringList exportMenuList;
        QStringList importMenuList;
        std::function<QString(const QString&)> displayName;
        // The plugin registered for an id, or none.
        std::function<std::optional<Plugin>(const QString&)> plugin;

        Sources();
    };

    // Fills the menus in this order: the View title, the aspect ratios, the export formats and
    // plugins and the link to further exporters, the import formats and plugins; then removes the
    // subtitled-movie item and, unless showDebugMenu, the Debug submenu. A template item missing
    // from the bar raises KeyNotFoundException and a plugin id without a plugin raises
    // NilObjectException; what was made before stays in the menus.
    static void fill(MenuModel& menus, const Sources& sources, bool showDebugMenu);
};
