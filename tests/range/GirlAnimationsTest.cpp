/*
 * Checks how the walker moves, turns at markers, applauds and dies. Each test makes her, runs a
 * first frame so that her delayed start has happened, and then calls ClappingAnim or DeathAnim or
 * lets a marker or bullet act on her. Applause and death both schedule later calls, and a new
 * event does not cancel those already pending. The expected times are therefore counted in game
 * time from the first frame, at 0.02 s.
 */
#include "WalkerFixture.h"

#include "kits/bullettime/Bullet.h"

namespace {

using namespace engine;
using rangetest::WalkerTest;

TEST_F(WalkerTest, WalksStraightAtHerSpeedInGameTime) {
    makeWalker();
    frames(1);
    EXPECT_EQ(walker->moveState(), range::WalkerState::WalkingRight);
    EXPECT_EQ(state(), "step_right") << "started by the delayed call of the first frame";
    glm::vec3 before = walker->transform().position();
    frames(50);  // one second
    EXPECT_NEAR(walker->transform().position().x - before.x, 0.5f, 1e-3f);
    EXPECT_NEAR(walker->transform().position().z, 0.f, 1e-4f);

    e.time().timeScale = 0.5f;
    // One frame runs before the start point is taken, so the measured stretch lies wholly at half
    // speed: 50 frames are then 0.5 s of game time and 0.25 units.
    frames(1);
    before = walker->transform().position();
    frames(50);
    EXPECT_NEAR(walker->transform().position().x - before.x, 0.25f, 1e-3f);
}

TEST_F(WalkerTest, MarkersTurnHerAndSetTheWalkingState) {
    makeWalker();
    // At 2 units a second the 4 units between the markers take about 2 s, well within the limit of
    // 5 s.
    walker->girlSpeed = 2.f;
    marker("path01", 2.f);
    marker("path02", -2.f);
    frames(1);

    ASSERT_TRUE(runUntil([&] { return walker->moveState() == range::WalkerState::WalkingLeft; }, 5.f));
    EXPECT_NEAR(yaw(), -90.f, 1e-3f);
    EXPECT_EQ(state(), "step_left");
    ASSERT_TRUE(runUntil([&] { return walker->moveState() == range::WalkerState::WalkingRight; }, 5.f));
    EXPECT_NEAR(yaw(), 90.f, 1e-3f);
    EXPECT_EQ(state(), "step_right");
    // She keeps walking between them, upright.
    for (int i = 0; i < 500; ++i) {
        e.frame(0.02f);
        ASSERT_LT(std::abs(walker->transform().position().x), 2.6f);
        ASSERT_NEAR(walker->transform().up().y, 1.f, 1e-4f);
    }
}

TEST_F(WalkerTest, ApplauseStopsHerForThreeSecondsAndMarkersStillTurnHer) {
    makeWalker();
    marker("path01", 0.5f);
    frames(1);
    walker->ClappingAnim();
    EXPECT_EQ(walker->moveState(), range::WalkerState::Applauding);
    EXPECT_EQ(state(), "clapping");
    EXPECT_TRUE(walker->gameObject().getComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(soundsOf("Applause"), 1);
    glm::vec3 at = walker->transform().position();
    frames(50);
    EXPECT_EQ(walker->transform().position(), at) << "she stands while applauding";

    // The marker is moved onto her: it turns her and starts the left step, but she stays put.
    e.find("path01")->transform().setPosition(at + glm::vec3(0, 1, 0));
    frames(2);
    EXPECT_NEAR(yaw(), -90.f, 1e-3f);
    EXPECT_EQ(state(), "step_left");
    // The marker changes her facing and animation but not her move state, and it is the state that
    // keeps her in place.
    EXPECT_EQ(walker->moveState(), range::WalkerState::Applauding);
    EXPECT_EQ(walker->transform().position(), at);

    ASSERT_TRUE(runUntil([&] { return walker->moveState() == range::WalkerState::WalkingLeft; }, 3.f));
    EXPECT_NEAR(e.time().time, 0.02 + 3.0, 0.05) << "AfterClapping is due 3 s after the applause";
    // She was turned to -90 degrees during the applause, so walking on means x gets smaller.
    frames(10);
    EXPECT_LT(walker->transform().position().x, at.x) << "she walks on the way she faces";
}

TEST_F(WalkerTest, TwoApplausesOneSecondApartRestartTheLeftStepTwice) {
    makeWalker();
    frames(1);
    walker->ClappingAnim();
    frames(50);
    // The first applause falls at 0.02 s and this one at 1.02 s, so their AfterClapping calls are
    // due at 3.02 s and 4.02 s.
    walker->ClappingAnim();
    ASSERT_TRUE(runUntil([&] { return walker->moveState() == range::WalkerState::WalkingLeft; }, 3.f));
    EXPECT_NEAR(e.time().time, 3.02, 0.05);
    // Runs to about 3.52 s, between the two calls, so the left step has been playing for about
    // half a second.
    frames(25);
    EXPECT_EQ(walker->moveState(), range::WalkerState::WalkingLeft);
    float stepTime = walker->anim->stateTime();
    // Runs on to about 4.12 s, past the second call. A step that had not been restarted would show
    // a larger time than before, not a smaller one.
    frames(30);
    EXPECT_LT(walker->anim->stateTime(), stepTime) << "the second AfterClapping restarted step_left";
    EXPECT_EQ(state(), "step_left");
    EXPECT_EQ(soundsOf("Applause"), 2);
}

TEST_F(WalkerTest, DeathRunsItsWholeSequenceAndFailsTwoSecondsLater) {
    makeWalker();
    frames(1);
    walker->ClappingAnim();
    frames(25);
    // Death comes at 0.52 s, half a second into the applause. The failure is then due at 2.52 s,
    // before the applause's own call at 3.02 s.
    walker->DeathAnim();

    auto* body = walker->gameObject().getComponent<Rigidbody>();
    EXPECT_EQ(walker->moveState(), range::WalkerState::Dead);
    EXPECT_EQ(state(), "death");
    EXPECT_EQ(soundsOf("DeathCue"), 1);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(walker->gameObject().getComponent<CapsuleCollider>()->direction, 2);
    EXPECT_NEAR(std::abs(glm::dot(walker->transform().localRotation, fromEuler({-22, 180, 0}))), 1.f, 1e-5f);
    EXPECT_FALSE(walker->WaypointsAry[0]->activeSelf());
    EXPECT_FALSE(walker->WaypointsAry[1]->activeSelf());
    EXPECT_TRUE(logged("Value of Move 3"));

    frames(41);  // 0.82 s
    // The freedom given to the body at the moment of death is temporary; by now its rotation is
    // frozen.
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeRotation);
    // The failure is observed through this log line, so counting the line counts the failures.
    ASSERT_TRUE(runUntil([&] { return countLogged(kNoDialogs) == 1; }, 2.f));
    EXPECT_NEAR(e.time().time, 0.02 + 0.5 + 2.0, 0.05) << "the failure comes 2 s after the death";
    // The applause's pending AfterClapping still comes, and sets her walking state while she lies dead.
    EXPECT_EQ(walker->moveState(), range::WalkerState::Dead);
    ASSERT_TRUE(runUntil([&] { return walker->moveState() == range::WalkerState::WalkingLeft; }, 1.f));
    EXPECT_NEAR(e.time().time, 0.02 + 3.0, 0.05);
    // The late change of state must not bring about a second failure.
    EXPECT_EQ(countLogged(kNoDialogs), 1);
}

TEST_F(WalkerTest, TwoHitsGiveTwoDeathCuesAndTwoFailures) {
    makeWalker();
    frames(1);
    walker->DeathAnim();
    frames(5);
    // She is already dead, yet the hit is handled in full. The failures fall due at about 2.02 s
    // and 2.12 s, and the 120 frames below run past both.
    walker->DeathAnim();
    frames(120);
    EXPECT_EQ(soundsOf("DeathCue"), 2);
    EXPECT_EQ(countLogged(kNoDialogs), 2);
    EXPECT_EQ(countLogged("Value of Move 3"), 2);
}

TEST_F(WalkerTest, ABulletThatHitsHerKillsHer) {
    makeWalker(0.f);
    frames(1);
    GameObject* shot = e.createObject("Bullet");
    shot->transform().setPosition({-10.f, 1.f, 0.f});
    // A yaw of 90 degrees turns the bullet's forward from +z to +x, towards her. The test never
    // calls DeathAnim, so her death must come from the hit.
    shot->transform().setRotation(fromEuler({0, 90, 0}));
    shot->addComponent<bullettime::Bullet>();
    frames(10);
    EXPECT_EQ(walker->moveState(), range::WalkerState::Dead);
    EXPECT_EQ(soundsOf("DeathCue"), 1);
}

} // namespace
