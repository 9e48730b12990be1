/*
 * Fits the general updater to this application: settings come from the preferences, and one shared
 * instance, made on demand, serves the automatic and the manual check. Both go through
 * checkForNewVersion, which sends the version and system fields along. The instance is destroyed
 * when the application is about to quit.
 */
#include "updater/VerbexaUpdater.h"

#include "controls/AppIconBadge.h"
#include "core/ZDK_Debug.h"
#include "infowin/BugReportSystemFacts.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

#include <cmath>

namespace {

// Owns the shared updater, and may hold null before the first check and after a reset.
std::unique_ptr<VerbexaUpdater>& sharedUpdater()
{
    static std::unique_ptr<VerbexaUpdater> shared;
    // The updater's windows must go before the application object does, and no test may see the
    // updater of another.
    static ProcessStateReset reset([] { shared.reset(); });
    return shared;
}

} // namespace

VerbexaUpdater::VerbexaUpdater()
{
    const AppPreferences& preferences = InstalledPreferences::get();
    appcastURL = preferences.appcastURL();
    appName = QStringLiteral("Verbexa");
    // Replaces the base class's value. Offers are judged by this version, while
    // getVersionCheckInfo sends the one from AppVersion.
    currentVersion = preferences.appcastVersion();
    appIcon = AppIconBadge::appIcon128();
    downloadFolder = userDesktopFolder();
    closeUpdateWindowKey = QStringLiteral("W");
}

VerbexaUpdater& VerbexaUpdater::updater()
{
    std::unique_ptr<VerbexaUpdater>& shared = sharedUpdater();
    if (!shared) {
        shared = std::make_unique<VerbexaUpdater>();
        // Static, so an updater made again after a reset does not add a second connection.
        static bool connected = false;
        QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr && !connected) {
            connected = true;
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { sharedUpdater().reset(); });
        }
    }
    return *shared;
}

bool VerbexaUpdater::hasSharedUpdater()
{
    return sharedUpdater() != nullptr;
}

void VerbexaUpdater::automaticVersionCheck()
{
    // Once a start: what a download killed before its end left behind goes, wherever the
    // download folder was then (a Desktop may have come or gone since).
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DownloadLocation})
        removeDownloadLeftovers(QStandardPaths::writableLocation(location));
    // The home folder is the last fallback for downloads, so it is searched too.
    removeDownloadLeftovers(QDir::homePath());
    if (InstalledPreferences::get().timeForAutoUpdateCheck())
        checkForNewVersion(true);
}

void VerbexaUpdater::manualVersionCheck()
{
    checkForNewVersion(false);
}

void VerbexaUpdater::checkForNewVersion(bool silent)
{
    const NetworkUtilities::FormFields fields = getVersionCheckInfo();
    updater().startTaskUpdateCheck(silent, fields);
}

NetworkUtilities::FormFields VerbexaUpdater::getVersionCheckInfo()
{
    const BugReportSystemFacts facts = BugReportSystemFacts::current();
    // Memory is sent in whole mebibytes: 8589934592 bytes become "8192".
    return {
        {QStringLiteral("version"), AppVersion::getDottedVersion()},
        {QStringLiteral("os"), facts.osVersion},
        {QStringLiteral("ram"), QString::number(std::llround(facts.physicalMemory / 1048576.0))},
    };
}

void VerbexaUpdater::updateWindowAction(const Item& item, int action)
{
    // The base class acts first; a download then leaves the date of the next check alone.
    KelpUpdater::updateWindowAction(item, action);
    if (action != UpdateActionRemindLater && action != UpdateActionSkip)
        return;
    AppPreferences& preferences = InstalledPreferences::get();
    preferences.setAutoUpdateWhen(QDateTime::currentDateTime().addDays(7));
    preferences.save();
}

void VerbexaUpdater::report(const QString& message)
{
    // Replaces the base class's log for progress only; errors still go through reportFailure to
    // Logger.
    ZDK_Debug::alwaysLog(message);
}
