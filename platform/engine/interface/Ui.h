#pragma once

#include "engine/base/Value.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The retained UI: plain data on game objects. The backend lays it out with UiRect::rectOnScreen and draws it;
// headless it is read by tests and the script runner. An element shows while its object is active in the
// hierarchy.

namespace engine {

// A rectangle in pixels: the corner (x, y) and the size (w, h). Retained UI rects have their origin at the
// bottom-left of the screen, y up; immediate-mode GUI rects have theirs at the top-left, y down.
struct Rect {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;

    // Inside, counting the lower edges and not the upper ones.
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    // The same rect measured from the other vertical edge of a screen this tall (bottom-left <-> top-left).
    Rect flippedY(float screenHeight) const { return {x, screenHeight - y - h, w, h}; }
    bool operator==(const Rect&) const = default;
};

// Where text sits in its rect. In scene files: the name ("MiddleCenter") or its number 0..8.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
const char* textAnchorName(TextAnchor anchor);

// How an image is cut by its fill amount. In scene files: the name or its number.
enum class FillMethod { Horizontal, Vertical, Radial360 };
const char* fillMethodName(FillMethod method);

template <>
struct FieldTraits<TextAnchor> {
    static Json read(TextAnchor a) { return textAnchorName(a); }
    static void write(TextAnchor& a, const Json& j, LoadContext&);
};
template <>
struct FieldTraits<FillMethod> {
    static Json read(FillMethod m) { return fillMethodName(m); }
    static void write(FillMethod& m, const Json& j, LoadContext&);
};
// In scene files: [x, y, w, h].
template <>
struct FieldTraits<Rect> {
    static Json read(const Rect& r) { return Json::array({floatJson(r.x), floatJson(r.y), floatJson(r.w), floatJson(r.h)}); }
    static void write(Rect& r, const Json& j, LoadContext&);
};

// Listeners added in code. A copy made by instantiate starts without them: they capture the original.
template <typename Signature>
class CodeListeners {
public:
    CodeListeners() = default;
    CodeListeners(const CodeListeners&) {}
    CodeListeners& operator=(const CodeListeners&) { return *this; }

    void add(std::function<Signature> fn) { list_.push_back(std::move(fn)); }
    void clear() { list_.clear(); }
    size_t size() const { return list_.size(); }
    // Runs every listener; a listener may add or clear listeners without disturbing this round.
    template <typename... A>
    void run(const A&... args) const {
        auto round = list_;
        for (auto& fn : round) fn(args...);
    }

private:
    std::vector<std::function<Signature>> list_;
};

// The fixed argument of a binding: none, or one whole number, number, text, flag or object.
using BoundArg = std::variant<std::monostate, int, float, std::string, bool, Ref<GameObject>>;

// An operation bound in scene data: `{"target": "@id:Type", "op": "Name", "arg": <optional>}`. The loader
// checks that the target's type has the operation and that the argument fits it; a missing argument is
// refused for an operation that takes one.
struct Binding {
    Ref<Component> target;
    std::string op;
    BoundArg arg;

    Binding() = default;
    // Made in code: not checked until it runs (an unknown operation is logged then).
    Binding(Component& component, std::string operation, BoundArg argument = {})
        : target(&component), op(std::move(operation)), arg(std::move(argument)) {}

    // Calls the operation with the fixed argument; false (and a logged line) when the target is gone or the
    // call fails.
    bool invoke(Engine& engine) const;
    // Same, but an operation taking a number with no fixed argument receives `value`.
    bool invoke(Engine& engine, float value) const;
};

// A binding of a value-changed list (sliders): an operation taking a number may leave out its argument and
// receives the new value instead.
struct ValueBinding : Binding {
    using Binding::Binding;
};

template <>
struct FieldTraits<Binding> {
    static Json read(const Binding& b);
    static void write(Binding& b, const Json& j, LoadContext& ctx);
    static void remap(Binding& b, const RemapTable& t);
};
template <>
struct FieldTraits<ValueBinding> {
    static Json read(const ValueBinding& b) { return FieldTraits<Binding>::read(b); }
    static void write(ValueBinding& b, const Json& j, LoadContext& ctx);
    static void remap(ValueBinding& b, const RemapTable& t) { FieldTraits<Binding>::remap(b, t); }
};

// Size of the screen the UI is authored for, in pixels.
inline constexpr glm::vec2 referenceResolution{1280.f, 720.f};

// Pixels per reference pixel on a screen of this size: the screen's shorter side over the reference's (1 at
// 1280 x 720 and at 720 x 1280 portrait, 1.5 at 1920 x 1080), so text and buttons keep their size against the
// shorter side whichever way the screen is held. A layout therefore shows whole on every screen when what is
// anchored to the centre keeps within a square of the reference's shorter side (+-360 reference pixels), and the
// rest is anchored to the edges.
float uiScale(glm::ivec2 screen, glm::vec2 reference = referenceResolution);

// Marks the root of a UI tree; its elements scale with the screen against the reference resolution.
class UiCanvas : public Component {
public:
    // Canvases draw in ascending order (higher on top); default 0.
    int sortOrder = 0;
    // The screen size the layout was authored for, pixels; default 1280 x 720. Its shorter side sets the scale.
    glm::vec2 referenceResolution = engine::referenceResolution;

