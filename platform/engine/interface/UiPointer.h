#pragma once

#include "engine/core/Object.h"
#include "Ui.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace engine {

class Engine;
class GameObject;

// Marks an element (and what lies inside it) as one of the game's own on-screen controls: presses on it go past
// the interface to the game (touch pads drawn as UI). Touch-kit buttons and sticks count without it.
class UiPassThrough : public Component {
public:
    static void describe(TypeBuilder<UiPassThrough>&) {}
};

// Who a press at a point belongs to.
struct UiClaim {
    // The interface takes the press: it is no game input.
    bool ui = false;
    // The button or slider that works it (null for a panel that only blocks what lies beneath).
    Component* target = nullptr;
};

// The retained UI's pointer: decides which presses the interface takes and works its buttons and sliders.
// Device events reach it through engine::InputFeed, from the window's devices and from scripts alike, so a
// press is judged once, where it is routed.
//
// What takes a press, topmost first: a button of the last GUI pass, a GUI box; then the retained UI in drawing
// order (canvases by sort order, each tree in file order): a button or slider at or above the element hit, a
// panel. Texts and images let presses through unless a button or slider holds them; an element of the game's
// own controls (UiPassThrough, a touch button or stick) gives them to the game.
//
// Positions are pixels with the origin at the BOTTOM-left, y up, as the engine's input.
class UiPointer {
public:
    explicit UiPointer(Engine& engine) : engine_(engine) {}

    // What the pointer is told, in order, for a recording of the player's run (see engine/interface/Replay.h): the
    // point of a press, move or release, the direction of a focus step, nothing for a cancel or an activation.
    enum class Event : unsigned char { Press, Move, Release, Cancel, MoveFocus, ActivateFocus };
    std::function<void(Event, glm::vec2)> observer;
    // A button clicked or a slider set between frames by a hand other than this pointer's (a script's click and
    // slider steps), for a recording to keep, so that its replay works the same control. What the game does to
    // its controls during a frame is not told: playing the frame again does it again.
    std::function<void(UiButton&)> clickedByHand;
    std::function<void(UiSlider&, float)> setByHand;
    // Told by the controls themselves.
    void noteClick(UiButton& button);
    void noteSet(UiSlider& slider, float value);
    // Held while a click or a change runs (the pointer's own or a hand's): what it sets off, other clicks
    // included, belongs to it and is not told of its own.
    class Busy {
    public:
        explicit Busy(int& depth) : depth_(depth) { ++depth_; }
        ~Busy() { --depth_; }
        Busy(const Busy&) = delete;

    private:
        int& depth_;
    };
    int& busyDepth() { return working_; }

    UiClaim claimAt(glm::vec2 at);

    // A press: true when the interface takes it (then the matching release must go to release()).
    bool press(glm::vec2 at);
    void move(glm::vec2 at);
    // A release over the button the press began on clicks it.
    void release(glm::vec2 at);
    // The pointer left or the press was taken away: nothing clicks.
    void cancel();
    bool pressing() const { return pressed_.get() || dragging_.get() || pressHeld_; }

    // ---- focus (gamepad, keyboard) ----
    // Moves the focus to the nearest reachable button in that direction (x right, y DOWN, as a d-pad reads);
    // the first move focuses the top-left button.
    void moveFocus(glm::vec2 direction);
    // Clicks the focused button when it is still reachable; false (nothing clicked) otherwise.
    bool activateFocus();
    UiButton* focused();
    // Gives the focus to that button (null: to none), as a dialog closing hands it back to the button that opened
    // it. Told to no recording: the game does it during a frame, and playing the frame again does it again.
    void setFocus(UiButton* button) { focus_ = button; }
    // The arrow keys move the focus, once a frame however many screens ask (each screen that works with the
    // keyboard calls it in its Update; the d-pad, the left stick and Tab move it where device events enter).
    // Without `leftRight` only Up and Down do.
    void followArrowKeys(bool leftRight = true);
    // Set once the gamepad or keyboard moved the focus; the outline shows from then on.
    bool showFocus() const { return showFocus_; }

    // The button can be clicked now and nothing takes presses over its centre, and it belongs to the topmost
    // group of buttons on screen (a dialog over the play panel leaves the play panel's buttons unreachable). A
    // panel that holds buttons makes them a group: a frame drawn only around one button is an image, not a panel.
    bool reachable(const UiButton& button);

    // Refreshes the hover flags for drawing (the UI may have changed under a still pointer).
    void refreshHover();

private:
    struct Hit {
        Rect rect;
        Ref<GameObject> object;
        // Drawing position of the nearest panel above the element (its group), -1 for none.
        int group = -1;
    };
    struct Candidate {
        UiButton* button;
        glm::vec2 centre;
        int group;
    };

    void layout();
    void collect(GameObject& go, glm::ivec2 screen, int group);
    UiClaim claimRetained(glm::vec2 at) const;
    std::vector<Candidate> candidates();
    void dragSlider(UiSlider& slider, glm::vec2 at);

    Engine& engine_;
    std::vector<Hit> hits_;
    std::vector<Rect> guiBlocks_;
    long long laidOutFrame_ = -1;
    glm::ivec2 laidOutScreen_{0};
    const void* laidOutScene_ = nullptr;
    glm::vec2 pointer_{-1.f};
    bool pointerIn_ = false;
    bool pressHeld_ = false;
    Ref<UiButton> hovered_;
    Ref<UiButton> pressed_;
    Ref<UiSlider> dragging_;
    Ref<UiButton> focus_;
    bool showFocus_ = false;
    long long arrowsFrame_ = -1;
    // Inside a click, a drag or a change under way.
    int working_ = 0;
};

// The engine's UI pointer and focus: made with the engine by the interface's services, or on first use.
UiPointer& uiPointer(Engine& engine);

} // namespace engine
