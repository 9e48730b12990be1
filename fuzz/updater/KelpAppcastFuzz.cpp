#include "updater/KelpAppcast.h"
#include "updater/KelpAppcastItem.h"

#include <QString>

#include <cstdlib>

namespace {

int sign(qint64 value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

} // namespace

// Any text as an update feed: the parser never fails other than by reporting, every download
// name it derives is one plain file name, and the version order is consistent.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const KelpAppcast feed(nullptr, text);
    QString previous;
    for (const auto& item : feed.getItems()) {
        for (const int platform : {0, 1, 2}) {
            const QString name = item->getFileName(platform);
            if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)) || name == u"." ||
                name == u"..")
                std::abort();
        }
        (void)item->displayVersion();
        if (KelpAppcastItem::CompareVersions(item->version, item->version) != 0)
            std::abort();
        if (sign(KelpAppcastItem::CompareVersions(item->version, previous)) !=
            -sign(KelpAppcastItem::CompareVersions(previous, item->version)))
            std::abort();
        previous = item->version;
    }
    (void)feed.updateForVersion(QStringLiteral("3.0.0.0"));
    return 0;
}
