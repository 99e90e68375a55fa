/*
 * Measures how far rotator components turn an object. The first test builds one scene with an
 * object for each table row, runs it at time scale 1 and then at 0, and compares every object's
 * local rotation with its start pose after both stretches. The rows thus tell components that go
 * on turning with the clock stopped from those that halt. The second test checks that a fractional
 * speed is refused while the scene loads.
 */
#include "AmbientFixture.h"

#include "engine/base/MathConventions.h"

#include <vector>

using namespace ambient_test;

namespace {

TEST_F(AmbientTest, EachRotatorTurnsAboutItsOwnAxisOnItsOwnClock) {
    struct Case {
        const char* component;
        int axis;
        // Over ten frames of 0.02 s (ten physics steps) at time scale 1, then over ten more at time scale 0.
        float degrees;
        // Added to `degrees`, not a total: RotateOnX must stand at 20 + 20 = 40 at the end,
        // imagerotate still at 6.
        float degreesWhileStopped;
    };
    const std::vector<Case> cases = {
        {R"({"type": "RotateOnX"})", 0, 20.f, 20.f},
        {R"({"type": "RotateOnY"})", 1, 50.f, 50.f},
        {R"({"type": "RotateOnZ"})", 2, 50.f, 50.f},
        {R"({"type": "rotation"})", 1, 0.f, 0.f},
        {R"({"type": "rotation", "speed": 3})", 1, 30.f, 30.f},
        {R"({"type": "rotation1", "speed": 4})", 0, 40.f, 40.f},
        {R"({"type": "rotation2", "speed": -6})", 2, -60.f, -60.f},
        {R"({"type": "Rotator"})", 2, 0.f, 0.f},
        // 2 degrees a step: 100 degrees a second at 50 steps a second.
        {R"({"type": "Rotator", "rotate": true})", 2, 20.f, 0.f},
        {R"({"type": "Rotator", "rotate": true, "rotationSpeed": 0.5})", 2, 5.f, 0.f},
        {R"({"type": "ObjectRotaion"})", 1, 10.f, 0.f},
        {R"({"type": "imagerotate", "speed": 30})", 2, 6.f, 0.f},
        {R"({"type": "planetrotate", "speed": -45})", 2, -9.f, 0.f},
    };
    // Each object starts turned, so that a turn about the world's axes would show.
    const glm::vec3 start{20.f, 30.f, 10.f};
    std::string objects = "[";
    for (size_t i = 0; i < cases.size(); ++i)
        objects += std::string(i ? "," : "") + R"({"name": "o)" + std::to_string(i) +
                   R"(", "transform": {"rotation": [20, 30, 10]}, "components": [)" + cases[i].component + "]}";
    ASSERT_EQ(load(objects + "]"), "");

    auto expectTurned = [&](size_t i, float degrees) {
        SCOPED_TRACE(cases[i].component);
        glm::vec3 turn(0.f);
        turn[cases[i].axis] = degrees;
        // Multiplying on the right turns about the object's own axes; on the left it would be the
        // world's.
        const glm::quat expected = engine::fromEuler(start) * engine::fromEuler(turn);
        const glm::quat actual = object("o" + std::to_string(i)).transform().localRotation;
        // A quaternion and its negative are the same rotation, hence the absolute value. The bound
        // allows an error of about 0.16 degrees.
        EXPECT_GT(std::abs(glm::dot(actual, expected)), 1.f - 1e-6f)
            << "turned " << glm::degrees(glm::angle(glm::inverse(engine::fromEuler(start)) * actual)) << " degrees";
    };
    frames(10, 0.02f);
    for (size_t i = 0; i < cases.size(); ++i) expectTurned(i, cases[i].degrees);
    e->time().timeScale = 0.f;
    frames(10, 0.02f);
    for (size_t i = 0; i < cases.size(); ++i) expectTurned(i, cases[i].degrees + cases[i].degreesWhileStopped);
}

TEST_F(AmbientTest, WholeDegreeRotatorsRefuseAFractionalSpeed) {
    for (const char* type : {"imagerotate", "planetrotate"}) {
        const std::string error = load(std::string(R"([{"name": "spin", "components": [{"type": ")") + type +
                                       R"(", "speed": 2.5}]}])");
        EXPECT_NE(error.find("whole number"), std::string::npos) << type << ": " << error;
    }
}

} // namespace
