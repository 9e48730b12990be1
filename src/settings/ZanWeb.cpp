/*
 * Composes web addresses and hands them to the desktop to open. The page functions each pass a
 * fixed key to openLinkURL, which gets its address from getLinkURL with the server of the current
 * preferences. When opening fails, control goes on to a log entry and an alert. The bug report
 * address is built separately, without platform, version or key.
 */
#include "settings/ZanWeb.h"

#include "core/CoreAlert.h"
#include "core/Logger.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"
#include "system/DesktopServices.h"

namespace ZanWeb {

QString platformName()
{
    return QStringLiteral("linux");
}

QString getLinkURL(const QString& key)
{
    return getLinkURL(key, InstalledPreferences::get().serverURL());
}

QString getLinkURL(const QString& key, const QString& serverURL)
{
    const QString version = QString::number(AppVersion::majorVersion()) + QLatin1Char('.') +
                            QString::number(AppVersion::minorVersion());
    // A slash is encoded too: the key "a/b" becomes "a%2Fb" and stays one segment.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(key));
    // One arg() call fills all four places in a single pass, so a "%2" inside the encoded key is
    // not taken for a place marker, as it could be with chained calls.
    return QStringLiteral("%1/applink/%2/%3/%4/").arg(serverURL, platformName(), version, segment);
}

void openLinkURL(const QString& key)
{
    const QUrl url(getLinkURL(key), QUrl::StrictMode);
    if (DesktopServices::open(url))
        return;
    Logger::warning(QStringLiteral("web"), QStringLiteral("could not open ") + url.toString());
    // Without a browser the user would see nothing: the address is shown to be copied instead.
    CoreAlert::show({QStringLiteral("Could Not Open the Page"),
                     QStringLiteral("No program could open the web page."),
                     QStringLiteral("You can copy its address into a web browser:\n") + url.toString(),
                     CoreAlert::Icon::Caution});
}

void openHomePage()
{
    openLinkURL(QStringLiteral("home"));
}

void openSupportPage()
{
    openLinkURL(QStringLiteral("support"));
}

void openLabsPage()
{
    openLinkURL(QStringLiteral("labs"));
}

void openZandrelPage()
{
    openLinkURL(QStringLiteral("zandrel"));
}

QString getBugReportURL()
{
    return getBugReportURL(InstalledPreferences::get().serverURL());
}

QString getBugReportURL(const QString& serverURL)
{
    // The server address is joined as it stands; one ending in a slash would give a double slash
    // here.
    return serverURL + QStringLiteral("/applink/report/");
}

} // namespace ZanWeb
