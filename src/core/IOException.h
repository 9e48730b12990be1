#pragma once

#include "core/RuntimeException.h"

// A file could not be opened, read or written.
class IOException : public RuntimeException
{
public:
    using RuntimeException::RuntimeException;
    QString className() const override { return QStringLiteral("IOException"); }
};
