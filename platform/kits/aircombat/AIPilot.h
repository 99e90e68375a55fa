#pragma once

#include "WeaponController.h"

#include <glm/glm.hpp>

#include <string>

namespace aircombat {

// Flies its object like a simple fighter pilot: it circles its patrol ring, dives at the target when it comes
// within range ahead, fires while the target sits in its gun cone, and pulls away after each pass. It turns at
// most `turnRate` degrees a second and never flies lower than `minHeight`.
class AIPilot : public engine::Behaviour {
public:
    enum class Mode { Patrol = 0, Attack = 1, BreakOff = 2 };

    // Units per second; default 30.
    float speed = 30.f;
    // Degrees per second; default 45.
    float turnRate = 45.f;
    // What it attacks; when unset, the first active object tagged `targetTag`.
    engine::Ref<engine::GameObject> target;
    // Default "Player".
    std::string targetTag = "Player";
    // The ring it patrols: centre, radius (default 90) and height (default 45).
    glm::vec3 patrolCentre{0.f};
    float patrolRadius = 90.f;
    float patrolHeight = 45.f;
    // Lowest height it flies at; default 12.
    float minHeight = 12.f;
    // It attacks a target nearer than this; default 140.
    float attackRange = 140.f;
    // It fires while the target is within this many degrees of its nose; default 6.
    float fireCone = 6.f;
    // Closer than this it pulls away; default 25.
    float breakOffRange = 25.f;
    // Seconds it keeps away after a pass; default 6.
    float breakOffTime = 6.f;
    // By default the one on this object or below it.
    engine::Ref<WeaponController> weapons;

    // Run-time state.
    Mode mode = Mode::Patrol;
    float modeTime = 0.f;

    void awake() override;
    void update() override;

    static void describe(engine::TypeBuilder<AIPilot>& t);

private:
    engine::GameObject* currentTarget();
    glm::vec3 patrolPoint() const;
    void turnTowards(glm::vec3 point, float dt);
};

} // namespace aircombat
