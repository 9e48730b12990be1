#pragma once

#include "core/RuntimeException.h"

// A failed contract check; not related to ZanException.
class AssertionException : public RuntimeException
{
public:
    using RuntimeException::RuntimeException;
    QString className() const override { return QStringLiteral("AssertionException"); }
};
