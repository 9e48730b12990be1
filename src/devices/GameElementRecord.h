#pragma once

#include <QString>
#include <QtGlobal>

class GameInputElement;

// One usable element of a device record: its name as the device reports it (the key of lookups,
// resting values and triggers), the name shown, and its index in the live device's element list.
class GameElementRecord
{
public:
    GameElementRecord(const GameInputElement& element, qint64 index);
    GameElementRecord(QString rawName, QString displayName, qint64 index);
    virtual ~GameElementRecord() = default;

    QString displayName;
    qint64 index = 0;
    QString rawName;
};
