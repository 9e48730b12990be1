#include "formats/ForeignDataPlugin.h"

#include "formats/DFXPPlugin.h"
#include "formats/FinalCutProMarkers.h"
#include "formats/SCCPlugin.h"

#include <QHash>

#include <memory>

namespace {

using PluginRegistry = QHash<QString, std::shared_ptr<ForeignDataPlugin>>;

// Plugin id, lowercase, to the one object of its class; filled at the first look-up and kept until the
// program ends. Only the main thread looks plugins up.
PluginRegistry& registeredPlugins()
{
    static PluginRegistry plugins;
    return plugins;
}

void registerPlugin(std::shared_ptr<ForeignDataPlugin> plugin)
{
    registeredPlugins().insert(plugin->getID().toLower(), std::move(plugin));
}

} // namespace

void ForeignDataPlugin::doExport(ForeignDataContext&) {}

QString ForeignDataPlugin::getID() const
{
    return QString();
}

QString ForeignDataPlugin::getName() const
{
    return QString();
}

void ForeignDataPlugin::doImport(ForeignDataContext&) {}

void ForeignDataPlugin::configure()
{
    registerPlugin(std::make_shared<SCCPlugin>());
    registerPlugin(std::make_shared<FinalCutProMarkers>());
    registerPlugin(std::make_shared<DFXPPlugin>());
}

ForeignDataPlugin* ForeignDataPlugin::getPlugin(const QString& id)
{
    static const bool configured = (configure(), true);
    (void)configured;
    return registeredPlugins().value(id.toLower()).get();
}
