#pragma once

#include <QString>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <QTemporaryDir>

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

// Runs the event loop until the condition holds or the time is up; answers whether it holds.
// Use it as ASSERT_TRUE(waitUntil(...)): Qt Test's QTRY_ and QVERIFY macros record nothing in
// a GoogleTest program, so a failure there would pass unseen.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace verbexa::test
