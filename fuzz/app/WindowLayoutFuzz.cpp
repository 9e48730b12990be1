// Feeds arbitrary bytes to the restore of the saved window layout as "uistate.json". Restoring
// must never crash or stop on an overflow; every window it placed has a rectangle of sane extent,
// and the layout written back afterwards is a JSON object that restores again.
#include "app/WindowLayoutRegistry.h"
#include "app/WindowPlacement.h"
#include "core/Logger.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

const QRect MadeAt(900, 40, 240, 200);

// The application's side: palettes only. Documents named by the input are never opened.
class FuzzHost : public WindowLayoutRegistry::Host
{
public:
    // A memory file system keeps the runs fast where there is one.
    QTemporaryDir folder{QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/verbexa-layoutfuzz-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/verbexa-layoutfuzz-XXXXXX")};
    std::map<QString, std::unique_ptr<QWidget>> palettes;

    QString uiStateFile() const override { return folder.filePath(QStringLiteral("uistate.json")); }
    bool restoreDocumentWindows() const override { return true; }
    QWidget* openDocumentWindow(const QString&, bool) override { return nullptr; }
    void reportMissingDocument(const QString&) override {}
    void newDocument() override {}
    QWidget* paletteWindow(const QString& kind) override
    {
        auto& slot = palettes[kind];
        if (!slot) {
            slot = std::make_unique<QWidget>(nullptr, Qt::Tool);
            // Shown as far as the program can tell, but never drawn: the layout is under test.
            slot->setAttribute(Qt::WA_DontShowOnScreen);
        }
        return slot.get();
    }
    QString paletteKind(const QWidget* window) const override
    {
        for (const auto& [kind, palette] : palettes) {
            if (palette.get() == window)
                return kind;
        }
        return QString();
    }
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkPlaced(const FuzzHost& host)
{
    for (const auto& [kind, palette] : host.palettes) {
        const QRect r = palette->geometry();
        if (r == MadeAt)
            continue;
        check(r.width() >= 1 && r.width() <= WindowPlacement::MaxSavedExtent);
        check(r.height() >= 1 && r.height() <= WindowPlacement::MaxSavedExtent);
        check(qAbs(r.x()) <= WindowPlacement::MaxSavedExtent &&
              qAbs(r.y()) <= WindowPlacement::MaxSavedExtent);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    Logger::setLevel(Logger::LevelCritical);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzHost host;
    for (auto& [kind, palette] : host.palettes) {
        palette->hide();
        palette->setGeometry(MadeAt);
    }
    {
        QFile::remove(host.uiStateFile());
        QFile file(host.uiStateFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    WindowLayoutRegistry manager(host);
    manager.restoreUIState(size > 0 && (data[0] & 1) != 0, {});
    checkPlaced(host);

    // What was restored is written back whole and restores again to the same places.
    manager.saveUIState();
    QFile written(host.uiStateFile());
    check(written.open(QIODevice::ReadOnly));
    const QJsonDocument layout = QJsonDocument::fromJson(written.readAll());
    check(layout.isObject());
    std::map<QString, QRect> before;
    for (const auto& [kind, palette] : host.palettes)
        before[kind] = palette->geometry();
    manager.restoreUIState(false, {});
    checkPlaced(host);
    for (const auto& [kind, palette] : host.palettes)
        check(palette->geometry() == before[kind]);
    return 0;
}
