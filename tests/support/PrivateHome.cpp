/*
 * Points four environment variables into a test's folder and puts them back on destruction; both
 * constructors end in point(), which saves the old values before it sets new ones.
 */
#include "PrivateHome.h"

#include <QFile>

namespace verbexa::test {

// mOwned is declared before mRoot, so the folder exists when its path is read.
PrivateHome::PrivateHome(const QString& dataFolder, const QString& configFolder)
    : mOwned(std::make_unique<TempFolder>()), mRoot(mOwned->path()), mDataFolder(dataFolder),
      mConfigFolder(configFolder)
{
    point();
}

PrivateHome::PrivateHome(const TempFolder& root, const QString& dataFolder, const QString& configFolder)
    : mRoot(root.path()), mDataFolder(dataFolder), mConfigFolder(configFolder)
{
    point();
}

void PrivateHome::point()
{
    for (size_t i = 0; i < kVariables.size(); ++i) {
        // Kept apart from the value, because qgetenv gives an empty array both for an unset
        // variable and for an empty one.
        mWasSet[i] = qEnvironmentVariableIsSet(kVariables[i]);
        mSaved[i] = qgetenv(kVariables[i]);
    }
    qputenv("HOME", QFile::encodeName(mRoot));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(file(QStringLiteral(".cache"))));
}

PrivateHome::~PrivateHome()
{
    for (size_t i = 0; i < kVariables.size(); ++i) {
        if (mWasSet[i])
            qputenv(kVariables[i], mSaved[i]);
        else
            qunsetenv(kVariables[i]);
    }
}

} // namespace verbexa::test
