/*
 * Fills an element record either from a live element, whose name serves as both raw and shown
 * name, or from given names.
 */
#include "devices/GameElementRecord.h"

#include "system/GameInputElement.h"

GameElementRecord::GameElementRecord(const GameInputElement& element, qint64 index)
    : displayName(element.name()), index(index), rawName(element.name())
{
}

GameElementRecord::GameElementRecord(QString rawName, QString displayName, qint64 index)
    : displayName(std::move(displayName)), index(index), rawName(std::move(rawName))
{
}
