#pragma once

#include "core/ZanException.h"

// An input of the right kind with an invalid value.
class ValueError : public ZanException
{
public:
    using ZanException::ZanException;
    QString className() const override { return QStringLiteral("ValueError"); }
};
