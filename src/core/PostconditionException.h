/*
 * Adds only a class name to AssertionException, whose constructors it takes over unchanged.
 */
#pragma once

#include "core/AssertionException.h"

// A failed postcondition.
class PostconditionException : public AssertionException
{
public:
    using AssertionException::AssertionException;
    QString className() const override { return QStringLiteral("PostconditionException"); }
};
