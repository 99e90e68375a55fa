#pragma once

#include "kits/aircombat/DeathHook.h"
#include "kits/aircombat/Launcher.h"

#include "engine/interface/Ui.h"

#include <string>
#include <vector>

namespace fps {

// A hostile soldier that holds its post: once its target is within sight range and in the open, it turns to
// face it and, after a moment to react, fires its weapon at it (each shot a little off, by up to aimError).
// When its damage receiver kills it, its death bindings run (the game counts it as a kill there).
class FpsCharacter : public aircombat::DeathHook {
public:
    // When unset, the first active object tagged `targetTag`.
    engine::Ref<engine::GameObject> target;
    // Default "Player".
    std::string targetTag = "Player";
    // Turned towards the target before each shot; the weapon aims from it. Default this object.
    engine::Ref<engine::GameObject> eye;
    // By default the first launcher below this object.
    engine::Ref<aircombat::Launcher> weapon;
    // Default 45 units.
    float sightRange = 45.f;
    // Degrees per second; default 120.
    float turnSpeed = 120.f;
    // Seconds of seeing the target before the first shot; default 0.8.
    float reactionTime = 0.8f;
    // Largest aiming error, degrees; default 2.5.
    float aimError = 2.5f;
    // Height above the target's pivot it aims at; default 0.6.
    float aimHeight = 0.6f;
    // Run when it dies.
    std::vector<engine::Binding> onDeath;

    // Run-time state.
    bool seesTarget = false;
    float seenFor = 0.f;

    void OnDead(engine::GameObject* killer) override;

    void awake() override;
    void update() override;

    static void describe(engine::TypeBuilder<FpsCharacter>& t);

private:
    engine::GameObject* currentTarget();
    bool inTheOpen(engine::GameObject& prey, glm::vec3 from, glm::vec3 to);
};

} // namespace fps
