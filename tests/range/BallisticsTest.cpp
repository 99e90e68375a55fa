#include "range/Ballistics.h"

#include <gtest/gtest.h>

namespace {

using namespace range::ballistics;

// The model's numbers at the range's distances: a shot held on a bottle's middle (it is 26 cm tall and 9 cm
// wide) falls out of it, and the aim the bot and the marks use brings it back onto the middle.
TEST(BallisticsTest, AtEveryLevelsDistanceTheDropLeavesTheBottleAndTheAimedCurveMeetsItsMiddle) {
    for (float d : {13.4f, 23.4f, 28.f, 32.6f}) {
        SCOPED_TRACE(d);
        const glm::vec3 origin(0.f, 1.55f, 0.f), target(0.7f, 0.88f, d), wind(3.f, 0.f, -1.f);
        const glm::vec3 a = acceleration(wind);
        const glm::vec3 dir = aimDirection(origin, target, a);
        // Where the aimed bullet is when it reaches the target's distance along z.
        glm::vec3 p = origin;
        const glm::vec3 v = dir * kBulletSpeed;
        for (float t = 0.f; t < 1.f && p.z < target.z; t += 1e-4f) p = positionAt(origin, v, a, t);
        EXPECT_NEAR(p.x, target.x, 0.01f);
        EXPECT_NEAR(p.y, target.y, 0.01f);
        // The hold-over is the drop's angle.
        EXPECT_NEAR(holdOverDegrees(d), glm::degrees(std::atan(drop(d) / d)), 1e-4f);
    }
    // From the usual distances on, the drop alone is more than half a bottle.
    EXPECT_GT(drop(23.4f), 0.13f);
    // A metre per second of crosswind alone takes a shot off a bottle at 25 m.
    EXPECT_GT(drift(25.f, 1.f), 0.045f);
}

} // namespace
