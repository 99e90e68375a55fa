#pragma once

#include "engine/core/Engine.h"
#include "engine/media/ParticleSystem.h"

#include <vector>

namespace range {

// A bottle on the range. The first damage breaks it: burst, glass sound, cheer, applause, hidden, its collider
// off, one target fewer on the tracker, and then the broken pieces take its place (DetectBroken).
class BreakableObject : public engine::Behaviour {
public:
    // Remaining hit points; every damage call subtracts from it (default 10).
    float hitPoints = 10.f;
    // The burst shown at the break, optional.
    engine::Ref<engine::ParticleSystem> breakParticles;
    // Entry 0 is the broken-pieces object placed at the break; entries 0 to 2 are removed once the burst is over.
    std::vector<engine::Ref<engine::GameObject>> Replacements;
    // Set when the bottle breaks.
    bool broken = false;
    // The bottle's object is removed one frame after the break (default on).
    bool Replaced = true;
    // The bottle's own transform, taken at start.
    engine::Transform* myTransform = nullptr;

    void start() override;

    // The damage entry: bullets, their target component and other weapons call it.
    void ApplyDamage(float damage);
    // Places the broken pieces, frame by frame, and removes the bottle.
    engine::Routine DetectBroken();

    static void describe(engine::TypeBuilder<BreakableObject>& t);

private:
    // False (with one logged line) when the break sequence has to stop at a missing scene piece.
    bool breakSequence();
    // A copy of Replacements[0] at the bottle's pose.
    void placePieces();
    // Removes a replacement entry; a template is not in the scene, so there is nothing of it to remove.
    void removeEntry(engine::GameObject* entry);
};

} // namespace range
