#include "window/WindowServices.h"

#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"

#include <QFileInfo>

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

bool WindowServices::fileLocked(const QString& path)
{
    if (const LockedCheck check = lockedCheck.get())
        return check(path);
    // Linux has no lock flag: a file that cannot be written in place is what the user meant by
    // locking it (read-only).
    const QFileInfo info(path);
    return info.exists() && !info.isWritable();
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
