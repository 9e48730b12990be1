/*
 * Helpers for tests that touch the file system or wait for events: whole-file reading and writing,
 * work run in a child without root's rights, a wait that keeps the event loop going, and making
 * and recognising special files.
 */
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <iostream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace verbexa::test {

TempFolder::TempFolder() : mDir(QDir::tempPath() + QStringLiteral("/verbexa-test-XXXXXX")) {}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// The parent sets the modes and owner, forks, waits for the child and opens the folder again; the
// child checks the scene before it runs work. What work changes in memory stays in the child, so
// only its exit code comes back.
int runInClosedFolder(const QString& folder, const QString& file, const std::function<int()>& work)
{
    constexpr uid_t nobody = 65534;
    const bool root = ::geteuid() == 0;
    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray fileName = QFile::encodeName(file);
    // The child must reach the folder through its temporary parent.
    ::chmod(QFile::encodeName(QFileInfo(folder).path()).constData(), 0755);
    ::chmod(fileName.constData(), 0644);
    if (root && ::chown(fileName.constData(), nobody, nobody) != 0)
        return ChildSceneWrong;
    ::chmod(folderName.constData(), 0555);

    const pid_t child = ::fork();
    if (child < 0) {
        ::chmod(folderName.constData(), 0755);
        return ChildCrashed;
    }
    if (child == 0) {
        // The group goes first: once setuid has given up root, setgid would be refused.
        if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(ChildStillRoot);
        // access() judges by the real user id, which setuid called as root changes too. The child
        // leaves by _exit, so the parent's exit handlers and destructors don't run a second time.
        if (::access(fileName.constData(), W_OK) != 0 || ::access(folderName.constData(), W_OK) == 0)
            ::_exit(ChildSceneWrong);
        ::_exit(work());
    }
    int status = 0;
    const bool waited = ::waitpid(child, &status, 0) == child;
    ::chmod(folderName.constData(), 0755);
    // A child ended by a signal has no exit code and counts as crashed; one whose work returned 3
    // gives 3.
    if (!waited || !WIFEXITED(status))
        return ChildCrashed;
    return WEXITSTATUS(status);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // The condition may have come true during the last wait, so it is asked once more before
        // giving up.
        if (deadline.hasExpired())
            return condition();
        QTest::qWait(5);
    }
    return true;
}

const std::vector<NodeKind>& nodeKinds()
{
    static const std::vector<NodeKind> kinds = {{"FIFO", S_IFIFO, false, "a FIFO"},
                                                {"character device", S_IFCHR, true, "a character device"}};
    return kinds;
}

bool canMakeNode(const NodeKind& kind)
{
    if (kind.needsRoot && ::geteuid() != 0) {
        std::cout << "[  SKIPPED ] " << kind.what << ": making a device node needs root\n";
        return false;
    }
    return true;
}

bool makeNode(const QString& path, const NodeKind& kind)
{
    // The device number matters only for the character device; mknod ignores it for a FIFO.
    return ::mknod(QFile::encodeName(path).constData(), kind.type | 0600,
                   kind.type == S_IFCHR ? makedev(1, 3) : 0) == 0;
}

unsigned nodeType(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

} // namespace verbexa::test
