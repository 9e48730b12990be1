/*
 * Loads preferences from a temporary settings folder and keeps them registered with
 * DocumentEnvironment while a SettingsHome lives.
 */
#include "PrefsUiTestSupport.h"

#include "document/DocumentEnvironment.h"
#include "settings/AppLocations.h"

#include <QFile>
#include <QJsonDocument>

namespace prefsui_test {

SettingsHome::SettingsHome() : mPrivateHome(mHome, QString())
{
    mFile = AppLocations::preferencesFile();
    mPreferences.setFile(mFile);
    mPreferences.load();
    DocumentEnvironment::setPreferences(&mPreferences);
}

SettingsHome::~SettingsHome()
{
    // Members are destroyed after this body, so the pointer is withdrawn while mPreferences still
    // exists.
    DocumentEnvironment::setPreferences(nullptr);
}

QJsonObject SettingsHome::saved() const
{
    QFile file(mFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace prefsui_test
