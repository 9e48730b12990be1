#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QTest>

#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace verbexa::test {

// A fresh temporary folder for one test, removed when the test ends.
class TempFolder
{
public:
    TempFolder();
    QString path() const { return mDir.path(); }
    QString file(const QString& name) const { return mDir.filePath(name); }

private:
    QTemporaryDir mDir;
};

// Whole file contents as bytes, or an empty array when the file is missing.
QByteArray readBytes(const QString& path);

// Writes bytes to a file, replacing it; returns false on failure.
bool writeBytes(const QString& path, const QByteArray& bytes);

// Runs the event loop until the condition holds or the time is up; answers whether it holds,
// looking once more when the time is up. Use it as ASSERT_TRUE(waitUntil(...)): Qt Test's QTRY_
// and QVERIFY macros record nothing in a GoogleTest program, so a failure there would pass
// unseen. The default time allows for real media playback under the sanitizers.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Tests run as root, whom permission bits do not stop. For a failure that only an ordinary user
// meets, this closes folder to everyone (mode 0555) while its file stays writable to that user,
// runs work in a child process as user "nobody" (when run as root), opens the folder again and
// answers the child's exit code (work's result, 0 to 127), or one of the codes below.
constexpr int ChildCrashed = -1;
constexpr int ChildSceneWrong = 254; // the file was not writable or the folder was
constexpr int ChildStillRoot = 255;  // the child could not give up root
int runInClosedFolder(const QString& folder, const QString& file, const std::function<int()>& work);

// The files that are no regular file and that a user's file may be or link to, as a test makes
// them: a FIFO (any user can make one) and a character device with the null device's numbers
// (only root can make one; writing to it would do no harm either).
struct NodeKind
{
    const char* what; // for the test's trace
    unsigned type;    // the node's file type bits (S_IFIFO, S_IFCHR)
    bool needsRoot;
    const char* kind; // as the program names it: "a FIFO", "a character device"
};
const std::vector<NodeKind>& nodeKinds();
// Whether this run can make such a node; when it cannot, says so on the test's output, so that
// the case is seen skipped.
bool canMakeNode(const NodeKind& kind);
// Makes the node at path; answers whether it was made.
bool makeNode(const QString& path, const NodeKind& kind);
// The file type bits of what path itself names (a link is not followed), or 0 when nothing is there.
unsigned nodeType(const QString& path);

} // namespace verbexa::test
