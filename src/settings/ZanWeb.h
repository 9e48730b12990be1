#pragma once

#include <QString>
#include <QUrl>

// The program's links to pages on the product web server. A link is made from the server address
// of the preferences, the platform, the program's major and minor version and a link key, so the
// server can send each version to the page that fits it.
//
// Links open in the user's default browser through DesktopServices, which tests replace. The server
// address comes from the preferences in force (InstalledPreferences). Main thread only.
namespace ZanWeb {

// The platform segment of the links.
QString platformName();

// "<server>/applink/<platform>/<major>.<minor>/<key>/"; the key is percent-encoded as one path
// segment, so a key can never leave its place in the address.
QString getLinkURL(const QString& key);
QString getLinkURL(const QString& key, const QString& serverURL);

// Opens the link for the key in the browser. A link that no program opens is logged under "web",
// and an alert tells the user so and shows the address.
void openLinkURL(const QString& key);

void openHomePage();    // "home"
void openSupportPage(); // "support"
void openLabsPage();    // "labs"
void openZandrelPage(); // "zandrel"

// Where bug reports and suggestions are posted: "<server>/applink/report/".
QString getBugReportURL();
QString getBugReportURL(const QString& serverURL);
} // namespace ZanWeb
