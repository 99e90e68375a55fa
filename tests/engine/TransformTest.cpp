/*
 * Checks that turning a transform about one axis gives the same quaternion as composing the full
 * rotations, that unit length survives a long run of turns, and that turns and moves of zero
 * change nothing. The fixture builds a fresh engine with an empty scene, and the tests write local
 * values straight into transforms placed there. No frame is run, so the results come from the
 * transform calls alone.
 */
#include "engine/base/MathConventions.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

class TransformTurnTest : public ::testing::Test {
protected:
    TransformTurnTest() : e(engine::registerEngineTypes(reg), log) { e.enterScene(std::make_unique<Scene>()); }

    Transform& placed(glm::quat rotation) {
        Transform& t = e.createObject("turned")->transform();
        t.localRotation = rotation;
        return t;
    }

    // The registry and the log must be declared before the engine, because members are built in
    // this order and the engine's initialiser uses both.
    TypeRegistry reg;
    Log log;
    Engine e;
};

// Compares component by component, so q and -q count as different here although they describe the
// same rotation.
void expectSameQuat(glm::quat actual, glm::quat expected, float eps) {
    EXPECT_NEAR(actual.w, expected.w, eps);
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST_F(TransformTurnTest, OneAxisTurnsMatchTheGeneralTurnInBothSpaces) {
    const std::vector<glm::vec3> starts = {{0, 0, 0}, {30, 45, 60}, {-80, 200, 10}, {89, 0, 179}};
    // The range covers both directions and more than a whole turn. The smallest, 0.001 degrees,
    // shifts the quaternion by about 8.7e-6, still above the 2e-6 tolerance, so a turn that was
    // dropped would show.
    const std::vector<float> angles = {2.f, -5.f, 0.2f, 179.f, 359.9f, -720.5f, 1e-3f};
    for (glm::vec3 start : starts)
        for (int axis = 0; axis < 3; ++axis)
            for (float a : angles)
                for (Space space : {Space::Self, Space::World}) {
                    SCOPED_TRACE(testing::Message() << "start " << start.x << "," << start.y << "," << start.z
                                                    << " axis " << axis << " angle " << a
                                                    << (space == Space::Self ? " self" : " world"));
                    glm::vec3 euler(0.f);
                    euler[axis] = a;
                    const glm::quat q0 = fromEuler(start);
                    const glm::quat expected = glm::normalize(space == Space::Self ? rotateLocal(q0, fromEuler(euler))
                                                                                   : rotateWorld(q0, fromEuler(euler)));
                    Transform& t = placed(q0);
                    t.rotate(euler, space);
                    expectSameQuat(t.localRotation, expected, 2e-6f);
                    if (space == Space::Self) {
                        // A second object starts from the same rotation, since the first has been
                        // turned already. The prepared turn takes no space and must agree with the
                        // Self result more tightly than either agrees with the reference.
                        Transform& prepared = placed(q0);
                        prepared.rotate(AxisTurn(axis, a));
                        expectSameQuat(prepared.localRotation, t.localRotation, 1e-7f);
                    }
                }
}

TEST_F(TransformTurnTest, ManySmallTurnsStayAUnitRotationAndAddUp) {
    // A decoration's life: 2 degrees a frame for an hour at 60 frames a second.
    Transform& t = placed(fromEuler({10, 20, 30}));
    const AxisTurn turn(1, 2.f);
    for (int i = 0; i < 60 * 60 * 60; ++i) t.rotate(turn);
    EXPECT_NEAR(glm::length(t.localRotation), 1.f, 1e-6f);
    // 216,000 turns of 2 degrees come round to where they began (1200 whole turns), give or take rounding.
    EXPECT_GT(std::abs(glm::dot(t.localRotation, fromEuler({10, 20, 30}))), 1.f - 1e-4f);
}

TEST_F(TransformTurnTest, ZeroTurnsLeaveTheRotationAndOffUnitRotationsAreNormalised) {
    // The quaternion has length 2, so an exact match afterwards shows that a zero turn skips
    // normalising too.
    const glm::quat odd(2.f, 0.f, 0.f, 0.f);
    Transform& still = placed(odd);
    still.rotate({0, 0, 0});
    still.rotate(AxisTurn(2, 0.f));
    EXPECT_EQ(still.localRotation, odd);
    // Set by code far from unit length: one turn brings it back to a proper rotation.
    Transform& t = placed(glm::quat(2.f, 0.f, 0.f, 0.f));
    t.rotate({0, 90, 0});
    expectSameQuat(t.localRotation, fromEuler({0, 90, 0}), 1e-6f);
}

TEST_F(TransformTurnTest, StandingStillThroughAScaledParentDoesNotCreep) {
    Transform& parent = placed(fromEuler({0, 33, 0}));
    parent.localScale = {3.f, 0.7f, 1.9f};
    parent.localPosition = {1.1f, -2.3f, 7.7f};
    Transform& child = placed(fromEuler({12, 5, 0}));
    child.setParent(&parent, false);
    child.localPosition = {0.3f, 0.1f, 0.9f};
    const glm::vec3 at = child.localPosition;
    // The comparison below is exact: even one rounding step per call, as from a trip through the
    // parent's scale and back, would add up over 1000 calls.
    for (int i = 0; i < 1000; ++i) child.translate(glm::vec3(0.f));
    EXPECT_EQ(child.localPosition, at);
}

} // namespace
