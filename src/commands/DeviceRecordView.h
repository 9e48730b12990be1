#pragma once

#include "commands/GameDeviceRecord.h"

#include <memory>

class InputDeviceRecord;

// One record of the device registry as device triggers read it. It reads the shared record
// itself, so flags changed by the device windows count at the next poll.
class DeviceRecordView : public GameDeviceRecord
{
public:
    explicit DeviceRecordView(std::shared_ptr<InputDeviceRecord> record);

    bool connected() const override;
    bool active() const override;
    QString displayName() const override;
    // The reading of the record's element of that name (letter case ignored).
    std::optional<qint64> elementValue(const QString& elementName) const override;

    const std::shared_ptr<InputDeviceRecord>& record() const { return mRecord; }

private:
    std::shared_ptr<InputDeviceRecord> mRecord;
};
