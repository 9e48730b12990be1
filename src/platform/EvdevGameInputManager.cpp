/*
 * Lists the event nodes of the input folder and keeps one device object for each. discover()
 * describes the nodes from sysfs alone, without opening them; rescan() compares that list with
 * mDevices, drops what has gone and adds what is new, opening only permitted nodes. The first
 * question about the devices triggers the first scan; later changes appear only after another
 * rescan(). The reading state is shared by present and future devices.
 */
#include "platform/EvdevGameInputManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <fcntl.h>
#include <linux/input.h>

namespace {

// At most this many bytes of a sysfs attribute are read: they are a name or a few bit words.
constexpr qint64 kAttributeLimit = 4096;

// A missing or unreadable attribute gives an empty string, which callers treat as no name or no
// capabilities.
QString readAttribute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(kAttributeLimit)).trimmed();
}

// A capability bitmap of sysfs: hexadecimal words separated by blanks, most significant first.
QSet<int> capabilityCodes(const QString& text, int maxCode)
{
    QSet<int> codes;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int wordBits = static_cast<int>(sizeof(unsigned long) * 8);
    for (qsizetype i = 0; i < words.size(); ++i) {
        bool ok = false;
        // Counted from the last word, which holds the lowest codes. With 64-bit words, "1 5" gives
        // codes 0 and 2 from the 5, then 64 from the 1. An unparsable word is skipped but still
        // takes up its 64 codes.
        const qulonglong word = words.at(words.size() - 1 - i).toULongLong(&ok, 16);
        if (!ok)
            continue;
        for (int bit = 0; bit < wordBits && bit < 64; ++bit) {
            const int code = static_cast<int>(i) * wordBits + bit;
            if (code > maxCode)
                break;
            if ((word >> bit) & 1U)
                codes.insert(code);
        }
    }
    return codes;
}

// The product string of the USB device the node belongs to, found among the ancestors of the
// node's sysfs device.
QString usbProduct(const QString& deviceFolder)
{
    // Links are resolved first, because going up from a symbolic link's own path would not lead
    // through the device's real ancestors. A folder that does not exist gives an empty path, and
    // the loop does not run.
    QString folder = QFileInfo(deviceFolder).canonicalFilePath();
    for (int depth = 0; depth < 8 && !folder.isEmpty() && folder != QStringLiteral("/"); ++depth) {
        const QString product = readAttribute(folder + QStringLiteral("/product"));
        // The idVendor beside it marks the folder as the USB device itself, so a product attribute
        // of some other ancestor is not taken.
        if (!product.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/idVendor")))
            return product;
        folder = QFileInfo(folder).path();
    }
    return QString();
}

int eventNumber(const QString& name)
{
    return name.mid(5).toInt();
}

} // namespace

EvdevGameInputManager::EvdevGameInputManager(NamePolicy mayOpen, QString inputFolder, QString sysfsFolder)
    : mMayOpen(std::move(mayOpen)), mInputFolder(std::move(inputFolder)), mSysfsFolder(std::move(sysfsFolder))
{
}

void EvdevGameInputManager::installAsFactory()
{
    GameInputManager::installFactory(
        [](const NamePolicy& mayOpen) { return std::make_shared<EvdevGameInputManager>(mayOpen); });
}

std::vector<EvdevGameInputManager::FoundNode> EvdevGameInputManager::discover() const
{
    std::vector<FoundNode> found;
    QStringList names = QDir(mInputFolder).entryList({QStringLiteral("event*")}, QDir::System | QDir::Files);
    // The wildcard also lets through names such as "event3x", for which eventNumber() would give
    // 0.
    names.erase(
        std::remove_if(names.begin(), names.end(),
                       [](const QString& n) {
                           return !QRegularExpression(QStringLiteral("^event[0-9]+$")).match(n).hasMatch();
                       }),
        names.end());
    // By number, since text order would put event10 before event2.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return eventNumber(a) < eventNumber(b); });
    for (const QString& name : names) {
        const QString sys = mSysfsFolder + QLatin1Char('/') + name + QStringLiteral("/device");
        EvdevInputNode node;
        node.name = usbProduct(sys);
        if (node.name.isEmpty())
            node.name = readAttribute(sys + QStringLiteral("/name"));
        node.keyCodes = capabilityCodes(readAttribute(sys + QStringLiteral("/capabilities/key")), KEY_MAX);
        node.relativeCodes =
            capabilityCodes(readAttribute(sys + QStringLiteral("/capabilities/rel")), REL_MAX);
        node.absoluteCodes =
            capabilityCodes(readAttribute(sys + QStringLiteral("/capabilities/abs")), ABS_MAX);
        const QByteArray path = QFile::encodeName(mInputFolder + QLatin1Char('/') + name);
        // The path is captured by value, so the node can be opened after this loop has ended.
        // Non-blocking, so that a read without pending events returns at once.
        node.open = [path] { return ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); };
        found.push_back(FoundNode{QString::fromLocal8Bit(path), node});
    }
    return found;
}

void EvdevGameInputManager::scanIfFirst() const
{
    if (mScanned)
        return;
    // Lets the const queries fill the list on first use.
    const_cast<EvdevGameInputManager*>(this)->rescan();
}

void EvdevGameInputManager::rescan()
{
    mScanned = true;
    std::vector<FoundNode> nodes = discover();
    // Removal comes before adding: a device unplugged and replaced under the same node name is
    // listed but no longer present, so its old entry goes here and the loop below adds the new
    // one. Devices that stay keep their object.
    std::erase_if(mDevices, [&](const auto& entry) {
        const bool listed = std::any_of(nodes.begin(), nodes.end(), [&](const FoundNode& found) {
            return found.identity == entry.first;
        });
        return !listed || !entry.second->present();
    });
    for (FoundNode& found : nodes) {
        const bool known = std::any_of(mDevices.begin(), mDevices.end(),
                                       [&](const auto& entry) { return entry.first == found.identity; });
        if (known)
            continue;
        // The policy is asked last, and only about nodes that do not look like a keyboard or
        // pointer. Without a policy nothing is opened.
        const bool allowed =
            !found.node.looksLikeKeyboardOrPointer() && mMayOpen && mMayOpen(found.node.name);
        // A refused node still gets a device, made from its name alone, so it is counted and can
        // be listed.
        auto device = allowed ? EvdevInputDevice::open(found.node)
                              : std::make_shared<EvdevInputDevice>(found.node.name);
        device->setReading(mReading);
        // New devices go to the end, so after a rescan the order need not follow the event
        // numbers, and indexes may shift when devices are removed.
        mDevices.emplace_back(found.identity, std::move(device));
    }
}

void EvdevGameInputManager::setReading(bool reading)
{
    // Remembered so that devices found by a later scan start in the same state.
    mReading = reading;
    for (auto& entry : mDevices)
        entry.second->setReading(reading);
}

qsizetype EvdevGameInputManager::deviceCount() const
{
    scanIfFirst();
    return static_cast<qsizetype>(mDevices.size());
}

std::shared_ptr<GameInputDevice> EvdevGameInputManager::device(qsizetype index) const
{
    scanIfFirst();
    if (index < 0 || index >= static_cast<qsizetype>(mDevices.size()))
        return nullptr;
    return mDevices[static_cast<size_t>(index)].second;
}
