#pragma once

#include <QString>

// The application's version as the build gives it. The application object
// offers getDottedVersion and isBeta and forwards to these.
namespace AppVersion {

int majorVersion();
int minorVersion();
int bugVersion();
int nonReleaseVersion();

// The four numbers in decimal joined by "." (for example "3.0.0.12").
QString getDottedVersion();
// True unless this is a final-release build.
bool isBeta();

} // namespace AppVersion
