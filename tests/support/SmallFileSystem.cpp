/*
 * Mounts a tmpfs on a folder inside a private mount namespace and detaches it on destruction. A
 * step that fails leaves its reason in mRefusal and mMounted false, so the destructor unmounts
 * only what was mounted.
 */
#include "SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>

namespace verbexa::test {

SmallFileSystem::SmallFileSystem(const QString& folder, const char* options) : mFolder(folder)
{
    // Being static, this runs once per process: later objects share the namespace, or get the same
    // refusal.
    static const int entered = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return errno;
        // Mounts made here must not reach the namespace the program came from.
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : errno;
    }();
    if (entered != 0) {
        mRefusal =
            QStringLiteral("no mount namespace of its own: ") + QString::fromUtf8(std::strerror(entered));
        return;
    }
    if (!QDir().mkpath(folder) ||
        ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) != 0) {
        mRefusal = QStringLiteral("no tmpfs: ") + QString::fromUtf8(std::strerror(errno));
        return;
    }
    mMounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH takes the mount out of the tree at once, even while files on it are still open.
    if (mMounted)
        ::umount2(QFile::encodeName(mFolder).constData(), MNT_DETACH);
}

bool SmallFileSystem::makeReadOnly()
{
    return ::mount(nullptr, QFile::encodeName(mFolder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}

} // namespace verbexa::test
