#pragma once

#include <QString>

// Receives the entry the user chose in Open Recent.
class RecentFileTarget
{
public:
    virtual ~RecentFileTarget() = default;
    // An entry whose file was found.
    virtual void openRecentFile(const QString& path) = 0;
    // An entry whose file cannot be found; its caption names it.
    virtual void openRecentFileError(const QString& caption) = 0;
};
