/*
 * Turns damage into one break: ApplyDamage decides whether to run breakSequence, which plays the
 * effects, hides the bottle, reports it to the tracker and starts DetectBroken. That routine
 * places the pieces, waits for the burst and removes what is left. The sequence reaches other
 * scene objects through a search or their static instances, and stops at the first one it needs
 * and cannot find.
 */
#include "BreakableObject.h"

#include "bullethitsound.h"
#include "GirlAnimations.h"
#include "SoundsClinkshot.h"

#include "levelplay/ObjectiveHandler.h"

#include "engine/base/Numbers.h"
#include "engine/media/Audio.h"
#include "engine/media/MeshRenderer.h"
#include "physics/Collider.h"

#include <fmt/format.h>

namespace range {

void BreakableObject::start() { myTransform = &transform(); }

void BreakableObject::ApplyDamage(float damage) {
    // The first damage breaks the bottle whatever its size: with 10 hit points, a hit of 4 leaves
    // 6 and breaks it, and a second leaves 2 and is ignored.
    hitPoints -= damage;
    // A broken bottle with hit points left ignores further damage; one at or below zero breaks again.
    if (broken && hitPoints > 0.f) return;
    breakSequence();
}

bool BreakableObject::breakSequence() {
    auto fail = [this](const char* what) {
        logError("{}", what);
        return false;
    };
    if (auto* burst = breakParticles.get()) {
        // Halves round to the even neighbour: a rate of 12.5 emits 12 particles, 13.5 emits 14.
        burst->emit(engine::roundHalfEven(burst->emissionRate));
        engine().log().info("ApplyDamage Function is called");
    }
    auto* glass = engine().findObjectOfType<bullethitsound>();
    if (!glass) return fail("no bullethitsound in the scene");
    if (!glass->playGlass()) return false;
    SoundsClinkshot* board = SoundsClinkshot::instance.get();
    if (!board) return fail("no SoundsClinkshot in the scene");
    board->AppreciataSound();
    GirlAnimations* walker = GirlAnimations::instance.get();
    if (!walker) return fail("no GirlAnimations in the scene");
    walker->ClappingAnim();
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) {
        // Slowed time sounds lower.
        const float scale = engine().time().timeScale;
        // At normal speed the pitch falls between 0.95 and 1, so that bottles differ a little; at
        // a time scale of 0.3, between 0.285 and 0.3.
        source->setPitch(engine().random().range(0.95f * scale, scale));
        source->play();
    }
    auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
    if (!renderer) return fail("no MeshRenderer");
    renderer->enabled = false;
    auto* box = gameObject().getComponent<engine::BoxCollider>();
    if (!box) return fail("no BoxCollider");
    // Later bullets pass through.
    box->enabled = false;
    // Set only after the checks above: a sequence that stopped earlier leaves the bottle unbroken,
    // and the next damage starts it again from the burst.
    broken = true;
    box->enabled = false;
    auto* tracker = levelplay::ObjectiveHandler::instance.get();
    if (!tracker) return fail("no ObjectiveHandler in the scene");
    tracker->EnemyKilled();
    // Started last, so pieces appear only for a bottle that the tracker has counted.
    startRoutine(DetectBroken());
    return true;
}

void BreakableObject::removeEntry(engine::GameObject* entry) {
    if (entry && !entry->isTemplate()) engine().destroy(entry);
}

void BreakableObject::placePieces() {
    // An empty list or an unset first entry means a bottle without pieces, which is no error.
    engine::GameObject* pieces = Replacements.empty() ? nullptr : Replacements[0].get();
    if (!pieces) return;
    // myTransform is null until start has run; the fallback gives the same pose.
    engine::Transform& at = myTransform ? *myTransform : transform();
    engine().instantiate(*pieces, at.position(), at.rotation());
}

engine::Routine BreakableObject::DetectBroken() {
    // The first pass skips the removal, which gives the bottle at least until the next frame.
    for (bool firstPass = true;; firstPass = false) {
        // Removal at the end of this frame also ends the routine.
        if (!firstPass && Replaced) engine().destroy(&gameObject());
        // The routine is also registered by name, so it can run on an unbroken bottle, which must
        // place nothing.
        if (broken) placePieces();
        // A particle count of zero is the sign that the burst is over.
        if (breakParticles && breakParticles->particleCount() == 0) {
            // Only the entries that exist: a short list is not read past its end.
            for (size_t i = 0; i < 3 && i < Replacements.size(); ++i) removeEntry(Replacements[i].get());
            co_return;
        }
        // Without a burst to wait for, a bottle that stays in the scene places its pieces once.
        if (!breakParticles && !Replaced) co_return;
        // The loop has to give up the frame here, or the particle count it waits on could never
        // change.
        co_await engine::waitSeconds(0);
    }
}

void BreakableObject::describe(engine::TypeBuilder<BreakableObject>& t) {
    t.field("hitPoints", &BreakableObject::hitPoints)
        .field("breakParticles", &BreakableObject::breakParticles)
        .field("Replacements", &BreakableObject::Replacements)
        .field("broken", &BreakableObject::broken)
        .field("Replaced", &BreakableObject::Replaced)
        .op("ApplyDamage", &BreakableObject::ApplyDamage)
        .op("DetectBroken", &BreakableObject::DetectBroken);
}

} // namespace range
