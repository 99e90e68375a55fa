/*
 * Logs the name of whatever enters the trigger and, for an object tagged Player, reports one kill
 * to the level's ObjectiveHandler; no entry is remembered, so coming in again counts again.
 */
#include "successout.h"

#include "levelplay/ObjectiveHandler.h"

#include "physics/Collider.h"

namespace range {

void successout::onTriggerEnter(engine::Collider& other) {
    const engine::GameObject& entering = other.gameObject();
    engine().log().info(entering.name);
    if (entering.tag != "Player") return;
    engine().log().info(entering.name);
    auto* tracker = levelplay::ObjectiveHandler::instance.get();
    if (!tracker) {
        logError("no ObjectiveHandler in the scene");
        return;
    }
    tracker->EnemyKilled();
}

void successout::describe(engine::TypeBuilder<successout>&) {}

} // namespace range
