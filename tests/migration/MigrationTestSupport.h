#pragma once

#include "PrivateHome.h"
#include "TestSupport.h"

#include "migration/Version2ShortcutImporter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace migration_test {

// A home folder of its own for one test: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point into a
// fresh temporary folder while it lives, so the version-3 settings folder is
// <temp>/data/Verbexa and the version-2 folder <temp>/config/Verbexa.
class Version2Home
{
public:
    Version2Home();
    ~Version2Home();
    Version2Home(const Version2Home&) = delete;
    Version2Home& operator=(const Version2Home&) = delete;

    QString root() const { return mTemp.path(); }
    QString v2Folder() const;
    QString v3Folder() const;
    QString v2PreferencesFile() const { return v2Folder() + QStringLiteral("/Verbexa Preferences"); }
    QString v2RecentFiles() const { return v2Folder() + QStringLiteral("/Verbexa Recent Files"); }
    QString v2Backups() const { return v2Folder() + QStringLiteral("/Backups"); }
    QString v3File(const QString& name) const { return v3Folder() + QLatin1Char('/') + name; }

    // Copies the hand-made version-2 files (preferences, recent files, backups) into place.
    void installFixture() const;
    // A version-2 preferences file of the given lines instead.
    void writeV2Preferences(const QByteArray& content) const;

    // Every file below the folder as "relative/path" -> bytes, to compare states.
    static QMap<QString, QByteArray> snapshot(const QString& folder);

private:
    verbexa::test::TempFolder mTemp;
    verbexa::test::PrivateHome mHome;
};

// Records every import and writes a small JSON file in place of a converted shortcut set.
class FakeShortcutImporter : public Version2ShortcutImporter
{
public:
    struct Call
    {
        QString text;
        qint64 formatVersion = 0;
        QStringList mappings; // the legacy manager's mappings in their text form
        QString file;
    };

    void importVersion2Shortcuts(const QString& shortcutText, qint64 formatVersion,
                                 const LegacyInputDeviceManager& legacyDevices,
                                 const QString& shortcutsFile) override;

    std::vector<Call> calls;
};

} // namespace migration_test
