#pragma once

#include "engine/input/Input.h"

#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

// Gamepad controls by position on a twin-stick pad, whatever the maker prints on them.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
enum class GamepadButton {
    South, East, West, North, LeftShoulder, RightShoulder, Back, Start, LeftStick, RightStick,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};

// The script and settings names of the pad's controls (SDL's game-controller names): "south", "east", "west",
// "north", "leftshoulder", "rightshoulder", "back", "start", "leftstick", "rightstick", "dpup", "dpdown",
// "dpleft", "dpright"; axes "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger".
std::optional<GamepadButton> gamepadButtonNamed(const std::string& name);
std::optional<GamepadAxis> gamepadAxisNamed(const std::string& name);
std::string gamepadButtonName(GamepadButton control);
std::string gamepadAxisName(GamepadAxis control);

// A held key adds `value` to the axis.
struct KeyAxisBinding {
    std::string key;
    std::string axis;
    float value = 1.f;
};
// A key, mouse button or gamepad button that holds a named button.
struct KeyButtonBinding {
    std::string key;
    std::string button;
};
struct MouseButtonBinding {
    int mouseButton = 0;
    std::string button;
};
struct GamepadButtonBinding {
    GamepadButton control;
    std::string button;
};
// A held gamepad button adds `value` to the axis (a d-pad read as an axis).
struct GamepadButtonAxisBinding {
    GamepadButton control;
    std::string axis;
    float value = 1.f;
};
// The stick's deflection (-1..1, y up, after the dead zone) times `scale` is added to the axis.
struct GamepadAxisBinding {
    GamepadAxis control;
    std::string axis;
    float scale = 1.f;
};
// A trigger pressed past the threshold holds the button.
struct GamepadTriggerBinding {
    GamepadAxis control;
    std::string button;
};

// Which device control feeds which named axis or button. One table for the whole game: InputMapping::standard().
// Axes are summed over their sources; every axis except the three mouse axes is then clamped to [-1, 1].
struct InputMapping {
    std::vector<KeyAxisBinding> keyAxes;
    std::vector<KeyButtonBinding> keyButtons;
    std::vector<MouseButtonBinding> mouseButtons;
    std::vector<GamepadButtonBinding> gamepadButtons;
    std::vector<GamepadButtonAxisBinding> gamepadButtonAxes;
    std::vector<GamepadAxisBinding> gamepadAxes;
    std::vector<GamepadTriggerBinding> gamepadTriggers;

    std::string mouseXAxis = "Mouse X";
    std::string mouseYAxis = "Mouse Y";
    std::string scrollWheelAxis = "Mouse ScrollWheel";
    // Axis units per pixel of mouse motion, per frame.
    float mouseSensitivity = 0.1f;
    // Axis units per notch of the wheel, per frame.
    float wheelStep = 0.1f;
    // Stick deflections below this read as 0.
    float stickDeadZone = kDefaultStickDeadZone;
    // Trigger travel (0..1) past which a trigger counts as pressed.
    float triggerThreshold = 0.5f;
    // The left mouse button doubles as one finger of the game's touches (for trying touch pads with a mouse);
    // default false: on desktop a click is a click, not also a tap on the pads.
    bool mouseAsTouch = false;
    // Scope slider steps per notch of the wheel (the wheel also feeds scrollWheelAxis); default 1.
    float scopeSliderStepsPerNotch = 1.f;
    // The device layer captures the mouse (hidden, relative motion) while the game runs and lets it go whenever
    // time stands still (time scale 0: before play, paused, under every result dialog); default true.
    bool captureCursorWhileAiming = true;

    // Button names of the game's commands beyond the kit's own: pause, the scope's zoom steps, the button
    // that presses the dialog button in focus, and the gamepad's east button as a dialog's way back (kept
    // whatever a player binds to east, as the confirm is).
    std::string pauseButton = "Pause";
    std::string zoomInButton = "Zoom In";
    std::string zoomOutButton = "Zoom Out";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    // The key and the gamepad button that press the focused interface button; when one is focused the press is
    // the interface's, else it is the game's (the key or button and what the table binds to it).
    std::string confirmKey = "Return";
    GamepadButton confirmPadButton = GamepadButton::South;

    // The game's table: WASD and the left stick move, the mouse and the right stick look, left and right mouse
    // buttons or triggers fire, Space or the south button jumps, P, Escape or Start pause, the shoulder buttons
    // step the zoom, the south button presses the dialog button in focus and the east one goes back, R or east
    // reloads, H or east lands the plane, plus the plane's gamepad names.
    static const InputMapping& standard();

    // This table with a player's settings: the rebound actions' controls in place of their defaults (a control
    // taken by an action stops doing whatever else the table had it do, the dialog's confirm and Escape
    // aside) and the settings' dead zone.
    InputMapping withControls(const ControlSettings& controls) const;

