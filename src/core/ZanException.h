#pragma once

#include "core/RuntimeException.h"

// An error of the program's own logic or data.
class ZanException : public RuntimeException
{
public:
    ZanException() = default;
    explicit ZanException(const QString& message) : RuntimeException(message, 0) {}
    ZanException(const QString& message, int errorNumber) : RuntimeException(message, errorNumber) {}
    QString className() const override { return QStringLiteral("ZanException"); }
};
