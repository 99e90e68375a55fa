/*
 * Holds the table of bindable actions and works out, from that table plus a player's changes,
 * which control each action has. ControlSettings::bindings keeps only what differs from the table,
 * so lookups go through current(), which falls back to the defaults, and changes go through
 * store(), which erases an entry once it equals them. rebind() swaps controls between actions;
 * resetBinding() and bindingsFromJson() build on it to keep its no-clash rule. The prompt
 * functions turn the result into text for the device in use.
 */
#include "InputBindings.h"

#include "Input.h"

#include <algorithm>
#include <array>
#include <set>

namespace engine {

// Fits the four numbers and copies the rest, bindings included, unchanged. Input::setControls()
// compares the fitted values, so a dead zone of 0.9 sent twice becomes 0.6 both times and raises
// the revision at most once.
ControlSettings ControlSettings::clamped() const {
    ControlSettings c = *this;
    // A value that is no number at all (NaN) takes the default rather than an end of the range.
    auto fit = [](float v, float lo, float hi, float fallback) { return v >= lo ? std::min(v, hi) : (v < lo ? lo : fallback); };
    c.mouseSensitivity = fit(mouseSensitivity, 0.1f, 10.f, 1.f);
    c.scopedSensitivity = fit(scopedSensitivity, 0.25f, 4.f, 1.f);
    c.padLookSpeed = fit(padLookSpeed, 30.f, 600.f, kDefaultPadLookSpeed);
    c.padDeadZone = fit(padDeadZone, 0.f, 0.6f, kDefaultStickDeadZone);
    return c;
}

namespace {

// Contexts are bits, so two actions may have the same control when their masks share none: breath
// (range, 1) and throttle (plane, 4) both default to Left Shift, as 1 & 4 is 0.
constexpr unsigned kOnFoot = kRangeContext | kArenaContext;
constexpr unsigned kEverywhere = kRangeContext | kArenaContext | kPlaneContext;

InputAction buttonAction(std::string id, std::string name, std::string group, unsigned contexts, ActionBinding defaults,
                         std::string button, std::string touchName = {}) {
    InputAction a;
    a.id = std::move(id);
    a.displayName = std::move(name);
    a.group = std::move(group);
    a.contexts = contexts;
    a.defaults = std::move(defaults);
    a.button = std::move(button);
    a.touchName = std::move(touchName);
    return a;
}

// A walk action names an axis instead of a button, with opposite directions on one axis at 1 and
// -1. Its pad slot starts empty, so a gamepad prompt falls back to alsoPad.
InputAction walkAction(std::string id, std::string name, std::string key, std::string arrow, std::string axis, float value) {
    InputAction a = buttonAction(std::move(id), std::move(name), "Rifle", kOnFoot, {std::move(key), ""}, "", "Move stick");
    a.axis = std::move(axis);
    a.axisValue = value;
    a.alsoKey = std::move(arrow);
    a.alsoPad = "Left stick";
    return a;
}

// The defaults are the game's table (InputMapping::standard()) entry for entry.
const std::vector<InputAction>& table() {
    // Built once on the first call and never changed after, which keeps the element pointers from
    // findInputAction() and holders() valid. An id is also the key in the saved bindings: after a
    // rename, bindingsFromJson() reports the old entry as unknown and drops it. The defaults must
    // not clash among themselves, because rebind() only carries a clash-free state forward.
    static const std::vector<InputAction> actions = [] {
        std::vector<InputAction> v;
        v.push_back(buttonAction("fire", "Fire", "Rifle", kEverywhere, {"Mouse Left", "righttrigger"}, "Fire1", "FIRE button"));
        v.push_back(buttonAction("scope", "Scope", "Rifle", kOnFoot, {"Mouse Right", "lefttrigger"}, "Fire2", "Scope button"));
        v.push_back(buttonAction("zoomIn", "Zoom in", "Rifle", kRangeContext, {"", "rightshoulder"}, "Zoom In", "Zoom slider"));
        v.back().alsoKey = "Mouse wheel";
        v.push_back(buttonAction("zoomOut", "Zoom out", "Rifle", kRangeContext, {"", "leftshoulder"}, "Zoom Out", "Zoom slider"));
        v.back().alsoKey = "Mouse wheel";
        // Marksman's steadying breath; the shoulders step the zoom, so the pad holds it on the left stick's press.
        v.push_back(buttonAction("breath", "Hold breath", "Rifle", kRangeContext, {"Left Shift", "leftstick"}, "Breath", "BREATH button"));
        v.push_back(walkAction("walkForward", "Walk forward", "W", "Up", "Vertical", 1.f));
        v.push_back(walkAction("walkBack", "Walk back", "S", "Down", "Vertical", -1.f));
        v.push_back(walkAction("walkLeft", "Walk left", "A", "Left", "Horizontal", -1.f));
        v.push_back(walkAction("walkRight", "Walk right", "D", "Right", "Horizontal", 1.f));
        v.push_back(buttonAction("jump", "Jump", "Rifle", kOnFoot, {"Space", "south"}, "Jump", "JUMP button"));
        v.push_back(buttonAction("pause", "Pause", "Rifle", kEverywhere, {"P", "start"}, "Pause", "II button"));
        v.back().alsoKey = "Escape";
        v.push_back(buttonAction("nextGun", "Next gun", "Arena", kArenaContext, {"Q", "north"}, "Next Gun", "GUN arrows"));
        v.push_back(buttonAction("nextSight", "Next sight", "Arena", kArenaContext, {"E", "west"}, "Next Sight", "SIGHT arrows"));
        // On a touch screen nothing is pressed: an empty gun reloads by itself.
        v.push_back(buttonAction("reload", "Reload", "Arena", kArenaContext, {"R", "east"}, "Reload", "Auto"));
        v.push_back(buttonAction("throttle", "Throttle", "Plane", kPlaneContext, {"Left Shift", "north"}, "xbox y button"));
        v.push_back(buttonAction("brake", "Brake", "Plane", kPlaneContext, {"Left Ctrl", "south"}, "xbox a button"));
        v.push_back(buttonAction("turnLeft", "Turn left", "Plane", kPlaneContext, {"Q", "leftshoulder"}, "xbox left bumper"));
        v.push_back(buttonAction("turnRight", "Turn right", "Plane", kPlaneContext, {"E", "rightshoulder"}, "xbox right bumper"));
        v.push_back(buttonAction("weaponBay", "Weapon bay", "Plane", kPlaneContext, {"B", "west"}, "xbox x button"));
        // Back to the ground outside the hangar.
        v.push_back(buttonAction("land", "Land", "Plane", kPlaneContext, {"H", "east"}, "Land"));
        return v;
    }();
    return actions;
}

// controlDisplayName() picks these by index, so the order has to stay.
constexpr std::array<const char*, 3> kMouseControls = {"Mouse Left", "Mouse Right", "Mouse Middle"};

struct PadName {
    const char* control;
    const char* shown;
};
// Serves both as the list of controls the pad slot accepts and as their shown names:
// isBindableControl() refuses a pad control that is missing here.
constexpr std::array<PadName, 16> kPadNames = {{
    {"south", "A"}, {"east", "B"}, {"west", "X"}, {"north", "Y"},
    {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"back", "Back"}, {"start", "Start"},
    {"leftstick", "left stick press"}, {"rightstick", "right stick press"},
    {"dpup", "D-pad up"}, {"dpdown", "D-pad down"}, {"dpleft", "D-pad left"}, {"dpright", "D-pad right"},
    {"lefttrigger", "LT"}, {"righttrigger", "RT"},
}};

bool reservedKey(const std::string& key) {
    static const std::set<std::string> reserved = {"Escape", "Return", "Tab", "F1", "F2", "F3", "F4", "F5", "F6",
                                                   "F7", "F8", "F9", "F10", "F11", "F12"};
    return reserved.contains(key);
}

std::string& slotOf(ActionBinding& b, BindingSlot slot) { return slot == BindingSlot::Key ? b.key : b.pad; }

// An entry stands for both slots, not just the changed one: once fire's key is rebound, its pad
// control is read from the entry too.
ActionBinding current(const ControlSettings& s, const InputAction& a) {
    auto it = s.bindings.find(a.id);
    return it == s.bindings.end() ? a.defaults : it->second;
}

void store(ControlSettings& s, const InputAction& a, ActionBinding b) {
    // Only changes are kept, so a file written today follows tomorrow's defaults for what the player left alone.
    if (b == a.defaults) s.bindings.erase(a.id);
    else s.bindings[a.id] = std::move(b);
}

// Another action in a shared context holds the control in that slot.
std::vector<const InputAction*> holders(const ControlSettings& s, const InputAction& of, BindingSlot slot,
                                        const std::string& control) {
    std::vector<const InputAction*> out;
    if (control.empty()) return out;
    for (const InputAction& a : table()) {
        if (a.id == of.id || (a.contexts & of.contexts) == 0) continue;
        ActionBinding b = current(s, a);
        if (slotOf(b, slot) == control) out.push_back(&a);
    }
    return out;
}

} // namespace

const std::vector<InputAction>& inputActions() { return table(); }

const InputAction* findInputAction(const std::string& id) {
    for (const InputAction& a : table())
        if (a.id == id) return &a;
    return nullptr;
}

std::string boundControl(const ControlSettings& settings, const std::string& actionId, BindingSlot slot) {
    const InputAction* a = findInputAction(actionId);
    if (!a) return {};
    ActionBinding b = current(settings, *a);
    return slotOf(b, slot);
}

// An empty name passes because it unbinds the slot. The key slot has no list to check against, so
// any name outside the reserved set is accepted.
bool isBindableControl(const std::string& control, BindingSlot slot) {
    if (control.empty()) return true;
    if (slot == BindingSlot::Pad)
        return std::any_of(kPadNames.begin(), kPadNames.end(), [&](const PadName& p) { return control == p.control; });
    return !reservedKey(control);
}

// Gives the action the control, then hands its old one to whoever held the new one in a shared
// context. From the defaults, moving fire's pad control to south finds jump and brake there; both
// get righttrigger, which is no clash because jump is on foot and brake is in the plane.
RebindResult rebind(ControlSettings& settings, const std::string& actionId, BindingSlot slot, const std::string& control) {
    RebindResult r;
    const InputAction* a = findInputAction(actionId);
    if (!a) {
        r.error = "no action '" + actionId + "'";
        return r;
    }
    // The checks come before the first store(), so a failed rebind leaves the settings as they
    // were.
    if (!isBindableControl(control, slot)) {
        r.error = reservedKey(control) ? control + " is kept for the menus" : "'" + control + "' is no gamepad control";
        return r;
    }
    ActionBinding mine = current(settings, *a);
    const std::string old = slotOf(mine, slot);
    if (old == control) return r;
    std::vector<const InputAction*> others = holders(settings, *a, slot, control);
    slotOf(mine, slot) = control;
    // Must be stored before the loop: holders() would otherwise still find this action on its old
    // control and leave the others unbound.
    store(settings, *a, mine);
    for (const InputAction* o : others) {
        // From the defaults, moving nextGun from Q to Mouse Left displaces fire, but turnLeft
        // holds Q in the plane context it shares with fire, so fire's key ends up empty.
        ActionBinding theirs = current(settings, *o);
        // The old control may be taken where this one is not used: then it is left unbound rather than doubled.
        slotOf(theirs, slot) = holders(settings, *o, slot, old).empty() ? old : std::string();
        store(settings, *o, theirs);
        r.swapped.push_back(o->id);
    }
    return r;
}

void resetBinding(ControlSettings& settings, const std::string& actionId) {
    const InputAction* a = findInputAction(actionId);
    if (!a) return;
    // Its defaults may have gone to others by swaps: they get this action's present controls in exchange.
    for (BindingSlot slot : {BindingSlot::Key, BindingSlot::Pad}) {
        ActionBinding d = a->defaults;
        // With fire on Space and jump on Mouse Left after a swap, resetting fire gives Space back
        // to jump, and both entries are erased. An empty default just unbinds the slot.
        rebind(settings, actionId, slot, slotOf(d, slot));
    }
}

void resetAllBindings(ControlSettings& settings) { settings.bindings.clear(); }

std::vector<std::pair<std::string, std::string>> bindingClashes(const ControlSettings& settings) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto& all = table();
    for (size_t i = 0; i < all.size(); ++i)
        for (BindingSlot slot : {BindingSlot::Key, BindingSlot::Pad}) {
            ActionBinding b = current(settings, all[i]);
            // A clash turns up from both sides; the actions lie in one vector, so comparing
            // addresses keeps the side where the first action comes earlier in the table. A pair
            // that clashes in both slots is listed twice.
            for (const InputAction* o : holders(settings, all[i], slot, slotOf(b, slot)))
                if (o > &all[i]) out.emplace_back(all[i].id, o->id);
        }
    return out;
}

