/*
 * Switches the display's mode at game over, searching the scene at that moment, so no reference is
 * kept.
 */
#include "GameManager.h"

#include "GameUI.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace levelplay {

void GameManager::GameOver() {
    if (GameUI* hud = engine().findObjectOfType<GameUI>()) hud->Mode = 1;
}

void GameManager::describe(engine::TypeBuilder<GameManager>&) {}

} // namespace levelplay
