#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace touch {
class TouchButton;
}

namespace range {

// The scope's life in Marksman. The view drifts off the player's aim in a smooth pattern that never repeats
// (sums of sines of unrelated frequencies, phased by the level's seed), the further the higher the zoom step.
// Holding the breath button steadies it for up to `breathSeconds`; once the breath runs out the player gasps
// and the drift is stronger for `gaspSeconds` while the breath comes back. The bullet leaves along the drifted
// line: the sway moves the first-person view itself, and the reticle with it.
//
// Through the scope it also marks the hold-overs on the reticle's vertical line (where a bottle at each of the
// levels' distances must sit for the drop to bring the bullet onto it) and shows the distance to what the
// reticle covers.
class ScopeSway : public engine::Behaviour {
public:
    // Degrees of drift, at most, without the scope; each scope step adds `growthPerStep` times as much.
    float amplitude = 0.2f;
    float growthPerStep = 0.5f;
    // The drift while the breath is held, and while the player gasps, as a share of the plain one.
    float steadyFactor = 0.1f;
    float gaspFactor = 2.f;
    // Seconds of game time the breath holds, and the gasp lasts (the breath is back in full at its end).
    float breathSeconds = 4.f;
    float gaspSeconds = 3.f;
    // How quickly the drift's size follows a change (breath, zoom), per second of game time.
    float easing = 6.f;
    // The named button that holds the breath (Shift, the gamepad's left stick press).
    std::string breathButton = "Breath";
    // The on-screen breath button of touch screens; optional.
    engine::Ref<touch::TouchButton> touchButton;
    // The HUD's breath bar: its fill is the breath left.
    engine::Ref<engine::UiImage> breathBar;
    // Played once as the breath runs out.
    std::shared_ptr<engine::AudioClip> gaspSound;

    // Run-time state.
    // Seconds of game time the sway has run.
    float time = 0.f;
    // Seconds of breath left (full: breathSeconds), and of the gasp.
    float breathLeft = 4.f;
    float gaspLeft = 0.f;
    // The breath is held and steadies the scope now.
    bool steadying = false;
    // Degrees the drift may reach now, eased.
    float currentAmplitude = 0.f;
    // Degrees of drift now (x right, y down).
    glm::vec2 sway{0.f};
    // Gasps so far.
    int gasps = 0;

    // The unit pattern of `seed` after `t` seconds: each component within [-1, 1].
    static glm::vec2 pattern(uint32_t seed, double t);
    // Degrees the drift heads for now: the zoom step's size, times the breath's share.
    float targetAmplitude() const;
    // The drift's size, degrees, at a zoom level (0 without the scope, 1 + the step with it).
    float amplitudeAt(int zoomLevel) const { return amplitude * (1.f + growthPerStep * static_cast<float>(zoomLevel)); }
    // The distance, metres, to what the reticle covers; nothing when it covers nothing within 300 m.
    std::optional<float> rangeToReticle();

    void start() override;
    void update() override;
    void onGUI() override;

    static void describe(engine::TypeBuilder<ScopeSway>& t);

private:
    uint32_t seed_ = 0;
};

} // namespace range
