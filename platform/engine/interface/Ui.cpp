/*
 * Reads interface values from JSON, lays rectangles out on the screen, and runs what a button or
 * slider is bound to. Bindings are checked at load: writeBinding resolves the target, finds the
 * operation on its type and reads the argument, throwing FieldError when something does not fit;
 * invokeBinding later calls the operation by name on the stored target. A click and a value change
 * take the same path: tell the engine's UiPointer, hold its busy depth, run the code listeners,
 * then the scene's bindings.
 */
#include "Ui.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/interface/UiPointer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The position is the enumerator's number: writeNamedEnum casts an index to the enum and
// textAnchorName casts back, so the order must match the enum. "LowerLeft" is 6.
constexpr const char* anchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                       "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
constexpr const char* fillNames[] = {"Horizontal", "Vertical", "Radial360"};

// Scene files name enumerations; their numbers are accepted too.
template <typename E, size_t N>
void writeNamedEnum(E& out, const Json& j, const char* const (&names)[N], const char* what) {
    // A float such as 1.0 does not count as an integer and ends in the error that lists the names.
    if (j.is_number_integer()) {
        const int i = jsonNumber<int>(j);
        // Checked before the cast, which would accept any number: with the three fill names, 0 to
        // 2 pass and 3 throws.
        if (i < 0 || i >= static_cast<int>(N)) throw FieldError(std::string("no ") + what + " number " + std::to_string(i));
        out = static_cast<E>(i);
        return;
    }
    if (j.is_string()) {
        for (size_t i = 0; i < N; ++i)
            if (j.get_ref<const std::string&>() == names[i]) {
                out = static_cast<E>(i);
                return;
            }
    }
    std::string list;
    for (size_t i = 0; i < N; ++i) list += (i ? ", " : "") + std::string(names[i]);
    throw FieldError(std::string("expected a ") + what + " (" + list + ")");
}

void checkArg(const OpInfo& op, const std::string& typeName, bool given) {
    if (!given && op.arg != ArgKind::None)
        throw FieldError("operation '" + op.name + "' of " + typeName + " needs " + argKindName(op.arg) + " as \"arg\"");
}

// Reads the fixed argument and checks it against the operation's argument kind.
BoundArg readArg(const OpInfo& op, const std::string& typeName, const Json& j, LoadContext& ctx) {
    // Declared to return a BoundArg although it always throws, so each case can write it as its
    // return.
    auto refuse = [&]() -> BoundArg {
        throw FieldError("arg: operation '" + op.name + "' of " + typeName + " takes " + argKindName(op.arg));
    };
    switch (op.arg) {
    // An argument given to an operation that takes none is an error, not ignored.
    case ArgKind::None: return refuse();
    case ArgKind::Int:
        if (!j.is_number_integer() && !j.is_number_unsigned()) return refuse();
        return jsonNumber<int>(j);
    case ArgKind::Float:
        // Whole numbers are accepted here too, so 3 becomes 3.0, while the Int case refuses 3.0.
        if (!j.is_number()) return refuse();
        return jsonNumber<float>(j);
    case ArgKind::Text:
        if (!j.is_string()) return refuse();
        return j.get<std::string>();
    case ArgKind::Bool:
        if (!j.is_boolean()) return refuse();
        return j.get<bool>();
    case ArgKind::Object: {
        // A colon marks a component reference, "@id:Type"; this argument has to name a whole
        // object.
        if (!j.is_string() || j.get_ref<const std::string&>().find(':') != std::string::npos) return refuse();
        std::string id;
        try {
            id = refId(j);
        } catch (const FieldError& e) {
            throw FieldError(std::string("arg: ") + e.what());
        }
        return Ref<GameObject>(ctx.object(id));
    }
    }
    return refuse();
}

