/*
 * Checks that a wrong registration throws at the call that makes it, with a message naming the
 * types involved, and that registering the base first gives a derived type the base's fields. The
 * types live in a named namespace because the expected messages spell out their qualified names.
 */
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace registry_test {

using namespace engine;

struct Base : Behaviour {
    int shared = 0;
    static void describe(TypeBuilder<Base>& t) { t.field("shared", &Base::shared); }
};
struct Derived : Base {};
struct Other : Behaviour {};

TEST(TypeRegistryTest, MistakesOfRegistrationFailThereNamingBothTypes) {
    struct Case {
        const char* what;
        std::function<void(TypeRegistry&)> mistake;
        std::string message;
    };
    const Case cases[] = {
        {"a derived type before its base", [](TypeRegistry& r) { r.add<Derived, Base>("Derived"); },
         "Cannot register registry_test::Derived as 'Derived' before its base registry_test::Base: register the "
         "base first, or the type loses its fields"},
        {"a name twice",
         [](TypeRegistry& r) {
             r.add<Base>("Thing");
             r.add<Other>("Thing");
         },
         "Cannot register registry_test::Other as 'Thing': registry_test::Base is registered under that name already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an empty registry, so names taken by one mistake cannot cause the next.
        TypeRegistry reg;
        try {
            c.mistake(reg);
            // Reached only when the mistake did not throw; without it a silent registration would
            // pass.
            ADD_FAILURE() << "registered without a word";
        } catch (const RegistrationError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // In the right order the derived type has the base's fields.
    TypeRegistry reg;
    reg.add<Base>("Base");
    const TypeInfo& derived = reg.add<Derived, Base>("Derived");
    // The field is described on Base alone, so finding it here proves it was inherited.
    EXPECT_NE(derived.findField("shared"), nullptr);
}

} // namespace registry_test