std::string controlDisplayName(const std::string& control, BindingSlot slot) {
    if (control.empty()) return "none";
    if (slot == BindingSlot::Pad) {
        for (const PadName& p : kPadNames)
            if (control == p.control) return p.shown;
        return control;
    }
    if (control == kMouseControls[0]) return "Left button";
    if (control == kMouseControls[1]) return "Right button";
    if (control == kMouseControls[2]) return "Middle button";
    return control;
}

std::string actionPrompt(const ControlSettings& settings, InputDevice device, const std::string& actionId) {
    const InputAction* a = findInputAction(actionId);
    if (!a) return {};
    // Touch has no binding slot, so it must return before one is chosen; below it would be read as
    // the keyboard.
    if (device == InputDevice::Touch) return a->touchName;
    const BindingSlot slot = device == InputDevice::Gamepad ? BindingSlot::Pad : BindingSlot::Key;
    const std::string bound = boundControl(settings, actionId, slot);
    const std::string& also = slot == BindingSlot::Pad ? a->alsoPad : a->alsoKey;
    // The empty case is caught here, so a prompt does not show the "none" that
    // controlDisplayName() gives.
    return bound.empty() ? also : controlDisplayName(bound, slot);
}

std::string fillPrompts(const ControlSettings& settings, InputDevice device, const std::string& text) {
    auto prompt = [&](const std::string& id) { return actionPrompt(settings, device, id); };
    // The fixed names are tried before the action ids, so an action with the id look, walk or zoom
    // would be hidden by them. No value means an unknown name, which differs from a known action
    // whose prompt is empty.
    auto named = [&](const std::string& name) -> std::optional<std::string> {
        if (name == "look") return device == InputDevice::Gamepad ? "Right stick" : device == InputDevice::Touch ? "Drag" : "Mouse";
        if (name == "walk") {
            if (device != InputDevice::KeyboardMouse) return prompt("walkForward");
            std::string keys[] = {prompt("walkForward"), prompt("walkLeft"), prompt("walkBack"), prompt("walkRight")};
            // Single-character names run together, longer ones need a separator: the defaults give
            // WASD, and walkForward on Up gives Up/A/S/D.
            const bool letters = std::all_of(std::begin(keys), std::end(keys), [](auto& k) { return k.size() == 1; });
            return letters ? keys[0] + keys[1] + keys[2] + keys[3] : keys[0] + "/" + keys[1] + "/" + keys[2] + "/" + keys[3];
        }
        if (name == "zoom") {
            const std::string in = prompt("zoomIn"), out = prompt("zoomOut");
            return in == out ? in : in + "/" + out;
        }
        if (findInputAction(name)) return prompt(name);
        return std::nullopt;
    };
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t open = text.find('{', i);
        // With no opening brace close is npos too, so the one test below covers both cases and
        // copies the rest of the text.
        const size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open - i);
        const std::optional<std::string> filled = named(text.substr(open + 1, close - open - 1));
        // An empty prompt removes the placeholder, while an unknown name is copied with its
        // braces.
        out += filled ? *filled : text.substr(open, close - open + 1);
        // Continues after the closing brace, so filled-in text is not searched for placeholders
        // again.
        i = close + 1;
    }
    return out;
}

