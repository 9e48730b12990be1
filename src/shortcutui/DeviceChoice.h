#pragma once

#include <QString>

#include <vector>

// One active input device as the manual trigger selection lists it: its raw name (the name device
// triggers store), the name shown, and its usable elements by raw and shown name.
struct DeviceChoice
{
    struct Element
    {
        QString rawName;
        QString displayName;
    };

    QString rawName;
    QString displayName;
    std::vector<Element> elements;
};
