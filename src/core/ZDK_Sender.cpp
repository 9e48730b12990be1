#include "core/ZDK_Sender.h"

#include "system/TypeNames.h"

QString ZDK_Sender::demangle(const char* mangled)
{
    QString result = TypeNames::readable(mangled);
    // Drop namespaces and template arguments' qualification at the outer level only.
    const int lt = result.indexOf(QLatin1Char('<'));
    const int colons = result.lastIndexOf(QStringLiteral("::"), lt < 0 ? -1 : lt);
    if (colons >= 0) {
        result = result.mid(colons + 2);
    }
    return result;
}
