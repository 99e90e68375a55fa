#include "PhysicsFixture.h"

#include <cmath>

namespace physics_test {
namespace {

class CodeMoveTest : public PhysicsFixture {};

// Code turns and moves weightless dynamic bodies by a little every frame, as a slow plane's controls do: the
// physics step must keep every move, however small, and never write the old pose back.
TEST_F(CodeMoveTest, SmallMovesOfDynamicBodiesByCodeAreKept) {
    struct Case {
        const char* what;
        glm::vec3 stepPerFrame;     // units
        float degreesPerFrame;      // about y
    };
    const std::vector<Case> cases = {
        {"turn of 1 degree a second", {0, 0, 0}, 1.f / 60.f},
        {"creep of 0.0003 units a second", {0.000005f, 0, 0}, 0.f},
        {"a turn and a creep together", {0, 0.000002f, 0}, 0.01f},
        {"large moves as before", {0.5f, 0, 0}, 1.f},
    };
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each near the origin of its own x and y, where floats resolve the smallest step.
        GameObject* go = object("moved" + std::to_string(i), {0, 0, 10.f * static_cast<float>(i)});
        go->addComponent<BoxCollider>()->size = glm::vec3(0.5f);
        bodies.push_back(body(go, false, /*gravity=*/false));
    }
    const int frames = 120;  // two seconds at 60 frames a second
    for (int f = 0; f < frames; ++f) {
        for (size_t i = 0; i < cases.size(); ++i) {
            Transform& t = bodies[i]->transform();
            t.translate(cases[i].stepPerFrame, Space::World);
            t.rotate({0, cases[i].degreesPerFrame, 0});
        }
        e.frame(1.f / 60.f);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Transform& t = bodies[i]->transform();
        const glm::vec3 moved = t.position() - glm::vec3(0, 0, 10.f * static_cast<float>(i));
        const glm::vec3 expected = cases[i].stepPerFrame * static_cast<float>(frames);
        EXPECT_NEAR(moved.x, expected.x, 1e-6f + 1e-4f * std::abs(expected.x));
        EXPECT_NEAR(moved.y, expected.y, 1e-6f + 1e-4f * std::abs(expected.y));
        const float turned = glm::degrees(glm::angle(t.rotation()));
        EXPECT_NEAR(turned, cases[i].degreesPerFrame * frames, 1e-3f + 1e-3f * cases[i].degreesPerFrame * frames);
    }
}

} // namespace
} // namespace physics_test
