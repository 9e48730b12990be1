#pragma once

#include <QString>
#include <QUrl>

class AppPreferences;

// The program's links to pages on the product web server. A link is made from the server address
// of the preferences, the platform, the program's major and minor version and a link key, so the
// server can send each version to the page that fits it.
//
// Links open in the user's default browser through DesktopServices, which tests replace. The preferences
// are installed by the application core at start-up; until then the links use a default set of
// preferences kept in memory. Main thread only.
namespace ZanWeb {

// The platform segment of the links.
QString platformName();

// "<server>/applink/<platform>/<major>.<minor>/<key>/"; the key is percent-encoded as one path
// segment, so a key can never leave its place in the address.
QString getLinkURL(const QString& key);
QString getLinkURL(const QString& key, const QString& serverURL);

// Opens the link for the key in the browser. A link that cannot be opened is logged under "web".
void openLinkURL(const QString& key);

// Not owned: the caller keeps the preferences alive until it installs others or none (nullptr).
void setPreferences(const AppPreferences* preferences);

} // namespace ZanWeb