// With feedsValue set, a missing Float argument is allowed, because the caller supplies the value
// at each invoke.
void writeBinding(Binding& b, const Json& j, LoadContext& ctx, bool feedsValue) {
    if (!j.is_object()) throw FieldError("expected a binding {\"target\": \"@id:Type\", \"op\": \"Name\", \"arg\": ...}");
    // Unknown keys are refused so that a misspelt "arg" fails at load instead of being dropped.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "op" && it.key() != "arg")
            throw FieldError("unknown binding field '" + it.key() + "'");
    if (!j.contains("target")) throw FieldError("binding without \"target\"");
    if (!j.contains("op") || !j["op"].is_string()) throw FieldError("binding without \"op\" (an operation name)");

    std::string id;
    try {
        id = refId(j["target"]);
    } catch (const FieldError& e) {
        throw FieldError(std::string("target: ") + e.what());
    }
    // Splits at the first colon: "lamp:Light" gives the object "lamp" and the type "Light". Both
    // "lamp" and "lamp:" are refused.
    auto colon = id.find(':');
    if (colon == std::string::npos || colon + 1 == id.size())
        throw FieldError("target: expected a component reference \"@id:Type\", got \"@" + id + "\"");
    std::string typeName = id.substr(colon + 1);
    Component* target = ctx.component(id.substr(0, colon), typeName);

    // The component's own registered type when it has been stamped, so operations of a subclass are found.
    const TypeInfo* type = target->typeInfo() ? target->typeInfo() : ctx.findType(typeName);
    if (!type) throw FieldError("target: unknown type '" + typeName + "'");
    std::string op = j["op"].get<std::string>();
    const OpInfo* info = type->findOp(op);
    if (!info) throw FieldError("op: " + type->name + " has no operation '" + op + "'");

    BoundArg arg;
    // A null argument counts as none given.
    bool given = j.contains("arg") && !j["arg"].is_null();
    if (given) arg = readArg(*info, type->name, j["arg"], ctx);
    else if (!(feedsValue && info->arg == ArgKind::Float)) checkArg(*info, type->name, false);

    // Stored only after every check has passed, so a binding that fails to load keeps its former
    // content.
    b.target = target;
    b.op = std::move(op);
    b.arg = std::move(arg);
}

// An object reference becomes a plain pointer at the moment of the call; the other kinds pass
// unchanged.
OpArg toOpArg(const BoundArg& arg) {
    return std::visit(
        [](const auto& v) -> OpArg {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Ref<GameObject>>) return v.get();
            else return v;
        },
        arg);
}

bool invokeBinding(const Binding& b, Engine& engine, const float* value) {
    Component* target = b.target.get();
    if (!target) {
        engine.log().errorf("binding '{}': its target is gone", b.op);
        return false;
    }
    OpArg arg = toOpArg(b.arg);
    // A fixed argument wins over the fed value: with "arg" 0.5, a slider moved to 0.8 still sends
    // 0.5. No stored argument may also mean that the operation takes none, so its kind is looked
    // up before the value is passed.
    if (value && std::holds_alternative<std::monostate>(b.arg)) {
        const OpInfo* info = target->typeInfo() ? target->typeInfo()->findOp(b.op) : nullptr;
        if (info && info->arg == ArgKind::Float) arg = *value;
    }
    return engine.callOperation(*target, b.op, arg);
}

} // namespace

const char* textAnchorName(TextAnchor anchor) {
    auto i = static_cast<size_t>(anchor);
    return i < std::size(anchorNames) ? anchorNames[i] : "?";
}

const char* fillMethodName(FillMethod method) {
    auto i = static_cast<size_t>(method);
    return i < std::size(fillNames) ? fillNames[i] : "?";
}

void FieldTraits<TextAnchor>::write(TextAnchor& a, const Json& j, LoadContext&) {
    writeNamedEnum(a, j, anchorNames, "text anchor");
}

void FieldTraits<FillMethod>::write(FillMethod& m, const Json& j, LoadContext&) {
    writeNamedEnum(m, j, fillNames, "fill method");
}

// All four elements are checked before the assignment, so bad input leaves the rectangle as it
// was.
void FieldTraits<Rect>::write(Rect& r, const Json& j, LoadContext&) {
    if (!j.is_array() || j.size() != 4) throw FieldError("expected a rectangle [x, y, w, h]");
    for (auto& e : j)
        if (!e.is_number()) throw FieldError("expected a rectangle [x, y, w, h]");
    r = {jsonNumber<float>(j[0]), jsonNumber<float>(j[1]), jsonNumber<float>(j[2]), jsonNumber<float>(j[3])};
}

// ---- bindings ----

bool Binding::invoke(Engine& engine) const { return invokeBinding(*this, engine, nullptr); }

bool Binding::invoke(Engine& engine, float value) const { return invokeBinding(*this, engine, &value); }

// A target that is gone reads as null while "op" stays; "arg" is left out when none is stored.
Json FieldTraits<Binding>::read(const Binding& b) {
    Json o = Json::object();
    Component* target = b.target.get();
    o["target"] = target ? Json(target->gameObject().name + ":" + target->typeName()) : Json();
    o["op"] = b.op;
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Ref<GameObject>>) o["arg"] = objectName(v.get());
            else if constexpr (!std::is_same_v<V, std::monostate>) o["arg"] = v;
        },
        b.arg);
    return o;
}

void FieldTraits<Binding>::write(Binding& b, const Json& j, LoadContext& ctx) { writeBinding(b, j, ctx, false); }

void FieldTraits<ValueBinding>::write(ValueBinding& b, const Json& j, LoadContext& ctx) { writeBinding(b, j, ctx, true); }

