#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QTest>

#include <QTemporaryDir>
#include <functional>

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

} // namespace verbexa::test
