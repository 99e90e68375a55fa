#pragma once

#include "Assets.h"
#include "Component.h"
#include "engine/base/EnumValues.h"
#include "engine/base/Numbers.h"
#include "engine/base/Value.h"
#include "GameObject.h"
#include "Routine.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// Bad data for one field: the loader adds the file and JSON path.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
    // A value of the right kind that the field cannot hold (a number its enumeration does not name): reported as
    // a type's own checks are, naming the object and the field.
    bool outOfRange = false;

    // The same error, one level down in a list or record.
    FieldError within(const std::string& where) const {
        FieldError e(where + ": " + what());
        e.outOfRange = outOfRange;
        return e;
    }
};

// What a field writer needs to turn scene data into values: objects by id, components, assets.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "@id" -> the object; throws FieldError when the id is unknown.
    virtual GameObject* object(const std::string& id) = 0;
    // "@id:Type" -> the component of that type on it; throws FieldError when there is none.
    virtual Component* component(const std::string& id, const std::string& type) = 0;
    virtual const AssetRegistry& assets() = 0;
    virtual const struct TypeInfo* findType(const std::string& name) = 0;
};

// A number of scene data as T. Whole numbers outside T's range and numbers past a float's range are refused
// rather than wrapped or turned into infinity; for an integral T a number with a fraction is refused too.
template <typename T>
T jsonNumber(const Json& j) {
    if constexpr (std::is_integral_v<T>) {
        const auto outOfRange = [] {
            return FieldError("expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                              std::to_string(std::numeric_limits<T>::max()));
        };
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (!std::in_range<T>(u)) throw outOfRange();
            return static_cast<T>(u);
        }
        if (!j.is_number_integer()) throw FieldError("expected a whole number");
        const auto n = j.get<std::int64_t>();
        if (!std::in_range<T>(n)) throw outOfRange();
        return static_cast<T>(n);
    } else {
        if (!j.is_number()) throw FieldError("expected a number");
        const double d = j.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            if (!fitsFloat(d)) throw FieldError("number too large for a float");
        }
        return static_cast<T>(d);
    }
}

// Old object -> its copy, for references inside an instantiated copy.
using RemapTable = std::unordered_map<const Object*, Object*>;

struct FieldInfo {
    std::string name;
    std::function<Json(const void*)> read;
    std::function<void(void*, const Json&, LoadContext&)> write;  // empty for run-time state
    std::function<void(void*, const RemapTable&)> remap;          // empty when the field holds no references
    // The objects or components the field refers to (empty function when it holds no references).
    std::function<void(const void*, std::vector<Object*>&)> targets;
};

// A field whose value a type refuses, found after all fields of a component were set.
struct FieldProblem {
    std::string field;
    std::string reason;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Checks a component's values once the loader has set them; empty when they are sound. Bases are checked too.
    std::function<std::optional<FieldProblem>(const Component&)> validate;

    const FieldInfo* findField(const std::string& n) const;
    const OpInfo* findOp(const std::string& n) const;
    // Every field of this type and its bases, bases first.
    std::vector<const FieldInfo*> allFields() const;
};

// ---- converting field values from and to scene data ----

template <typename T, typename = void>
struct FieldTraits;  // no conversion for this field type

template <typename T>
concept Describable = requires { T::describe; };

template <typename T>
struct StructBuilder;

