// Feeds arbitrary bytes to the recent-files list as "recents.bin". Decoding never reads past the
// data and keeps what it read; the list loads exactly the entries decoding finds, and what it
// writes back decodes to the same entries.
#include "app/RecentFileItem.h"
#include "app/RecentFileManager.h"
#include "app/RecentFileStore.h"
#include "app/RecentFileTarget.h"
#include "core/Logger.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

struct IgnoringTarget : RecentFileTarget
{
    void openRecentFile(const QString&) override {}
    void openRecentFileError(const QString&) override {}
};

void check(bool condition)
{
    if (!condition)
        std::abort();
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
    // A memory file system keeps the runs fast where there is one.
    static QTemporaryDir folder{QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/verbexa-recentsfuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/verbexa-recentsfuzz-XXXXXX")};
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QList<RecentFileStore::Record> records = RecentFileStore::decode(bytes);
    // Every entry takes at least its caption length and its save-information length.
    check(records.size() * 5 <= qMax<qsizetype>(bytes.size() - 4, 0));
    for (const RecentFileStore::Record& record : records)
        check(record.caption.size() <= 255);
    check(RecentFileStore::decode(RecentFileStore::encode(records)) == records);

    const QString store = folder.filePath(QStringLiteral("recents.bin"));
    {
        QFile::remove(store);
        QFile file(store);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(bytes);
    }
    IgnoringTarget target;
    QMenu menu;
    RecentFileManager manager(target, &menu);
    manager.setFile(store);
    manager.load();
    check(manager.countItems() == records.size());
    // Written back (as an addition would), the list reads as the same entries.
    manager.save();
    QFile written(store);
    check(written.open(QIODevice::ReadOnly));
    const QList<RecentFileStore::Record> back = RecentFileStore::decode(written.readAll());
    check(back.size() == records.size());
    for (qsizetype i = 0; i < back.size(); ++i) {
        check(back.at(i).saveInfo == records.at(i).saveInfo);
        check(back.at(i).path.isEmpty() == records.at(i).path.isEmpty());
    }
    return 0;
}
