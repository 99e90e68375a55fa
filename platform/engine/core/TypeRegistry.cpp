/*
 * Looks up registered component types, fields and operations, converts a few kinds of value to and
 * from JSON, and words the errors for bad registrations. A type holds just its own fields and
 * operations, so lookups walk the chain of bases from the derived type upwards. TypeRegistry::add
 * fills the tables searched here, and stamp() relies on typeOf to find a component's type.
 */
#include "TypeRegistry.h"

#include "engine/base/MathConventions.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace engine {

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::Text: return "a text";
    case ArgKind::Bool: return "true or false";
    case ArgKind::Object: return "an object";
    }
    return "?";
}

Json floatJson(float value) {
    // JSON has no infinity or NaN, so these become null.
    if (!std::isfinite(value)) return Json();
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // Goes through the shortest text that reads back as the same float, so 0.1f is written as 0.1
    // and not as 0.10000000149011612. The string adds the terminator that strtod needs and
    // to_chars does not write.
    return Json(std::strtod(std::string(buf, res.ptr).c_str(), nullptr));
}

Json objectName(const GameObject* go) { return go ? Json(go->name) : Json(); }

// The result refers to one buffer per thread, which the next call overwrites: copy it if it must
// outlive that. "@gate:Door" gives "gate:Door", and callers split it at the colon.
const std::string& refId(const Json& j) {
    static thread_local std::string id;
    if (!j.is_string()) throw FieldError("expected a reference \"@id\"");
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() < 2 || s[0] != '@') throw FieldError("expected a reference \"@id\", got \"" + s + "\"");
    id = s.substr(1);
    return id;
}

Json FieldTraits<glm::quat>::read(const glm::quat& q) {
    glm::vec3 e = toEuler(q);
    return Json::array({e.x, e.y, e.z});
}

void FieldTraits<glm::quat>::write(glm::quat& q, const Json& j, LoadContext& ctx) {
    glm::vec3 e;
    // Uses the vector's checks on length and numbers; if they throw, `q` keeps its old value.
    FieldTraits<glm::vec3>::write(e, j, ctx);
    q = fromEuler(e);
}

const FieldInfo* TypeInfo::findField(const std::string& n) const {
    // The derived type comes first, so its field hides a base's field of the same name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::findOp(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    if (base) out = base->allFields();
    for (auto& f : fields) out.push_back(&f);
    return out;
}

namespace {

// "range::SoundsClinkshot" rather than the compiler's mangled name.
std::string readableName(std::type_index type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace

// add() calls this and baseMissing before it stores anything, so a refused type leaves the
// registry unchanged.
void TypeRegistry::nameTaken(const std::string& name, std::type_index type, const TypeInfo& holder) {
    throw RegistrationError("Cannot register " + readableName(type) + " as '" + name + "': " +
                            readableName(holder.cppType) + " is registered under that name already");
}

void TypeRegistry::baseMissing(const std::string& name, std::type_index type, std::type_index base) {
    throw RegistrationError("Cannot register " + readableName(type) + " as '" + name + "' before its base " +
                            readableName(base) + ": register the base first, or the type loses its fields");
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::typeOf(const Component& c) const {
    if (auto* exact = find(std::type_index(typeid(c)))) return exact;
    // An unregistered subclass: its nearest registered base (the deepest matching type).
    const TypeInfo* best = nullptr;
    int bestDepth = -1;
    for (auto& t : types_) {
        if (!t->isInstance(c)) continue;
        int depth = 0;
        // Depth is the number of registered bases above a type. With A at 0 and B, derived from A,
        // at 1, an unregistered subclass of B matches both and gets B. On equal depth the type
        // registered first wins; with no match the result is null.
        for (const TypeInfo* b = t->base; b; b = b->base) ++depth;
        if (depth > bestDepth) best = t.get(), bestDepth = depth;
    }
    return best;
}

} // namespace engine
