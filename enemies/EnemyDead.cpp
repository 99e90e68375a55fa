/*
 * Adds scoring on top of the kit's death handling, which still runs for every death, whoever
 * caused it.
 */
#include "EnemyDead.h"

#include "kits/aircombat/CombatPlayer.h"
#include "levelplay/GameManager.h"
#include "levelplay/ObjectiveHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace enemies {

void EnemyDead::OnDead(engine::GameObject* killer) {
    // A null killer, or one without a CombatPlayer, earns nothing. Score and objective are looked
    // up separately, so lacking one does not hold back the other.
    if (killer && killer->getComponent<aircombat::CombatPlayer>()) {
        engine::Engine& e = engine();
        if (auto* game = e.findObjectOfType<levelplay::GameManager>()) game->AddScore(ScoreAdd);
        else logError("no GameManager in the scene");
        if (levelplay::ObjectiveHandler* tracker = levelplay::ObjectiveHandler::instance.get()) tracker->EnemyKilled();
        else logError("no ObjectiveHandler in the scene");
    }
    aircombat::DeathHook::OnDead(killer);
}

void EnemyDead::describe(engine::TypeBuilder<EnemyDead>& t) { t.field("ScoreAdd", &EnemyDead::ScoreAdd); }

} // namespace enemies
