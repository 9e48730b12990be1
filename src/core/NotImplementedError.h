#pragma once

#include "core/ZanException.h"

// An operation or case that the program does not support.
class NotImplementedError : public ZanException
{
public:
    using ZanException::ZanException;
    QString className() const override { return QStringLiteral("NotImplementedError"); }
};
