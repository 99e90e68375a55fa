#include "RightLeftAnim.h"

#include "engine/base/Numbers.h"

namespace ambient {

void RightLeftAnim::start() { timeCounter = engine::truncate(RightOrLeftMoveTime); }

void RightLeftAnim::update() {
    const float f = engine().time().deltaTime;
    // The moves use the counter of the last frame.
    if (move == 0) {
        transform().translate({speed * f, 0.f, 0.f});
        if (timeCounter < 1) {
            // The frame of the turn moves both ways.
            move = 1;
            turnTest();
            if (move == 1) moveBack(f);
        }
    } else if (move == 1) {
        moveBack(f);
    }
    RightOrLeftMoveTime -= f;
    timeCounter = engine::truncate(RightOrLeftMoveTime);
}

void RightLeftAnim::moveBack(float frameSeconds) {
    transform().translate({-speed * frameSeconds, 0.f, 0.f});
    if (timeCounter <= 0) turnTest();
}

void RightLeftAnim::turnTest() {
    move = 1;
    // The counter reads -5 for a whole second of game time, so it is met in some frame; a frame longer than
    // that steps over it, and the object still turns back rather than drift towards -x for good.
    if (timeCounter <= kTurnBackAt) {
        move = 0;
        RightOrLeftMoveTime = kCycleStart;
    }
}

void RightLeftAnim::ChangeMove() {
    if (timeCounter <= 0) turnTest();
}

void RightLeftAnim::describe(engine::TypeBuilder<RightLeftAnim>& t) {
    t.state("move", &RightLeftAnim::move)
        .field("speed", &RightLeftAnim::speed)
        .field("RightOrLeftMoveTime", &RightLeftAnim::RightOrLeftMoveTime)
        .field("timeCounter", &RightLeftAnim::timeCounter);
    t.op("ChangeMove", &RightLeftAnim::ChangeMove);
}

} // namespace ambient