std::string actionPrompt(const Input& input, const std::string& actionId) {
    return actionPrompt(input.controls(), input.lastDevice(), actionId);
}

nlohmann::json bindingsToJson(const ControlSettings& settings) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [id, b] : settings.bindings) out[id] = {{"key", b.key}, {"pad", b.pad}};
    return out;
}

void bindingsFromJson(ControlSettings& settings, const nlohmann::json& bindings, std::vector<std::string>& problems) {
    // Cleared before the type check, so a null or malformed value leaves the defaults in force.
    resetAllBindings(settings);
    if (!bindings.is_object()) {
        if (!bindings.is_null()) problems.push_back("bindings: expected an object of actions");
        return;
    }
    // Entries apply one after another, and a later one can swap with an earlier one. If fire and
    // then jump ask for Space, fire takes it and jump gets Mouse Left; then jump takes Space back
    // and fire gets Mouse Left, so both end on their default keys.
    for (const auto& [id, b] : bindings.items()) {
        if (!findInputAction(id)) {
            problems.push_back("bindings: no action '" + id + "'");
            continue;
        }
        if (!b.is_object()) {
            problems.push_back("bindings." + id + ": expected {\"key\": ..., \"pad\": ...}");
            continue;
        }
        for (auto [name, slot] : {std::pair{"key", BindingSlot::Key}, std::pair{"pad", BindingSlot::Pad}}) {
            // A missing slot keeps what it has at this point: the default, or a control that an
            // earlier swap gave it.
            if (!b.contains(name)) continue;
            if (!b[name].is_string()) {
                problems.push_back("bindings." + id + "." + name + ": expected a text");
                continue;
            }
            if (RebindResult r = rebind(settings, id, slot, b[name].get<std::string>()); !r.error.empty())
                problems.push_back("bindings." + id + "." + name + ": " + r.error);
        }
    }
}

} // namespace engine
