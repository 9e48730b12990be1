#pragma once

#include <QSet>
#include <QString>

#include <functional>

// An event device as it is known before it is opened: the name to register it under and the event
// codes it announces. The real scan reads both from sysfs, so a keyboard or a mouse is recognised
// without ever opening its node; a recorded device states them itself.
struct EvdevInputNode
{
    QString name;
    QSet<int> keyCodes;
    QSet<int> relativeCodes;
    QSet<int> absoluteCodes;
    // Opens the node read-only and non-blocking and returns its descriptor, or -1.
    std::function<int()> open;

    // Letter keys or a pointer's button with its motion: such a device carries what the user types
    // or where the pointer goes, so it is never opened, whatever its name.
    bool looksLikeKeyboardOrPointer() const;
};
