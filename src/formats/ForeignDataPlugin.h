#pragma once

#include <QString>

class ForeignDataContext;

// An exporter or importer that runs its own option dialog and its own file handling against a
// window's ForeignDataContext, as opposed to the formats the export and import wizards drive.
// One object of each plugin serves every window for the life of the program, so a plugin keeps
// nothing of a window's between runs: what it must remember goes into the context's settings.
//
// A plugin never raises a failure the user must see: it reports it to the context, and the window
// shows every reported message once the plugin returns. An import leaves its text in the context.
//
// The class functions are the registry: getPlugin finds a registered plugin by id.
class ForeignDataPlugin
{
public:
    ForeignDataPlugin() = default;
    virtual ~ForeignDataPlugin() = default;
    ForeignDataPlugin(const ForeignDataPlugin&) = delete;
    ForeignDataPlugin& operator=(const ForeignDataPlugin&) = delete;

    // Exports the context's document; nothing here.
    virtual void doExport(ForeignDataContext& context);
    // The id the menus carry as tag; "" here.
    virtual QString getID() const;
    // The name the menus show; "" here.
    virtual QString getName() const;
    // Imports into the context's import content; nothing here.
    virtual void doImport(ForeignDataContext& context);

    // The plugin registered under the id (letter case ignored), or null for any other id, which the
    // window then takes for a data format's id. The registry is filled on the first call.
    static ForeignDataPlugin* getPlugin(const QString& id);

private:
    // Registers one plugin object of each plugin class, in the order the menus list them.
    static void configure();
};
