#pragma once

#include <QString>

#include <typeinfo>

// Readable names of C++ types as the compiler spells them in source ("std::runtime_error",
// "Outer::Inner<int>"), for messages and the debugging census.
class TypeNames
{
public:
    static QString readable(const std::type_info& type);
    // A name the compiler's ABI mangled; one that cannot be read back is returned as it is.
    static QString readable(const char* mangled);
};
