// Reads any bytes as a "shortcuts.json" file and as version-1 and version-2 shortcut texts: each
// must load or be refused with a message, never crash, and a loaded set must save and load again.
#include "ScriptedDialogResponder.h"
#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "core/DialogResponder.h"
#include "legacyinput/LegacyInputDeviceManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir folder;
    DialogResponder::install(std::make_shared<ScriptedDialogResponder>());
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = folder.filePath(QStringLiteral("shortcuts.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    ShortcutManager manager;
    manager.setFile(path);
    manager.load();
    if (manager.save() == ShortcutManager::SaveResult::Saved) {
        ShortcutManager again;
        again.setFile(path);
        again.load();
        if (again.countShortcuts() != manager.countShortcuts())
            std::abort();
    }
    QFile::remove(path);
    const QString text = QString::fromUtf8(bytes);
    LegacyInputDeviceManager devices;
    for (qint64 version : {1, 2}) {
        const auto older = ShortcutManager::importOlderVersion(text, version, devices);
        for (const auto& shortcut : older->shortcuts()) {
            shortcut->getTitle();
            shortcut->getTriggerLabel();
            shortcut->getCommand();
        }
    }
    return 0;
}
