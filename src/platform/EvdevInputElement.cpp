#include "platform/EvdevInputElement.h"

#include "platform/EvdevInputDevice.h"

EvdevInputElement::EvdevInputElement(EvdevInputDevice* device, qsizetype index, QString name)
    : mDevice(device), mIndex(index), mName(std::move(name))
{
}

qint64 EvdevInputElement::value() const
{
    return mDevice->elementValue(mIndex);
}

GameInputDevice* EvdevInputElement::device() const
{
    return mDevice;
}
