/*
 * Turns type names into readable text through the C++ ABI demangler.
 */
#include "system/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>

QString TypeNames::readable(const std::type_info& type)
{
    return readable(type.name());
}

QString TypeNames::readable(const char* mangled)
{
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // QString copies the bytes, so the buffer may be freed afterwards.
    QString result = QString::fromUtf8(status == 0 && name != nullptr ? name : mangled);
    std::free(name); // NOLINT: __cxa_demangle hands over a malloc block
    return result;
}
