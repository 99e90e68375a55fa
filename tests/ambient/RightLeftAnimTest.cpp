#include "AmbientFixture.h"

#include "ambient/RightLeftAnim.h"

#include <vector>

using namespace ambient_test;

namespace {

constexpr float kFrame = 1.f / 60.f;

TEST_F(AmbientTest, RightLeftAnimSwingsFourSecondsOutSixBackAndEndsTwoUnitsBack) {
    // Turned a quarter about y, so its own x axis is the world's -z.
    ASSERT_EQ(load(R"([{"name": "sign", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
                       "components": [{"type": "RightLeftAnim"}]}])"),
              "");
    auto& anim = component<ambient::RightLeftAnim>("sign");
    engine::Transform& t = object("sign").transform();
    auto along = [&] { return -(t.position().z - 3.f); };
    std::vector<std::pair<int, int>> turns;  // (frame, new direction)
    int last = anim.move;
    float furthest = 0.f;
    for (int frame = 1; frame <= 1201; ++frame) {
        e->frame(kFrame);
        furthest = std::max(furthest, along());
        if (anim.move != last) turns.emplace_back(frame, anim.move);
        last = anim.move;
        if (frame == 601) {
            EXPECT_NEAR(along(), -2.f, 1e-4f) << "one cycle: 4 seconds out, 6 back";
        }
    }
    // Out until the counter reads 0 (4 seconds), back until it reads -5 (10 seconds), then round again.
    EXPECT_EQ(turns, (std::vector<std::pair<int, int>>{{241, 1}, {601, 0}, {841, 1}, {1201, 0}}));
    EXPECT_NEAR(furthest, 4.f, 1e-3f);
    EXPECT_NEAR(t.position().x, 1.f, 1e-5f);
    EXPECT_NEAR(t.position().y, 2.f, 1e-5f);
    EXPECT_NEAR(anim.RightOrLeftMoveTime, 5.f - kFrame, 1e-5f);
}

TEST_F(AmbientTest, RightLeftAnimCountdownStartAndStandstill) {
    ASSERT_EQ(load(R"([{"name": "a", "components": [{"type": "RightLeftAnim", "RightOrLeftMoveTime": 2.7, "speed": 3}]},
                       {"name": "b", "components": [{"type": "RightLeftAnim", "RightOrLeftMoveTime": -0.6}]}])"),
              "");
    e->time().timeScale = 0.f;
    frames(30, kFrame);
    // The counter is cut towards zero; with time stopped nothing moves and nothing counts down.
    EXPECT_EQ(component<ambient::RightLeftAnim>("a").timeCounter, 2);
    EXPECT_EQ(component<ambient::RightLeftAnim>("b").timeCounter, 0);
    EXPECT_EQ(object("a").transform().position(), glm::vec3(0.f));
    EXPECT_FLOAT_EQ(component<ambient::RightLeftAnim>("a").RightOrLeftMoveTime, 2.7f);

    // A counter at 0 turns the object towards -x at once; one above goes on towards +x.
    e->time().timeScale = 1.f;
    frames(1, kFrame);
    EXPECT_EQ(component<ambient::RightLeftAnim>("b").move, 1);
    EXPECT_EQ(component<ambient::RightLeftAnim>("a").move, 0);
    EXPECT_NEAR(object("a").transform().position().x, 3.f * kFrame, 1e-6f);
}

TEST_F(AmbientTest, RightLeftAnimTurnsBackWhenALongFrameStepsOverMinusFive) {
    ASSERT_EQ(load(R"([{"name": "sign", "components": [{"type": "RightLeftAnim"}]}])"), "");
    auto& anim = component<ambient::RightLeftAnim>("sign");
    // Frames far longer than the engine allows by default: the counter goes 5, 3, 1, -1, -3 and then -6, never
    // reading -5.
    e->time().maximumDeltaTime = 5.f;
    std::vector<int> counters;
    for (float dt : {2.f, 2.f, 2.f, 2.f, 3.f}) {
        e->frame(dt);
        counters.push_back(anim.timeCounter);
    }
    EXPECT_EQ(counters, (std::vector<int>{3, 1, -1, -3, -6}));
    e->frame(0.5f);
    EXPECT_EQ(anim.move, 0) << "turned back towards +x";
    EXPECT_EQ(anim.timeCounter, 4);
}

TEST_F(AmbientTest, ChangeMoveAppliesTheTurnTestOnlyOnceTheCounterRanOutAndNeverMoves) {
    ASSERT_EQ(load(R"([{"name": "sign", "components": [{"type": "RightLeftAnim"}]}])"), "");
    auto& anim = component<ambient::RightLeftAnim>("sign");
    frames(1, kFrame);
    const glm::vec3 at = object("sign").transform().position();
    struct Case {
        int counter, moveBefore, moveAfter;
    };
    for (Case c : std::vector<Case>{{3, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-4, 0, 1}, {-5, 1, 0}, {-7, 1, 0}}) {
        anim.timeCounter = c.counter;
        anim.move = c.moveBefore;
        anim.ChangeMove();
        EXPECT_EQ(anim.move, c.moveAfter) << "counter " << c.counter;
    }
    EXPECT_EQ(object("sign").transform().position(), at);
}

} // namespace
