#pragma once

#include <QString>

namespace verbexa::test {

// A small file system of its own (tmpfs) on a folder, seen by this test program alone: the test
// enters a mount namespace of its own first, so nothing of it shows outside and it goes with the
// program (and the children it starts afterwards see it too). Where the system does not allow it
// (no root), refusal() says why.
class SmallFileSystem
{
public:
    // options as mount(8) takes them for tmpfs, such as "size=256k".
    SmallFileSystem(const QString& folder, const char* options);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Made read-only, as a disk mounted so is.
    bool makeReadOnly();
    const QString& refusal() const { return mRefusal; }

private:
    QString mFolder;
    QString mRefusal;
    bool mMounted = false;
};

} // namespace verbexa::test
