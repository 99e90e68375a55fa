#pragma once

#include "engine/core/Engine.h"
#include "engine/media/Animation.h"

#include <vector>

namespace range {

// Where the walker is; the numbers are the ones her log line ("Value of Move 3") and the `move` probe show.
enum class WalkerState : int {
    WalkingLeft = 0,   // walking on after turning at "path01"
    WalkingRight = 1,  // walking on after turning at "path02"; her state at start
    Applauding = 2,
    Dead = 3,
};

// The woman who walks back and forth between the "path01" and "path02" markers while the player shoots the
// bottles around her. She stops to applaud a broken bottle and, when a bullet hits her, dies under physics
// and fails the level two seconds later.
class GirlAnimations : public engine::Behaviour {
public:
    // Her state machine ("step_left", "step_right", "death", "clapping"), taken from her object at start.
    engine::Ref<engine::Animator> anim;
    // Her path's waypoints; entries 0 and 1 are switched off at her death.
    std::vector<engine::Ref<engine::GameObject>> WaypointsAry;
    // Scene units per second of game time (default 0.5).
    float girlSpeed = 0.5f;

    // The walker that started last (absent once her scene is gone).
    static engine::Ref<GirlAnimations> instance;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    void DeathAnim();
    void ClappingAnim();
    void WalkRight();
    void WalkLeft();
    void RightMove();
    void LeftMove();
    void AfterClapping();
    void gameOverGirlKilled();
    void GirlFreezeRotation();
    void RotateDiedGirl();

    WalkerState moveState() const { return move; }

    static void describe(engine::TypeBuilder<GirlAnimations>& t);

private:
    // Starts the state from its beginning; without a state machine the step is logged and skipped.
    void play(const char* state);
    // Turns her to a local yaw. The other two angles are the x and z parts of her current rotation quaternion
    // (both 0 for a walker who only ever turns about her vertical axis).
    void turnTo(float yaw);

    WalkerState move = WalkerState::WalkingRight;
};

} // namespace range
