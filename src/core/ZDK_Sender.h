#pragma once

#include <QString>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <type_traits>
#include <typeinfo>

// Who sent a message, or whose messages a subscription accepts: the object's identity (the address
// of the complete object, so any base pointer to it compares equal) and the name of its class.
// The object is never reached through it.
class ZDK_Sender
{
public:
    ZDK_Sender() = default;
    ZDK_Sender(std::nullptr_t) {} // NOLINT: "no sender" reads naturally as nullptr

    template <typename T> ZDK_Sender(const T* object) // NOLINT: any object pointer may be a sender
    {
        if (object == nullptr) {
            return;
        }
        if constexpr (std::is_polymorphic_v<T>) {
            mIdentity = dynamic_cast<const void*>(object);
            mClassName = demangle(typeid(*object).name());
        } else {
            mIdentity = static_cast<const void*>(object);
            mClassName = demangle(typeid(T).name());
        }
    }

    template <typename T> ZDK_Sender(const std::shared_ptr<T>& object) : ZDK_Sender(object.get()) // NOLINT
    {
    }

    bool isNull() const { return mIdentity == nullptr; }
    const void* identity() const { return mIdentity; }
    // The class name without namespace, e.g. "AppPreferences".
    QString className() const { return mClassName; }

    bool operator==(const ZDK_Sender& other) const { return mIdentity == other.mIdentity; }

private:
    static QString demangle(const char* mangled)
    {
        int status = 0;
        char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        QString result = QString::fromUtf8(status == 0 && name != nullptr ? name : mangled);
        std::free(name); // NOLINT: __cxa_demangle hands over a malloc block
        // Drop namespaces and template arguments' qualification at the outer level only.
        const int lt = result.indexOf(QLatin1Char('<'));
        const int colons = result.lastIndexOf(QStringLiteral("::"), lt < 0 ? -1 : lt);
        if (colons >= 0) {
            result = result.mid(colons + 2);
        }
        return result;
    }

    const void* mIdentity = nullptr;
    QString mClassName;
};
