#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <vector>

namespace range {

class RangeWind;
class ScopeSway;

// The range's Marksman mode, when the stored mode is Marksman: shows what only Marksman has (the wind and breath
// plates, the flag, the breath button), switches the scope's sway and the wind on, gives the level its own seed
// for them, and sends every shot of the range's rifles off as the Marksman bullet: slower, pulled down and
// pushed by the wind. In Classic it leaves everything as it is and draws nothing from the random generator.
class Marksman : public engine::Behaviour {
public:
    // Shown only in Marksman (hidden in Classic).
    std::vector<engine::Ref<engine::GameObject>> marksmanOnly;
    engine::Ref<ScopeSway> sway;
    engine::Ref<RangeWind> wind;

    // Run-time state.
    // The level plays in Marksman.
    bool on = false;
    // The level's seed for its sway and wind: the level number mixed with one draw of the run's generator.
    int levelSeed = 0;

    // The scene's Marksman (absent outside the range).
    static engine::Ref<Marksman> instance;
    // The range plays in Marksman now.
    static bool playing();
    // The level's seed as an unsigned number (0 outside Marksman).
    static uint32_t seed();

    void awake() override;
    void start() override;

    static void describe(engine::TypeBuilder<Marksman>& t);
};

} // namespace range
