/*
 * Makes the kit's components known to the engine by name and resets its shared overlay flag
 * between scenes.
 */
#include "RifleTypes.h"

#include "RifleInputController.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace rifle {

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<Rifle>("Rifle");
    registry.add<WeaponHandle>("WeaponHandle");
    registry.add<FirstPersonController>("FirstPersonController");
    registry.add<RifleInputController>("RifleInputController");
}

void attach(engine::Engine& engine) {
    // showOverlay is static, so without this a value set in one scene would last into the next.
    engine.hooks().sceneLeaving.push_back([](engine::Scene&) { Rifle::showOverlay = true; });
}

} // namespace rifle
