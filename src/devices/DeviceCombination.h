#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// The elements found pressed together on one device, with the modifier keys held at that moment:
// what a trigger-capture dialog turns into the shortcut's device trigger. It only describes the
// capture; whether a trigger is held is the device trigger's to decide.
struct DeviceCombination
{
    struct Element
    {
        QString elementName;
        qint64 value = 0;
    };

    QString deviceName;
    bool shiftKey = false;
    bool optionKey = false;
    bool controlKey = false;
    bool commandKey = false;
    // In the device's element order.
    std::vector<Element> elements;
};