// Swaps the target and an object argument for their counterparts in the table; a pointer the table
// does not hold stays as it is.
void FieldTraits<Binding>::remap(Binding& b, const RemapTable& t) {
    if (auto it = t.find(b.target.get()); it != t.end()) b.target = static_cast<Component*>(it->second);
    if (auto* obj = std::get_if<Ref<GameObject>>(&b.arg))
        if (auto it = t.find(obj->get()); it != t.end()) *obj = static_cast<GameObject*>(it->second);
}

// ---- layout ----

float uiScale(glm::ivec2 screen, glm::vec2 reference) {
    // Without a usable size there is no ratio, and a zero reference would divide by zero.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0.f || reference.y <= 0.f) return 1.f;
    // Compares the short sides, so turning the screen keeps the scale: 1920x1080 and 1080x1920
    // against 1280x720 both give 1080 / 720 = 1.5.
    return static_cast<float>(std::min(screen.x, screen.y)) / std::min(reference.x, reference.y);
}

// The parent area is that of the nearest ancestor with a UiRect, or the whole screen. Transforms
// without one are skipped, and the recursive call covers everything further up, hence the break.
Rect UiRect::rectOnScreen(glm::ivec2 screen) const {
    Rect parent{0.f, 0.f, static_cast<float>(screen.x), static_cast<float>(screen.y)};
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* r = p->gameObject().getComponent<UiRect>()) {
            parent = r->rectOnScreen(screen);
            break;
        }
    const UiCanvas* canvas = gameObject().getComponentInParent<UiCanvas>();
    float s = canvas ? canvas->scaleFactor(screen) : uiScale(screen);

    // Anchors are fractions of the parent, offsets are scaled units added to them. With a parent
    // at 0 of width 800, both x anchors 0.5, offsets -50 and 50 and s = 2, left is 300, right is
    // 500 and the width 200.
    float left = parent.x + parent.w * anchorMin.x + offsetMin.x * s;
    float bottom = parent.y + parent.h * anchorMin.y + offsetMin.y * s;
    float right = parent.x + parent.w * anchorMax.x + offsetMax.x * s;
    float top = parent.y + parent.h * anchorMax.y + offsetMax.y * s;
    return {left, bottom, right - left, top - bottom};
}

// ---- elements ----

void UiImage::setFillAmount(float amount) {
    // std::clamp would let NaN through, so it is dropped and the old amount stays.
    if (std::isnan(amount)) return;
    fillAmount_ = std::clamp(amount, 0.f, 1.f);
}

// Puts the stored amount through the setter, so 1.4 already in the field becomes 1.
void UiImage::attached() { setFillAmount(fillAmount_); }

bool UiButton::clickable() const { return interactable && gameObject().activeInHierarchy(); }

bool UiButton::click() {
    if (!clickable()) return false;
    UiPointer& pointer = uiPointer(engine());
    // Told before anything runs, and only for a click that was accepted.
    pointer.noteClick(*this);
    // Lives until the function returns, so it spans both the listeners and the bindings.
    UiPointer::Busy busy(pointer.busyDepth());
    listeners_.run();
    // Copied: a listener or an operation may edit the list.
    auto bindings = onClick;
    // Results are ignored: a binding whose target is gone logs an error and the rest still run.
    for (auto& b : bindings) b.invoke(engine());
    return true;
}

float UiSlider::constrain(float v) const {
    // The limits may be given in reverse, but std::clamp needs them in order: with minValue 10 and
    // maxValue 0, 12 becomes 10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void UiSlider::setValue(float v) {
    if (std::isnan(v)) return;
    UiPointer& pointer = uiPointer(engine());
    // Gets the value as asked for, before it is constrained, even when the slider then does not
    // change.
    pointer.noteSet(*this, v);
    UiPointer::Busy busy(pointer.busyDepth());
    float before = value();
    value_ = constrain(v);
    // Nobody is notified without a change: at the top of a 0 to 1 range, setting 5 gives 1 again
    // and stops here.
    if (value_ == before) return;
    // Kept apart from value_, which a listener may change by setting the slider again; all
    // receivers of this call get the same number.
    float now = value_;
    listeners_.run(now);
    auto bindings = onValueChanged;
    for (auto& b : bindings) b.invoke(engine(), now);
}

float UiSlider::normalizedValue() const {
    float span = maxValue - minValue;
    // An empty range gives 0 instead of a division by zero. A reversed one works: from 10 to 0,
    // the value 5 gives -5 / -10 = 0.5.
    return span == 0.f ? 0.f : (value() - minValue) / span;
}

void UiSlider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f)); }

} // namespace engine
