/*
 * Checks that TypeNames::readable gives type names in their source spelling, with local types for
 * the nested and template cases.
 */
#include "system/TypeNames.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

namespace verbexa_names {

template <typename T> struct Box
{
};

class Outer
{
public:
    class Inner
    {
    };
};

} // namespace verbexa_names

TEST(TypeNames, ReadsTypesAsTheSourceSpellsThem)
{
    const struct
    {
        // A type_info cannot be copied but lasts until the program ends, so the table holds
        // references.
        const std::type_info& type;
        const char* name;
    } cases[] = {
        {typeid(int), "int"},
        {typeid(std::runtime_error), "std::runtime_error"},
        {typeid(verbexa_names::Outer::Inner), "verbexa_names::Outer::Inner"},
        {typeid(verbexa_names::Box<int>), "verbexa_names::Box<int>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeNames::readable(c.type), QString::fromLatin1(c.name));
}

TEST(TypeNames, ANameThatIsNotMangledComesBackAsItIs)
{
    // This overload takes raw text, so it can be given input that typeid would not produce.
    EXPECT_EQ(TypeNames::readable("not a mangled name"), QStringLiteral("not a mangled name"));
    EXPECT_EQ(TypeNames::readable(""), QString());
}
