#pragma once

#include "core/RuntimeException.h"

// An index outside the bounds of a list or array.
class OutOfBoundsException : public RuntimeException
{
public:
    using RuntimeException::RuntimeException;
    QString className() const override { return QStringLiteral("OutOfBoundsException"); }
};
