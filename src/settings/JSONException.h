#pragma once

#include "core/RuntimeException.h"

// Text that should hold JSON could not be parsed as JSON.
class JSONException : public RuntimeException
{
public:
    using RuntimeException::RuntimeException;
    QString className() const override { return QStringLiteral("JSONException"); }
};
