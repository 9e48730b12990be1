/*
 * Differs from AssertionException only in the class name, and inherits its constructors.
 */
#pragma once

#include "core/AssertionException.h"

// A failed precondition.
class PreconditionException : public AssertionException
{
public:
    using AssertionException::AssertionException;
    QString className() const override { return QStringLiteral("PreconditionException"); }
};
