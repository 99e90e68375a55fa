#pragma once

#include "engine/core/Engine.h"

#include <string>

namespace ambient {

// Shows the smoothed frame time and the frame rate it implies on a small plate at the screen's left edge, drawn in
// the GUI pass every frame: "16.7 ms (60 fps)". It reads what the machine does, the real time between frames,
// whatever the time scale: paused, in the bullet's slow motion or at full speed. While time stands still the
// plate lies under the interface, so the dialog that stopped it covers the plate like the rest of the play.
class fpsDisplay : public engine::Behaviour {
public:
    // Each frame the average moves this part of the way towards the new frame time.
    static constexpr float kSmoothing = 0.1f;
    // The plate, in reference pixels of the interface (times Gui::scale()): text size, width, height, and its
    // distances from the left and top edges.
    static constexpr float kFontSize = 20.f, kWidth = 250.f, kHeight = 32.f, kMargin = 12.f, kTop = 220.f;

    // The smoothed frame time, seconds of game time (run-time, 0 at creation). It follows the time scale, so at
    // time scale 0 it decays towards 0.
    float deltaTime = 0.f;
    // The smoothed real frame time, seconds (run-time, 0 at creation): the one shown.
    float realDeltaTime = 0.f;

    void update() override;
    void onGUI() override;

    // The text for a smoothed frame time in seconds: milliseconds with one decimal, and whole frames per second.
    static std::string text(float smoothedSeconds);

    static void describe(engine::TypeBuilder<fpsDisplay>& t);
};

} // namespace ambient