Json objectName(const GameObject* go);
const std::string& refId(const Json& j);  // "@id" or "@id:Type" -> the text after '@'; throws FieldError

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static Json read(const T& v) {
        if constexpr (std::is_same_v<T, float>) return floatJson(v);
        else return v;
    }
    static void write(T& v, const Json& j, LoadContext&) {
        if (!j.is_number()) throw FieldError("expected a number");
        v = jsonNumber<T>(j);
    }
};
template <>
struct FieldTraits<bool> {
    static Json read(bool v) { return v; }
    static void write(bool& v, const Json& j, LoadContext&) {
        if (!j.is_boolean()) throw FieldError("expected true or false");
        v = j.get<bool>();
    }
};
template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Json read(E v) { return static_cast<int>(v); }
    static void write(E& v, const Json& j, LoadContext&) {
        if (!j.is_number_integer()) throw FieldError("expected a whole number (enumeration)");
        const bool fits = !j.is_number_unsigned() || j.get<unsigned long long>() <= std::numeric_limits<long long>::max();
        const long long n = fits ? j.get<long long>() : 0;
        if (!fits || !EnumValues<E>::holds(n)) {
            FieldError refused(EnumValues<E>::refusal());
            refused.outOfRange = true;
            throw refused;
        }
        v = static_cast<E>(n);
    }
};
template <>
struct FieldTraits<std::string> {
    static Json read(const std::string& v) { return v; }
    static void write(std::string& v, const Json& j, LoadContext&) {
        if (!j.is_string()) throw FieldError("expected a text");
        v = j.get<std::string>();
    }
};
template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static Json read(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void write(V& v, const Json& j, LoadContext&) {
        if (!j.is_array() || j.size() != N) throw FieldError("expected a list of " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) throw FieldError("expected a list of " + std::to_string(N) + " numbers");
            v[i] = jsonNumber<float>(j[i]);
        }
    }
};
template <>
struct FieldTraits<Color> {
    static Json read(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void write(Color& c, const Json& j, LoadContext&) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw FieldError("expected a colour [r, g, b(, a)]");
        for (auto& e : j)
            if (!e.is_number()) throw FieldError("expected a colour [r, g, b(, a)]");
        c = {jsonNumber<float>(j[0]), jsonNumber<float>(j[1]), jsonNumber<float>(j[2]),
             j.size() == 4 ? jsonNumber<float>(j[3]) : 1.f};
    }
};
template <>
struct FieldTraits<glm::quat> {
    static Json read(const glm::quat& q);
    static void write(glm::quat& q, const Json& j, LoadContext&);
};
template <typename A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_same_v<A, Mesh> || std::is_same_v<A, Material> ||
                                                        std::is_same_v<A, AudioClip> || std::is_same_v<A, Texture> ||
                                                        std::is_same_v<A, SkyMaterial>>> {
    static Json read(const std::shared_ptr<A>& a) { return a ? Json(a->name) : Json(); }
    static void write(std::shared_ptr<A>& a, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            a = nullptr;
            return;
        }
        if (!j.is_string()) throw FieldError(std::string("expected the name of a ") + assetKindName<A>);
        a = ctx.assets().template find<A>(j.get<std::string>());
        if (!a) throw FieldError(std::string("unknown ") + assetKindName<A> + " '" + j.get<std::string>() + "'");
    }
};
template <>
struct FieldTraits<Ref<GameObject>> {
    static Json read(const Ref<GameObject>& r) { return objectName(r.get()); }
    static void write(Ref<GameObject>& r, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            r.reset();
            return;
        }
        const std::string& id = refId(j);
        auto colon = id.find(':');
        r = ctx.object(colon == std::string::npos ? id : id.substr(0, colon));
    }
    static void remap(Ref<GameObject>& r, const RemapTable& t) {
        if (auto it = t.find(r.get()); it != t.end()) r = static_cast<GameObject*>(it->second);
    }
    static void targets(const Ref<GameObject>& r, std::vector<Object*>& out) { out.push_back(r.get()); }
};
template <typename C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static Json read(const Ref<C>& r) { return r ? objectName(&r->gameObject()) : Json(); }
    static void write(Ref<C>& r, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            r.reset();
            return;
        }
        const std::string& id = refId(j);
        auto colon = id.find(':');
        if (colon != std::string::npos) {
            Component* c = ctx.component(id.substr(0, colon), id.substr(colon + 1));
            auto* typed = dynamic_cast<C*>(c);
            if (!typed) throw FieldError("'" + id + "' is not of the field's component type");
            r = typed;
            return;
        }
        GameObject* go = ctx.object(id);
        C* c = go->getComponent<C>();
        if (!c) throw FieldError("object '" + id + "' has no component of the field's type");
        r = c;
    }
    static void remap(Ref<C>& r, const RemapTable& t) {
        if (auto it = t.find(r.get()); it != t.end()) r = static_cast<C*>(static_cast<Component*>(it->second));
    }
    static void targets(const Ref<C>& r, std::vector<Object*>& out) { out.push_back(r.get()); }
};

template <typename T>
concept HasRemap = requires(T& v, const RemapTable& t) { FieldTraits<T>::remap(v, t); };
template <typename T>
concept HasTargets = requires(const T& v, std::vector<Object*>& out) { FieldTraits<T>::targets(v, out); };