    float scaleFactor(glm::ivec2 screen) const { return uiScale(screen, referenceResolution); }

    static void describe(TypeBuilder<UiCanvas>& t);
};

// Layout of a UI element inside its parent's rect (the nearest ancestor with a UiRect, else the screen). The
// anchors pick points of the parent rect as fractions 0..1; the offsets move the element's corners from them in
// reference pixels. The defaults fill the parent.
class UiRect : public Component {
public:
    // Lower-left anchor, fraction of the parent rect; default (0, 0).
    glm::vec2 anchorMin{0.f, 0.f};
    // Upper-right anchor, fraction of the parent rect; default (1, 1).
    glm::vec2 anchorMax{1.f, 1.f};
    // Lower-left corner from anchorMin, reference pixels; default (0, 0).
    glm::vec2 offsetMin{0.f, 0.f};
    // Upper-right corner from anchorMax, reference pixels; default (0, 0).
    glm::vec2 offsetMax{0.f, 0.f};

    // The rect in screen pixels, origin bottom-left, scaled by the nearest canvas above (or the reference
    // resolution when there is none).
    Rect rectOnScreen(glm::ivec2 screen) const;

    static void describe(TypeBuilder<UiRect>& t);
};

// A line or block of text.
class UiText : public Component {
public:
    std::string text;
    // Reference pixels; default 14.
    int fontSize = 14;
    Color color;
    // Default upper left.
    TextAnchor alignment = TextAnchor::UpperLeft;

    void setText(const std::string& value) { text = value; }

    static void describe(TypeBuilder<UiText>& t);
};

// A coloured or textured picture, optionally cut by a fill amount (bars, radial timers).
class UiImage : public Component {
public:
    // Tint, multiplied with the texture; default white.
    Color color;
    // The picture, or null for a plain coloured rect.
    std::shared_ptr<Texture> texture;
    // Default horizontal (fills from the left).
    FillMethod fillMethod = FillMethod::Horizontal;

    // Shown part, 0..1; default 1.
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(float amount);

    void attached() override;
    static void describe(TypeBuilder<UiImage>& t);

private:
    float fillAmount_ = 1.f;
};

// A coloured background behind other elements.
class UiPanel : public Component {
public:
    // Default white; scenes set their own.
    Color color;

    static void describe(TypeBuilder<UiPanel>& t);
};

// A clickable element. Clicks come from the backend (pointer) or the script runner (click:SELECTOR).
class UiButton : public Component {
public:
    // Takes clicks; default true.
    bool interactable = true;
    // Operations run on each click, after the code listeners.
    std::vector<Binding> onClick;
    // Pointer state kept by the backend for drawing: the pointer is over it / held down on it.
    bool hovered = false;
    bool pressed = false;

    void addListener(std::function<void()> listener) { listeners_.add(std::move(listener)); }
    // Interactable and on an object active in the hierarchy.
    bool clickable() const;
    // When clickable: runs the code listeners, then the bindings, and returns true; else does nothing, false.
    bool click();

    static void describe(TypeBuilder<UiButton>& t);

private:
    CodeListeners<void()> listeners_;
};

// A value within a range, dragged by the backend. The range bounds may be set in either order.
class UiSlider : public Component {
public:
    // Lower end of the range; default 0.
    float minValue = 0.f;
    // Upper end of the range; default 1.
    float maxValue = 1.f;
    // The value snaps to whole numbers; default false.
    bool wholeNumbers = false;
    // Takes dragging; default true.
    bool interactable = true;
    // Operations run when the value changes, after the code listeners.
    std::vector<ValueBinding> onValueChanged;

    // The value, kept within the range (a range changed afterwards applies on reading, without notifying).
    float value() const { return constrain(value_); }
    // Clamps (and snaps); when the value changes, the listeners and then the bindings get the new value.
    void setValue(float v);
    void setValueWithoutNotify(float v) { value_ = constrain(v); }
    // Position of the value in the range, 0..1 (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void addListener(std::function<void(float)> listener) { listeners_.add(std::move(listener)); }

    void attached() override { value_ = constrain(value_); }
    static void describe(TypeBuilder<UiSlider>& t);

private:
    float constrain(float v) const;
    float value_ = 0.f;
    CodeListeners<void(float)> listeners_;
};

} // namespace engine
