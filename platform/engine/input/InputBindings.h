#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Input;

// The device a player used last: prompts name the controls of that one.
enum class InputDevice { KeyboardMouse, Gamepad, Touch };

// How the gamepad's look stick answers its deflection past the dead zone.
enum class StickCurve { Linear, Squared };

// Stick deflections below this read as 0 (the game's table and the settings start from it).
inline constexpr float kDefaultStickDeadZone = 0.15f;
// Gamepad look at full deflection, degrees per second: two degrees a frame at 60 frames a second.
inline constexpr float kDefaultPadLookSpeed = 120.f;

// A player's bindings for one action. Key: a key name of the device layer ("Space", "Q") or "Mouse Left",
// "Mouse Right", "Mouse Middle". Pad: a gamepad control by its script name ("south", "leftshoulder",
// "righttrigger"). Empty: unbound.
struct ActionBinding {
    std::string key;
    std::string pad;
    bool operator==(const ActionBinding&) const = default;
};

// Everything a player sets about the controls, as plain values (the settings file stores them). The defaults
// are the game as it plays without settings, except the zoom-fitted aim, which is on.
struct ControlSettings {
    // Times the game's own mouse look; 0.1 to 10.
    float mouseSensitivity = 1.f;
    // While scoped, look speed follows the view: tan(fov / 2) / tan(fov0 / 2), fov0 the unscoped view, so one
    // count moves the picture as far at every zoom step. Mouse, gamepad and the touch aim pad alike.
    bool zoomFittedAim = true;
    // Times the scoped look speed, on top of the fit; 0.25 to 4.
    float scopedSensitivity = 1.f;
    bool invertMouseY = false;
    bool invertPadY = false;
    // Degrees per second at full deflection; 30 to 600.
    float padLookSpeed = kDefaultPadLookSpeed;
    // 0 to 0.6, as the settings file and the settings screen have it.
    float padDeadZone = kDefaultStickDeadZone;
    StickCurve padCurve = StickCurve::Linear;
    // The wheel rolls the camera while scoped.
    bool rollWithWheel = true;
    // Only the actions a player changed, by action id; the others keep their defaults.
    std::map<std::string, ActionBinding> bindings;

    // The same values with each number brought into its range.
    ControlSettings clamped() const;
    bool operator==(const ControlSettings&) const = default;
};

// Where an action is used: two actions clash on a control only when they share one of these.
enum ActionContext : unsigned { kRangeContext = 1u, kArenaContext = 2u, kPlaneContext = 4u };

// One thing a player does that can be bound to another key or button.
struct InputAction {
    // The settings file's name for it ("fire").
    std::string id;
    // What the Controls page shows ("Fire").
    std::string displayName;
    // The page's heading it sits under ("Rifle", "Arena", "Plane").
    std::string group;
    unsigned contexts = 0;
    // The defaults (see ActionBinding).
    ActionBinding defaults;
    // What it holds: a named button, or, with an axis, `axisValue` on that axis.
    std::string button;
    std::string axis;
    float axisValue = 0.f;
    // Controls that always do it besides the bindings ("Escape", "Mouse wheel"), shown beside them.
    std::string alsoKey;
    std::string alsoPad;
    // What a touch player presses for it ("the FIRE button"); empty: nothing on screen.
    std::string touchName;
};

// The actions, in the order the Controls page lists them.
const std::vector<InputAction>& inputActions();
// The action of that id, or null.
const InputAction* findInputAction(const std::string& id);

enum class BindingSlot { Key, Pad };

// The control bound to an action now (the settings' binding, else the default); empty when unbound or unknown.
std::string boundControl(const ControlSettings& settings, const std::string& actionId, BindingSlot slot);

// What rebind() did.
struct RebindResult {
    // Empty when it was made; else why not (an unknown action or control, a reserved key).
    std::string error;
    // The actions that had the control in a shared context and now have this action's old control (or none,
    // when that one would clash for them in turn).
    std::vector<std::string> swapped;
};
// Binds the action's key or pad slot to the control. A control already bound to an action that shares a
// context is swapped, never doubled. Escape, Return, Tab and the function keys stay the game's own.
RebindResult rebind(ControlSettings& settings, const std::string& actionId, BindingSlot slot, const std::string& control);
// The action's (or every action's) defaults again.
void resetBinding(ControlSettings& settings, const std::string& actionId);
void resetAllBindings(ControlSettings& settings);
// The actions that share a context and a bound control, as pairs of ids: empty for any state rebind() makes.
std::vector<std::pair<std::string, std::string>> bindingClashes(const ControlSettings& settings);

// A control as a player reads it: "Space", "Left button" (the mouse's), "A", "RT"; "none" for empty.
std::string controlDisplayName(const std::string& control, BindingSlot slot);
// Whether a control name is one this game can bind in that slot.
bool isBindableControl(const std::string& control, BindingSlot slot);

// What names the action for the device the player used last: the bound control, else the one that always
// does it ("Mouse wheel" zooms), the on-screen control for touch; empty when nothing does it on that device.
std::string actionPrompt(const Input& input, const std::string& actionId);
std::string actionPrompt(const ControlSettings& settings, InputDevice device, const std::string& actionId);
// A text with "{ACTION}" places filled with actionPrompt(), plus "{look}", "{walk}" (the four walk bindings:
// "WASD", "Left stick") and "{zoom}" (both zoom steps). An unknown name is left as it stands.
std::string fillPrompts(const ControlSettings& settings, InputDevice device, const std::string& text);

// The bindings as the settings file keeps them: {"fire": {"key": "Space", "pad": "east"}, ...}, the changed
// actions only ("" for an unbound slot).
nlohmann::json bindingsToJson(const ControlSettings& settings);
// Reads such an object into the settings' bindings, from the defaults, one rebind() per slot (so a hand-edited
// file that binds one control twice comes out swapped, never doubled). An unknown action, a control that cannot
// be bound or a value of the wrong type is left out with a line in `problems`.
void bindingsFromJson(ControlSettings& settings, const nlohmann::json& bindings, std::vector<std::string>& problems);

// A press the next-press capture caught (a "press a key" prompt).
struct CapturedPress {
    BindingSlot slot = BindingSlot::Key;
    // In the form rebind() takes.
    std::string control;
};

} // namespace engine
