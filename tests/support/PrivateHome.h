#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

namespace verbexa::test {

// While it lives, HOME and the XDG data, config and cache folders point into a folder of the
// test's own, so that nothing the test writes reaches the user's settings and nothing of them
// reaches the test. The variables come back as they were (unset when they were unset).
//
// The data and config folders lie below the home at the names given (by default the places the
// XDG rules give them: ".local/share" and ".config"); an empty name is the home itself.
class PrivateHome
{
public:
    // A fresh temporary folder, removed when the home goes.
    PrivateHome(const QString& dataFolder = QStringLiteral(".local/share"),
                const QString& configFolder = QStringLiteral(".config"));
    // An existing folder of the test's, which stays.
    explicit PrivateHome(const TempFolder& root, const QString& dataFolder = QStringLiteral(".local/share"),
                         const QString& configFolder = QStringLiteral(".config"));
    ~PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    QString path() const { return mRoot; }
    QString file(const QString& name) const { return mRoot + QLatin1Char('/') + name; }
    QString dataHome() const { return mDataFolder.isEmpty() ? mRoot : file(mDataFolder); }
    QString configHome() const { return mConfigFolder.isEmpty() ? mRoot : file(mConfigFolder); }

private:
    void point();

    static constexpr std::array<const char*, 4> kVariables = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                                              "XDG_CACHE_HOME"};
    std::unique_ptr<TempFolder> mOwned;
    QString mRoot;
    QString mDataFolder;
    QString mConfigFolder;
    std::array<bool, kVariables.size()> mWasSet{};
    std::array<QByteArray, kVariables.size()> mSaved{};
};

} // namespace verbexa::test
