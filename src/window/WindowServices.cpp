#include "window/WindowServices.h"

#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"
#include "system/FileSystem.h"

#include <QFileInfo>

#include <cerrno>

SearchOptions& WindowServices::searchOptions()
{
    static SearchOptions options;
    return options;
}

QWidget* WindowServices::snippetsWindow(bool create)
{
    const SnippetsWindowSource source = snippetsWindowSource.get();
    return source ? source(create) : nullptr;
}

QString WindowServices::fileLockReason(const QString& path)
{
    if (const LockedCheck check = lockedCheck.get())
        return check(path) ? QStringLiteral("it is locked") : QString();
    // Linux has no lock flag: a file that cannot be written in place is what the user meant by
    // locking it (read-only, immutable, or on a disk mounted read-only), and the system says why.
    const int error = FileSystem::writeAccess(path);
    if (error == 0 || error == ENOENT)
        return QString();
    return FileSystem::errorText(error);
}

WindowServices::FloatingLayerHidden::FloatingLayerHidden() : mLayer(floatingLayer.get())
{
    mWasVisible = mLayer.visible ? mLayer.visible() : false;
    if (mLayer.setVisible)
        mLayer.setVisible(false);
}

WindowServices::FloatingLayerHidden::~FloatingLayerHidden()
{
    if (mLayer.setVisible)
        mLayer.setVisible(mWasVisible);
}
