#pragma once

#include "kits/touch/TouchRig.h"

#include "engine/core/Assets.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace engine {
class Gui;
}

namespace controls {

// Where a pad is anchored on the screen.
enum class TouchPosition : std::int32_t {
    Top = 0,
    Middle = 1,
    Bottom = 2,
    TopLeft = 3,
    TopRight = 4,
    MiddleLeft = 5,
    MiddleRight = 6,
    BottomLeft = 7,
    BottomRight = 8,
};

// One rectangular on-screen touch region that its owner polls once per frame: pressed, released, the direction
// a finger moves in and how far it was dragged. Not a behaviour: a plain record held in a field of its owner and
// stored with the owner's scene settings. Rectangles and points are in GUI space (pixels, origin top-left, y
// down); touches arrive bottom-left, y up.
class TouchScreenVal1 {
public:
    // Anchor of the region; Middle when not set.
    TouchPosition Position = TouchPosition::Middle;
    // Width and height of the region, and its x/y offset from the anchored place.
    engine::Rect ButtonArea;
    // The laid-out region touches are tested against (written by the layout, stored with the settings).
    engine::Rect AreaTouch;
    // Drawn over the whole region, when set.
    std::shared_ptr<engine::Texture> ImgBG;
    // The knob, drawn at the knob position, when set.
    std::shared_ptr<engine::Texture> ImgButton;
    // Shows as pressed (a larger knob).
    bool IsPressed = false;

    TouchScreenVal1();
    TouchScreenVal1(engine::Rect area, TouchPosition position, touch::TouchRig rig = {});

    // The touches and screen the pad reads; without one it sees no touches on a 0 x 0 screen.
    void connect(touch::TouchRig rig) { rig_ = rig; }
    const touch::TouchRig& rig() const { return rig_; }

    // Lays out AreaTouch from the anchor, the area and the screen size, and puts the knob's rest at its centre.
    void Initial();
    // Lets go of the look of a press whose finger lifted, then lays out again.
    void Update();
    // A finger that just came down or rests is inside the region.
    bool OnTouchPress();
    // A finger was lifted (or its touch cancelled) inside the region this frame.
    bool OnTouchRelease();
    // Unit direction of the finger motion inside the region, y up; (0, 0) when there is none.
    glm::vec2 OnTouchDirection(bool fixdrag);
    // Drag in pixels of the last moving finger inside the region, y down.
    glm::vec2 OnDragDirection(bool fixdrag);
    // Draws the background and the knob; call from the owner's GUI pass.
    void Draw(engine::Gui& gui);

    glm::vec2 knobPosition() const { return buttonPosition; }
    glm::vec2 restPosition() const { return buttonPositionInitial; }
    glm::vec2 gestureReference() const { return controllerPositionTemp; }
    glm::vec2 latestPoint() const { return controllerPositionNext; }

    static void describe(engine::StructBuilder<TouchScreenVal1>& t);

private:
    // Touch point -> GUI point.
    glm::vec2 toGui(const engine::Touch& t) const;
    bool inside(const engine::Touch& t) const;
    // The walk shared by the direction and drag queries; returns the summed (direction) or last (drag) motion.
    glm::vec2 followFingers(bool fixdrag, bool summed);

    glm::vec2 controllerPositionTemp{0.f};
    glm::vec2 controllerPositionNext{0.f};
    glm::vec2 buttonPosition{0.f};
    glm::vec2 buttonPositionInitial{0.f};
    touch::TouchRig rig_;
};

} // namespace controls
