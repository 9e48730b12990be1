#pragma once

#include "updater/KelpUpdater.h"

// The application's updater: the feed address, version, name, icon and download folder of this
// program, the fields every check sends to the product web server, progress messages in the
// debug log, and the next automatic check put off by seven days when the user puts an offer aside.
//
// The application calls automaticVersionCheck once at the end of start-up and
// manualVersionCheck from "Check for Updates...". One shared updater serves every check.
class VerbexaUpdater : public KelpUpdater
{
    Q_OBJECT

public:
    VerbexaUpdater();

    // The one updater of the application, made at the first check with the settings of that
    // moment and kept until the application quits.
    static VerbexaUpdater& updater();
    // True when the shared updater exists.
    static bool hasSharedUpdater();

    // Removes what killed downloads left in the download folders, then a silent check when the
    // preferences say one is due.
    static void automaticVersionCheck();
    // A check that tells its outcome, whatever the preferences say.
    static void manualVersionCheck();

    static void checkForNewVersion(bool silent);
    // "version", "os" and "ram", in that order.
    static NetworkUtilities::FormFields getVersionCheckInfo();

    void updateWindowAction(const Item& item, int action) override;

protected:
    void report(const QString& message) override;
};
