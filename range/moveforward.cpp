/*
 * The target is looked up once at start, and each update then aims both objects at it before
 * moving them.
 */
#include "moveforward.h"

namespace range {

void moveforward::start() { position = engine().findWithTag("BreakableGlass"); }

void moveforward::update() {
    if (!position || !bullet) {
        // One line for the missing piece, not one per frame.
        if (!reported_) logError("no target bottle or no bullet");
        reported_ = true;
        return;
    }
    // One copy of the target point serves both objects, so moving the first cannot change where
    // the second aims.
    const glm::vec3 target = position->transform().position();
    transform().lookAt(target);
    transform().translate({0.f, 0.f, speed});
    bullet->transform().lookAt(target);
    bullet->transform().translate({0.f, 0.f, speedbullet});
}

void moveforward::describe(engine::TypeBuilder<moveforward>& t) {
    t.field("speed", &moveforward::speed)
        .field("speedbullet", &moveforward::speedbullet)
        .field("position", &moveforward::position)
        .field("bullet", &moveforward::bullet);
}

} // namespace range
