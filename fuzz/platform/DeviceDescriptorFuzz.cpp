// Feeds arbitrary bytes to the device discovery as what sysfs tells of one event node: its name,
// the USB product string and the capability bitmaps of keys, relative and absolute axes (fields
// separated by NUL bytes). Every announced code lies within the kernel's range for its kind, the
// name is the product's where there is one, and a device that looks like a keyboard or a pointer
// is never opened.
#include "platform/EvdevGameInputManager.h"
#include "system/GameInputElement.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <linux/input.h>

namespace {

class Discovery : public EvdevGameInputManager
{
public:
    using EvdevGameInputManager::discover;
    using EvdevGameInputManager::EvdevGameInputManager;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    if (bytes.isNull())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(bytes);
}

bool within(const QSet<int>& codes, int most)
{
    for (const int code : codes) {
        if (code < 0 || code > most)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A memory file system keeps the runs fast where there is one.
    static QTemporaryDir root{QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/verbexa-devicefuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/verbexa-devicefuzz-XXXXXX")};
    static const bool made = QDir().mkpath(root.filePath(QStringLiteral("input"))) &&
                             QDir().mkpath(root.filePath(QStringLiteral("sys/event3/device/capabilities")));
    check(made);
    const QString device = root.filePath(QStringLiteral("sys/event3/device"));

    QList<QByteArray> fields = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    while (fields.size() < 5)
        fields.append(QByteArray());
    const QByteArray& product = fields.at(1);
    writeFile(device + QStringLiteral("/name"), fields.at(0));
    writeFile(device + QStringLiteral("/product"), product.isEmpty() ? QByteArray() : product);
    writeFile(device + QStringLiteral("/idVendor"), product.isEmpty() ? QByteArray() : QByteArray("0b33\n"));
    writeFile(device + QStringLiteral("/capabilities/key"), fields.at(2));
    writeFile(device + QStringLiteral("/capabilities/rel"), fields.at(3));
    writeFile(device + QStringLiteral("/capabilities/abs"), fields.at(4));
    // The node itself is a plain empty file: the device is described by what sysfs announced.
    writeFile(root.filePath(QStringLiteral("input/event3")), QByteArray(""));

    Discovery manager([](const QString&) { return true; }, root.filePath(QStringLiteral("input")),
                      root.filePath(QStringLiteral("sys")));
    const auto found = manager.discover();
    check(found.size() == 1);
    const EvdevInputNode& node = found.front().node;
    check(within(node.keyCodes, KEY_MAX) && within(node.relativeCodes, REL_MAX) &&
          within(node.absoluteCodes, ABS_MAX));
    const QString productName = QString::fromUtf8(product.left(4096)).trimmed();
    if (!productName.isEmpty())
        check(node.name == productName);

    check(manager.deviceCount() == 1);
    const auto opened = manager.device(0);
    check(opened && opened->name() == node.name);
    if (node.looksLikeKeyboardOrPointer())
        check(opened->elementCount() == 0);
    else
        check(opened->elementCount() <=
              node.keyCodes.size() + node.relativeCodes.size() + node.absoluteCodes.size());
    for (qsizetype i = 0; i < opened->elementCount(); ++i)
        (void)opened->element(i)->value();
    return 0;
}