    // True for the axes that carry motion per frame and so are not clamped.
    bool isMotionAxis(const std::string& axis) const;
    // Every axis name the table can write.
    std::vector<std::string> axisNames() const;
    // Every button name the table can hold.
    std::vector<std::string> buttonNames() const;
};

// The finger id the mouse uses when it doubles as a touch.
inline constexpr int kMouseFingerId = -1;

class UiPointer;

// Turns raw device events into the named controls of an Input through a mapping. The device backend calls the
// event functions as its events arrive and flush() once per frame, before Input::beginFrame(). Positions and
// motion are in pixels with y up; the backend flips its device's y first.
//
// Every press is decided here, once: with an interface attached (setUi), a mouse press, a finger or the
// gamepad's submit that lands on an interface element that takes it goes to the interface only; it holds no
// named button, is no finger of the game's touches and turns nothing. Only what the interface did not take
// becomes the game's input. While the cursor is captured (hidden, the game aims with it) mouse presses are the
// game's.
class InputFeed {
public:
    explicit InputFeed(Input& input, InputMapping mapping = InputMapping::standard());

    // The table in force: the one given, with the Input's control settings applied.
    const InputMapping& mapping() const { return mapping_; }

    // The interface that may take presses; null: every press is the game's.
    void setUi(UiPointer* ui) { ui_ = ui; }
    // The window captured the cursor (true) or let it go. A captured cursor works no interface element.
    void setCursorCaptured(bool captured);
    bool cursorCaptured() const { return captured_; }
    // Other sources write the same Input (a script's axis and touches steps): flush() then writes only the axes
    // and touches this feed's own events made.
    void setShared(bool shared) { shared_ = shared; }

    void key(const std::string& name, bool down);
    void mouseButton(int button, bool down);
    void mouseMoved(glm::vec2 position, glm::vec2 motion);
    void mouseWheel(float notches);
    // Sticks -1..1 (y up), triggers 0..1. The left stick and the d-pad also move the interface's focus.
    void gamepadAxis(GamepadAxis control, float value);
    void gamepadButton(GamepadButton control, bool down);
    // A finger came down (Began), moved (Moved), lifted (Ended) or was taken away by the system (Canceled).
    void finger(int fingerId, TouchPhase phase, glm::vec2 position);
    // The device went away or the window lost focus: every held control is let go.
    void releaseAll();

    // Writes this frame's axes and touches to the Input and starts collecting the next frame's motion.
    // `frameSeconds` is the real time the coming frame stands for: the pad's look is per second of play.
    void flush(float frameSeconds = kReferenceFrameSeconds);

    // A frame at 60 frames a second, the rate the per-frame values of the table are tuned for.
    static constexpr float kReferenceFrameSeconds = 1.f / 60.f;

private:
    struct Finger {
        Touch touch;
        glm::vec2 reported{0.f};
        bool began = false;
        bool ended = false;
        bool canceled = false;
        // Came down on the interface.
        bool ui = false;
    };

    void hold(const std::string& button, bool down);
    // Rebuilds the table when the Input's control settings changed; what the old one held is let go.
    void refresh();
    // A "press a key" prompt is waiting: the press is caught for it and goes nowhere else.
    bool capture(BindingSlot slot, const std::string& control);
    float padLook(float deflection, float frameSeconds, bool vertical) const;
    void navigate();
    void gameFinger(int fingerId, TouchPhase phase, glm::vec2 position);
    Finger* findFinger(int id);
    // The focused interface button took a confirm press (Return, the gamepad's south button).
    bool confirmOnUi();

    Input& input_;
    InputMapping base_;
    InputMapping mapping_;
    unsigned revision_ = 0;
    UiPointer* ui_ = nullptr;
    bool captured_ = false;
    bool shared_ = false;
    std::set<std::string> keysHeld_;
    std::set<std::string> keysOnUi_;
    std::set<int> mouseHeld_;
    std::set<int> mouseOnUi_;
    std::set<GamepadButton> padHeld_;
    std::set<GamepadButton> padOnUi_;
    std::map<GamepadAxis, float> padAxes_;
    // Triggers whose press a capture took: their release is no game input either.
    std::set<GamepadAxis> triggersCaught_;
    // The left stick came back to the middle since it last moved the focus.
    bool stickCentred_ = true;
    std::map<std::string, int> buttonHolders_;
    glm::vec2 mouseMotion_{0.f};
    glm::vec2 mousePosition_{0.f};
    float wheel_ = 0.f;
    // Shared feeds: the axes set away from 0 at the last flush (they go back to 0 once), and whether touches were.
    std::set<std::string> axesWritten_;
    bool touchesWritten_ = false;
    std::vector<Finger> fingers_;
    // The finger that works the interface's pointer, while one does.
    std::optional<int> uiFinger_;
};

} // namespace engine
