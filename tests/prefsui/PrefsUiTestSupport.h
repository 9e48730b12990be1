#pragma once

#include "PrivateHome.h"
#include "TestSupport.h"

#include "settings/AppPreferences.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace prefsui_test {

// A settings folder of the test's own (the data folder moved into a temporary folder) and the
// preferences loaded from its "settings.json", as the running program has them.
class SettingsHome
{
public:
    SettingsHome();
    ~SettingsHome();
    SettingsHome(const SettingsHome&) = delete;
    SettingsHome& operator=(const SettingsHome&) = delete;

    AppPreferences& preferences() { return mPreferences; }
    QString settingsFile() const { return mFile; }
    // "settings.json" as it is on disk now; empty when it is missing.
    QJsonObject saved() const;
    QString folder() const { return mHome.path(); }

private:
    verbexa::test::TempFolder mHome;
    verbexa::test::PrivateHome mPrivateHome;
    QString mFile;
    AppPreferences mPreferences;
};

} // namespace prefsui_test