template <typename E>
struct FieldTraits<std::vector<E>> {
    static Json read(const std::vector<E>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldTraits<E>::read(e));
        return a;
    }
    static void write(std::vector<E>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list");
        std::vector<E> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<E>::write(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw e.within("[" + std::to_string(i) + "]");
            }
        }
        v = std::move(out);
    }
    static void remap(std::vector<E>& v, const RemapTable& t)
        requires HasRemap<E>
    {
        for (auto& e : v) FieldTraits<E>::remap(e, t);
    }
    static void targets(const std::vector<E>& v, std::vector<Object*>& out)
        requires HasTargets<E>
    {
        for (auto& e : v) FieldTraits<E>::targets(e, out);
    }
};

// Plain records nested in behaviours (objective lists and the like): a struct with
// `static void describe(StructBuilder<T>&)`.
template <Describable T>
struct FieldTraits<T> {
    static const std::vector<FieldInfo>& fields();
    static Json read(const T& v) {
        Json o = Json::object();
        for (auto& f : fields()) o[f.name] = f.read(&v);
        return o;
    }
    static void write(T& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) throw FieldError("expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = nullptr;
            for (auto& c : fields())
                if (c.name == it.key()) f = &c;
            if (!f || !f->write) throw FieldError("unknown field '" + it.key() + "'");
            try {
                f->write(&v, it.value(), ctx);
            } catch (const FieldError& e) {
                throw e.within(it.key());
            }
        }
    }
    static void remap(T& v, const RemapTable& t) {
        for (auto& f : fields())
            if (f.remap) f.remap(&v, t);
    }
};

// Adds fields to a field list; shared by behaviours and plain records.
template <typename T>
struct FieldListBuilder {
    std::vector<FieldInfo>* out;

    // A field a scene can set, readable by probes and the inspector.
    template <typename M>
    FieldListBuilder& field(const std::string& name, M T::*member) {
        out->push_back(makeField(name, member, true));
        return *this;
    }
    // Run-time state: readable, not set by scenes.
    template <typename M>
    FieldListBuilder& state(const std::string& name, M T::*member) {
        out->push_back(makeField(name, member, false));
        return *this;
    }
    // Run-time state kept as a static (program-wide) value.
    template <typename M>
    FieldListBuilder& stateStatic(const std::string& name, M* variable) {
        FieldInfo f;
        f.name = name;
        f.read = [variable](const void*) { return FieldTraits<M>::read(*variable); };
        out->push_back(std::move(f));
        return *this;
    }

    template <typename M>
    static FieldInfo makeField(const std::string& name, M T::*member, bool writable) {
        FieldInfo f;
        f.name = name;
        f.read = [member](const void* self) { return FieldTraits<M>::read(static_cast<const T*>(self)->*member); };
        if (writable)
            f.write = [member](void* self, const Json& j, LoadContext& ctx) {
                FieldTraits<M>::write(static_cast<T*>(self)->*member, j, ctx);
            };
        if constexpr (HasRemap<M>)
            f.remap = [member](void* self, const RemapTable& t) { FieldTraits<M>::remap(static_cast<T*>(self)->*member, t); };
        if constexpr (HasTargets<M>)
            f.targets = [member](const void* self, std::vector<Object*>& found) {
                FieldTraits<M>::targets(static_cast<const T*>(self)->*member, found);
            };
        return f;
    }
};

template <typename T>
struct StructBuilder : FieldListBuilder<T> {};

template <Describable T>
const std::vector<FieldInfo>& FieldTraits<T>::fields() {
    static const std::vector<FieldInfo> list = [] {
        std::vector<FieldInfo> v;
        StructBuilder<T> b{{&v}};
        T::describe(b);
        return v;
    }();
    return list;
}

// Describes a component type: its fields and its operations callable by name.
template <typename T>
struct TypeBuilder : FieldListBuilder<T> {
    TypeInfo* info;

    TypeBuilder(TypeInfo* i) : FieldListBuilder<T>{&i->fields}, info(i) {}

    template <typename M>
    TypeBuilder& field(const std::string& name, M T::*member) {
        FieldListBuilder<T>::field(name, member);
        return *this;
    }
    template <typename M>
    TypeBuilder& state(const std::string& name, M T::*member) {
        FieldListBuilder<T>::state(name, member);
        return *this;
    }
    template <typename M>
    TypeBuilder& stateStatic(const std::string& name, M* variable) {
        FieldListBuilder<T>::stateStatic(name, variable);
        return *this;
    }

