/*
 * Reports the player's death to the scene's GameManager, then runs the base hook.
 */
#include "PlayerDead.h"

#include "GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace levelplay {

void PlayerDead::OnDead(engine::GameObject* killer) {
    if (GameManager* game = engine().findObjectOfType<GameManager>()) game->GameOver();
    else logError("no GameManager in the scene");
    // Runs even when no GameManager was found.
    aircombat::DeathHook::OnDead(killer);
}

void PlayerDead::describe(engine::TypeBuilder<PlayerDead>&) {}

} // namespace levelplay
