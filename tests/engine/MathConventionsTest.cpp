/*
 * Pins the rotation and scalar conventions of the math helpers with worked cases. Angles are in
 * degrees, x is right, y is up, z is forward, and an Euler triple turns about z first, then x,
 * then y. fromEuler is held against expected axes, and the other rotation tests then use it to
 * build their inputs or expected results. Rotations are compared by sameRotation or by the axes
 * they produce, never component by component. The scalar tests dwell on clamping, wrapping and
 * empty ranges.
 */
#include "engine/base/MathConventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

void expectNear(glm::vec3 actual, glm::vec3 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// q and -q are the same rotation.
bool sameRotation(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

} // namespace

TEST(MathConventions, EulerTurnsFollowTheLeftHandedFrameInZXYOrder) {
    struct Case {
        glm::vec3 euler, forward, right, up;
    };
    // Take {90, 90, 0}: pitch first sends forward from +z to -y, and the yaw about y leaves it
    // there. With yaw first, forward would reach +x and the pitch about x would leave it at {1, 0,
    // 0}, so the row fails if the order is swapped.
    const std::vector<Case> cases = {
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // yaw swings forward towards right
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // pitch tips forward down
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},  // roll lifts right up
        {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        // Two axes at once tell the order apart: x before y, z before x.
        {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        const glm::quat q = fromEuler(c.euler);
        expectNear(forward(q), c.forward);
        expectNear(right(q), c.right);
        expectNear(up(q), c.up);
    }
}

TEST(MathConventions, ToEulerInvertsFromEulerWithinZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    // Angles outside the range come back wrapped: -30 as 330, and 725 as 725 - 720 = 5. Each pitch
    // here lies within 90 degrees of level (275 is -85), because beyond that the same rotation has
    // a second spelling: {100, 0, 0} equals {80, 180, 180}, so the input need not return as
    // written.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},          {{30, 45, 60}, {30, 45, 60}},       {{10, 200, 300}, {10, 200, 300}},
        {{-30, -45, -60}, {330, 315, 300}}, {{370, 725, 359}, {10, 5, 359}}, {{85, 170, 10}, {85, 170, 10}},
        {{275, 90, 180}, {275, 90, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << ", " << c.in.y << ", " << c.in.z);
        expectNear(toEuler(fromEuler(c.in)), c.out, 1e-2f);
    }
}

TEST(MathConventions, ToEulerGivesTheSameRotationOverTheWholeSphereIncludingStraightUpAndDown) {
    // Steps of 22.5 are exact in a float, so the loop lands on -90 and 90 precisely, where yaw and
    // roll share an axis.
    for (float x = -180; x <= 180; x += 22.5f) {
        for (float y = -180; y <= 180; y += 40) {
            for (float z = -180; z <= 180; z += 50) {
                SCOPED_TRACE(testing::Message() << "euler " << x << ", " << y << ", " << z);
                const glm::quat q = fromEuler({x, y, z});
                const glm::vec3 e = toEuler(q);
                for (int i = 0; i < 3; ++i) {
                    // The range is half open: a full turn must come out as 0, not as 360.
                    EXPECT_GE(e[i], 0.0f);
                    EXPECT_LT(e[i], 360.0f);
                }
                // Compares rotations and not angles, since several triples describe the same one.
                EXPECT_TRUE(sameRotation(fromEuler(e), q));
            }
        }
    }
    // Straight down, roll folds into yaw.
    const glm::vec3 e = toEuler(fromEuler({90, 30, 20}));
    EXPECT_NEAR(e.x, 90, 1e-2f);
    EXPECT_NEAR(e.z, 0, 1e-2f);
}

TEST(MathConventions, LookRotationFacesTheDirectionAndKeepsTheHorizonLevel) {
    // Some of these are not unit length, so the result must depend on the direction alone.
    const std::vector<glm::vec3> directions = {{0, 0, 1}, {1, 0, 0}, {0, 0, -3}, {1, 2, 3}, {-4, -1, 0.5f}};
    for (glm::vec3 d : directions) {
        SCOPED_TRACE(testing::Message() << "direction " << d.x << ", " << d.y << ", " << d.z);
        const glm::quat q = lookRotation(d);
        expectNear(forward(q), glm::normalize(d));
        // A level right axis means no roll. That alone would also fit a view hanging upside down,
        // which the check on up rules out.
        EXPECT_NEAR(right(q).y, 0.0f, kEps);
        EXPECT_GT(up(q).y, 0.0f);
    }
    EXPECT_TRUE(sameRotation(lookRotation({1, 0, 0}), fromEuler({0, 90, 0})));
}

TEST(MathConventions, LookRotationHandlesZeroAndVerticalDirections) {
    EXPECT_TRUE(sameRotation(lookRotation({0, 0, 0}), glm::identity<glm::quat>()));
    for (glm::vec3 d : {glm::vec3{0, 5, 0}, glm::vec3{0, -1, 0}}) {
        const glm::quat q = lookRotation(d);
        // A vertical direction is parallel to the up axis, so a cross product of the two is zero
        // and normalising it would give NaN. Which way the roll settles is left open; only forward
        // is checked.
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(std::isnan(q[i]));
        expectNear(forward(q), glm::normalize(d));
    }
}

TEST(MathConventions, RotateLocalTurnsAboutOwnAxesAndRotateWorldAboutWorldAxes) {
    // Both calls get the same two turns, so the results differ only by the frame in which the
    // pitch is applied.
    const glm::quat facingRight = fromEuler({0, 90, 0});
    const glm::quat pitchDown = fromEuler({90, 0, 0});
    // The own x axis is the world's -z after the yaw: pitching about it looks down.
    expectNear(forward(rotateLocal(facingRight, pitchDown)), {0, -1, 0});
    // Pitching about world x while facing along x leaves the view alone.
    expectNear(forward(rotateWorld(facingRight, pitchDown)), {1, 0, 0});
}

TEST(MathConventions, BlendTakesTheShorterArcAndClampsT) {
    // 10 and 350 are 20 degrees apart by way of 0 and 340 the other way, so the halfway point is
    // no turn at all.
    const glm::quat a = fromEuler({0, 10, 0});
    const glm::quat b = fromEuler({0, 350, 0});
    // Through 0, not through 180, whichever sign b is stored with.
    EXPECT_TRUE(sameRotation(blend(a, b, 0.5f), glm::identity<glm::quat>()));
    EXPECT_TRUE(sameRotation(blend(a, -b, 0.5f), glm::identity<glm::quat>()));
    // A plain linear mix of these two at 0.3 would have a length of about 0.997, so this catches a
    // result that is not a unit quaternion.
    EXPECT_NEAR(glm::length(blend(a, b, 0.3f)), 1.0f, 1e-6f);
    EXPECT_TRUE(sameRotation(blend(a, b, -1.0f), a));
    EXPECT_TRUE(sameRotation(blend(a, b, 2.0f), b));
}

TEST(MathConventions, ScalarHelpers) {
    struct Case {
        const char* what;
        float actual, expected;
    };
    // deltaAngle answers in (-180, 180]: from 10 to 350 is 340, which wraps to -20, and an exact
    // half turn comes out as +180 from either side. Reversed ends work in inverseLerp: (12 - 20) /
    // (10 - 20) = 0.8. smoothStep follows t * t * (3 - 2t), so 0.75 gives 0.84375 and 10 + 8.4375.
    // The tiny angle is 1e-4 radians; an arc cosine of a float dot product would round it to 0.
    const std::vector<Case> cases = {
        {"deltaAngle forward", deltaAngle(0, 90), 90},
        {"deltaAngle back", deltaAngle(90, 0), -90},
        {"deltaAngle across 0", deltaAngle(10, 350), -20},
        {"deltaAngle across 360", deltaAngle(350, 10), 20},
        {"deltaAngle half turn is +180", deltaAngle(180, 0), 180},
        {"deltaAngle half turn negative", deltaAngle(0, -180), 180},
        {"deltaAngle many turns", deltaAngle(720, 30), 30},
        {"lerpAngle short way", lerpAngle(10, 350, 0.5f), 0},
        {"lerpAngle clamps", lerpAngle(0, 90, 3), 90},
        {"moveTowards steps", moveTowards(0, 10, 3), 3},
        {"moveTowards steps down", moveTowards(10, 0, 3), 7},
        {"moveTowards lands", moveTowards(0, 10, 30), 10},
        {"lerp", lerp(0, 10, 0.25f), 2.5f},
        {"lerp clamps high", lerp(0, 10, 1.5f), 10},
        {"lerp clamps low", lerp(0, 10, -1), 0},
        {"inverseLerp", inverseLerp(10, 20, 15), 0.5f},
        {"inverseLerp reversed", inverseLerp(20, 10, 12), 0.8f},
        {"inverseLerp clamps", inverseLerp(10, 20, 40), 1},
        {"inverseLerp empty range", inverseLerp(5, 5, 7), 0},
        {"clamp01", clamp01(-0.5f), 0},
        {"smoothStep middle", smoothStep(0, 1, 0.5f), 0.5f},
        {"smoothStep eases", smoothStep(0, 1, 0.25f), 0.15625f},
        {"smoothStep scales", smoothStep(10, 20, 0.75f), 18.4375f},
        {"smoothStep clamps", smoothStep(0, 10, 2), 10},
        {"angleBetween right angle", angleBetween({1, 0, 0}, {0, 0, 5}), 90},
        {"angleBetween opposite", angleBetween({1, 0, 0}, {-2, 0, 0}), 180},
        {"angleBetween tiny", angleBetween({1, 0, 0}, {1, 1e-4f, 0}), 0.0057296f},
        {"angleBetween zero vector", angleBetween({0, 0, 0}, {1, 0, 0}), 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
}

TEST(MathConventions, MoveTowardsVectorKeepsToTheLineAndLandsExactly) {
    // The target is 5 away, so a step of 1 covers a fifth of {3, 4, 0}.
    expectNear(moveTowards(glm::vec3{0, 0, 0}, glm::vec3{3, 4, 0}, 1), {0.6f, 0.8f, 0});
    const glm::vec3 target{3, 4, 0};
    // A step equal to the distance must give the target bit for bit, hence == and no tolerance.
    EXPECT_EQ(moveTowards(glm::vec3{0, 0, 0}, target, 5.0f), target);
    // Here the distance is 0, so dividing by it to get a direction would yield NaN.
    EXPECT_EQ(moveTowards(target, target, 0.0f), target);
}
