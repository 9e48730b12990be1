#pragma once

#include "core/RuntimeException.h"

// A required object reference was missing.
class NilObjectException : public RuntimeException
{
public:
    using RuntimeException::RuntimeException;
    QString className() const override { return QStringLiteral("NilObjectException"); }
};
