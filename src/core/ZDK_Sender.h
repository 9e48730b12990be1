#pragma once

#include <QString>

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
    // The class name of a type_info's mangled name, without its namespaces.
    static QString demangle(const char* mangled);

    const void* mIdentity = nullptr;
    QString mClassName;
};
