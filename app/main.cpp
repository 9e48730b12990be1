#include "core/AppBroadcaster.h"
#include "core/Globals.h"
#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "platform/MemoryTuning.h"
#include "settings/AppLocations.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"

#include <QApplication>

#include <clocale>
#include <memory>

int main(int argc, char** argv)
{
    MemoryTuning::keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Verbexa"));
    QApplication::setApplicationName(QStringLiteral("Verbexa"));
    // libmpv refuses to start under a locale whose decimal point is not ".".
    std::setlocale(LC_NUMERIC, "C");

    // The start-up order matters: messages first, then the log, then the preferences,
    // whose "log.level" takes over from the start-up level.
    Globals::gBroadcaster = std::make_unique<AppBroadcaster>();
    StatusLogModel statusLog;
    const bool shiftHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    Logger::startup(AppLocations::logFile(), &statusLog, shiftHeld);

    AppPreferences preferences;
    preferences.setFile(AppLocations::preferencesFile());
    preferences.load();
    Logger::setLevel(preferences.logLevel());

    // The windows of the application core are not built yet: say so where a user will look,
    // and end cleanly.
    Logger::warning(QStringLiteral("app"),
                    QStringLiteral("Verbexa %1 started; the application windows are not available in this "
                                   "build, so it exits now")
                        .arg(AppVersion::getDottedVersion()));
    Logger::timeEnd(QStringLiteral("startup"));
    QCoreApplication::processEvents();
    Logger::setLogWindow(nullptr);
    return 0;
}
