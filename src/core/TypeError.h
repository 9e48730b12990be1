#pragma once

#include "core/ZanException.h"

// An input of the wrong kind.
class TypeError : public ZanException
{
public:
    using ZanException::ZanException;
    QString className() const override { return QStringLiteral("TypeError"); }
};
