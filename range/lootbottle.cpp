/*
 * Each frame, looks up an object tagged BreakableGlass and turns towards it, leaving the rotation
 * alone when there is no tracker, no enemy count or no bottle.
 */
#include "lootbottle.h"

#include "levelplay/ObjectiveHandler.h"

namespace range {

void lootbottle::update() {
    auto* tracker = levelplay::ObjectiveHandler::instance.get();
    if (!tracker || tracker->Enemies == 0) return;
    engine::GameObject* bottle = engine().findWithTag("BreakableGlass");
    if (!bottle) return;
    bootlepos = bottle;
    transform().lookAt(bottle->transform().position());
}

void lootbottle::describe(engine::TypeBuilder<lootbottle>& t) { t.field("bootlepos", &lootbottle::bootlepos); }

} // namespace range
