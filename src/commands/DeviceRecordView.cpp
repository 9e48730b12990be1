/*
 * Answers a trigger's questions from the shared device record; a null record reads as
 * disconnected, inactive, nameless and without elements.
 */
#include "commands/DeviceRecordView.h"

#include "devices/InputDeviceRecord.h"

DeviceRecordView::DeviceRecordView(std::shared_ptr<InputDeviceRecord> record) : mRecord(std::move(record)) {}

bool DeviceRecordView::connected() const
{
    return mRecord && mRecord->connected();
}

bool DeviceRecordView::active() const
{
    return mRecord && mRecord->active;
}

QString DeviceRecordView::displayName() const
{
    return mRecord ? mRecord->displayName : QString();
}

std::optional<qint64> DeviceRecordView::elementValue(const QString& elementName) const
{
    if (!mRecord)
        return std::nullopt;
    const GameElementRecord* element = mRecord->getElementRecord(elementName);
    // No value is returned here, not 0, so a trigger value of 0 cannot match an unknown element.
    if (element == nullptr)
        return std::nullopt;
    return mRecord->elementValue(*element);
}