    // An operation with no argument or one int / float / text / bool / object argument. An operation that
    // returns a Routine starts it on the behaviour.
    template <typename R, typename C>
    TypeBuilder& op(const std::string& name, R (C::*fn)()) {
        info->ops.push_back({name, ArgKind::None, [fn](Component& c, const OpArg&) {
                                 finish<R>(c, [&] { return (static_cast<T&>(c).*fn)(); });
                             }});
        return *this;
    }
    template <typename R, typename C, typename A>
    TypeBuilder& op(const std::string& name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        ArgKind kind;
        if constexpr (std::is_same_v<Arg, int>) kind = ArgKind::Int;
        else if constexpr (std::is_same_v<Arg, float>) kind = ArgKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>) kind = ArgKind::Text;
        else if constexpr (std::is_same_v<Arg, bool>) kind = ArgKind::Bool;
        else if constexpr (std::is_same_v<Arg, GameObject*>) kind = ArgKind::Object;
        else static_assert(sizeof(Arg) == 0, "operations take no argument or one int, float, text, bool or object");
        info->ops.push_back({name, kind, [fn](Component& c, const OpArg& a) {
                                 Arg value{};
                                 if (auto* p = std::get_if<Arg>(&a)) value = *p;
                                 finish<R>(c, [&] { return (static_cast<T&>(c).*fn)(value); });
                             }});
        return *this;
    }

    // A check of the component's values as a whole, run by the scene loader after its fields are set.
    TypeBuilder& validate(std::function<std::optional<FieldProblem>(const T&)> check) {
        info->validate = [check](const Component& c) { return check(static_cast<const T&>(c)); };
        return *this;
    }

private:
    template <typename R, typename Call>
    static void finish(Component& c, Call&& call) {
        if constexpr (std::is_void_v<R>) {
            call();
        } else if constexpr (std::is_same_v<R, Routine>) {
            Routine r = call();
            if (auto* b = dynamic_cast<Behaviour*>(&c)) b->startRoutine(std::move(r));
        } else {
            (void)call();
        }
    }
};

// A type registered against the rules: a programming mistake, reported when the type is registered.
struct RegistrationError : std::logic_error {
    using std::logic_error::logic_error;
};

// Every component type by name. One table per class, filled by `static void describe(TypeBuilder<T>&)`.
class TypeRegistry {
public:
    // Registers T under `name`; a derived type names its registered base as Base, and is registered after it
    // (it inherits the base's fields and operations). A name given twice, or a base not registered yet, throws
    // RegistrationError naming both types.
    template <typename T, typename Base = void>
    TypeInfo& add(const std::string& name) {
        static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>, "Base must be a base class of T");
        if (const TypeInfo* taken = find(name)) nameTaken(name, typeid(T), *taken);
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cppType = typeid(T);
        if constexpr (!std::is_void_v<Base>) {
            info->base = find<Base>();
            if (!info->base) baseMissing(name, typeid(T), typeid(Base));
        }
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        }
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
            info->clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
        }
        info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if constexpr (requires(TypeBuilder<T>& b) { T::describe(b); }) {
            TypeBuilder<T> b(info.get());
            T::describe(b);
        }
        TypeInfo& ref = *info;
        byName_[name] = info.get();
        byType_[typeid(T)] = info.get();
        types_.push_back(std::move(info));
        return ref;
    }

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    template <typename T>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(T)));
    }
    // The registered type of a live component (its most derived registered class).
    const TypeInfo* typeOf(const Component& c) const;
    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }

    // Set once the engine's own component types are in.
    bool engineTypesAdded = false;
    // What the rooms above the engine's core set up on every engine made with this registry (the GUI pass, the
    // UI pointer, the sound), in the order they were added: each keeps its state as an extension of the engine
    // and hooks into the frame (FrameHooks).
    std::vector<std::function<void(Engine&)>> services;

    // Stamps the component with its registered type (done for every component that enters a scene).
    void stamp(Component& c) const { c.type_ = typeOf(c); }

private:
    [[noreturn]] static void nameTaken(const std::string& name, std::type_index type, const TypeInfo& holder);
    [[noreturn]] static void baseMissing(const std::string& name, std::type_index type, std::type_index base);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

} // namespace engine
