#pragma once

#include "core/RuntimeException.h"

// A dictionary was asked for a key it does not hold.
class KeyNotFoundException : public RuntimeException
{
public:
    using RuntimeException::RuntimeException;
    QString className() const override { return QStringLiteral("KeyNotFoundException"); }
};
