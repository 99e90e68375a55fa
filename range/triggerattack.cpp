/*
 * Enter and exit share one path that differs only in the flag passed on to fireset; objects
 * without the Player tag are logged and otherwise ignored.
 */
#include "triggerattack.h"

#include "physics/Collider.h"

namespace range {

void triggerattack::show(engine::Collider& other, bool on) {
    const engine::GameObject& entering = other.gameObject();
    engine().log().info(entering.name);
    if (entering.tag != "Player") return;
    engine().log().info(entering.name);
    // Checked after the tag, so only the player can raise this error.
    if (!fireset) {
        logError("fireset is not set");
        return;
    }
    fireset->setActive(on);
}

void triggerattack::onTriggerEnter(engine::Collider& other) { show(other, true); }
void triggerattack::onTriggerExit(engine::Collider& other) { show(other, false); }

void triggerattack::describe(engine::TypeBuilder<triggerattack>& t) { t.field("fireset", &triggerattack::fireset); }

} // namespace range
