/*
 * Turns the version macros of the build into functions, so that callers depend on no macro. The
 * dotted text is put together from the four number functions.
 */
#include "settings/AppVersion.h"

#ifndef VERBEXA_VERSION_MAJOR
#error "the build must define the version numbers"
#endif

namespace AppVersion {

int majorVersion()
{
    return VERBEXA_VERSION_MAJOR;
}

int minorVersion()
{
    return VERBEXA_VERSION_MINOR;
}

int bugVersion()
{
    return VERBEXA_VERSION_BUGFIX;
}

int nonReleaseVersion()
{
    return VERBEXA_VERSION_NONRELEASE;
}

QString getDottedVersion()
{
    return QString::number(majorVersion()) + QLatin1Char('.') + QString::number(minorVersion()) +
           QLatin1Char('.') + QString::number(bugVersion()) + QLatin1Char('.') +
           QString::number(nonReleaseVersion());
}

bool isBeta()
{
    // Compared as a number: the macro must be defined, and any value but 0 means a final release.
    return VERBEXA_RELEASE_STAGE_FINAL == 0;
}

} // namespace AppVersion
