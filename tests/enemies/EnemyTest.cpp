/*
 * Runs enemies in small JSON scenes and checks their state after a counted number of frames. The
 * movement tests share one soldier on a wide floor and cover its decisions, running, turning and
 * falling; the rest cover who gets credit for a kill, how long a body stays and a trigger that
 * enables another collider. Each test loads its scene before it looks up an object. The expected
 * values assume steps of 0.02 s, so frame counts stand for times, and the first frame after a load
 * counts as well.
 */
#include "aircombat/CombatFixture.h"

#include "enemies/DestroyObject.h"
#include "enemies/EdgeClimbTriggerActivate.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyDead.h"
#include "kits/aircombat/DamageReceiver.h"
#include "levelplay/GameManager.h"
#include "levelplay/ObjectiveHandler.h"

#include "engine/base/MathConventions.h"
#include "engine/media/Animation.h"

namespace combat_test {
namespace {

// One enemy standing on a floor (or high above it), with its run and idle clips.
std::string enemyScene(const std::string& enemyFields, float height = 0.f) {
    // The floor box is one unit high and centred at -0.5, so its top lies at y = 0. The
    // controller's capsule reaches from 0 to 1.8 above the object's origin, which makes `height`
    // the gap between feet and floor. `enemyFields` is pasted right after the type, so any fields
    // given must begin with a comma.
    return R"([
      {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [600, 1, 600]}]},
      {"name": "Soldier", "transform": {"position": [0, )" + std::to_string(height) + R"(, 0]}, "components": [
         {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
         {"type": "Animation", "clips": [{"name": "Run", "loop": true}, {"name": "Idle", "loop": true}]},
         {"type": "Enemy")" + enemyFields + R"(}]}
    ])";
}

// The accessors look the soldier up anew at each call, so they also serve a test that loads
// several scenes in turn.
class EnemyTest : public CombatTest {
protected:
    enemies::Enemy& enemy() { return component<enemies::Enemy>("Soldier"); }
    engine::Transform& body() { return object("Soldier").transform(); }
};

TEST_F(EnemyTest, ANewEnemyDecidesInItsFirstFrameWithinTheSquareAndHoldsTheDecisionForItsFrames) {
    load(enemyScene(""));
    frames(1);
    auto& a = enemy();
    EXPECT_GE(a.timethink, 100);
    EXPECT_LE(a.timethink, 499);
    EXPECT_GE(a.targetPosition.x, -200.f);
    EXPECT_LE(a.targetPosition.x, 199.f);
    EXPECT_EQ(a.targetPosition.x, std::floor(a.targetPosition.x));
    const glm::vec3 target = a.targetPosition;
    const int left = a.timethink;
    // The count drops by one a frame, so after `left` frames it stands at 0 with the same target.
    // It takes one more frame for a new target to be drawn.
    frames(left);
    EXPECT_EQ(a.timethink, 0);
    EXPECT_EQ(glm::vec2(a.targetPosition.x, a.targetPosition.z), glm::vec2(target.x, target.z));
    frames(1);
    EXPECT_NE(glm::vec2(a.targetPosition.x, a.targetPosition.z), glm::vec2(target.x, target.z)) << "the next decision";
}

TEST_F(EnemyTest, AStoredDecisionTimeDelaysTheFirstDecisionAndItRunsToItsStoredTargetMeanwhile) {
    load(enemyScene(R"(, "timethink": 300, "targetPosition": [0, 0, 30])"));
    frames(1);
    EXPECT_EQ(enemy().timethink, 299);
    EXPECT_EQ(enemy().state, 0);
    EXPECT_EQ(component<engine::Animation>("Soldier").currentClip(), "Run");
    // With the frame above this makes 101 frames, or 2.02 s: about 6.06 units at full speed.
    frames(100);
    // Three units a second along +z, facing it.
    EXPECT_NEAR(body().position().z, 3.f * 2.02f, 0.4f);
    EXPECT_NEAR(body().position().x, 0.f, 1e-3f);
    EXPECT_NEAR(engine::angleBetween(body().forward(), {0, 0, 1}), 0.f, 0.5f);
    // 1 + 100 + 199 frames use up the stored 300 exactly, and the stored target must still be in
    // place at 0.
    frames(199);
    EXPECT_EQ(enemy().timethink, 0);
    EXPECT_EQ(enemy().targetPosition.z, 30.f);
}

TEST_F(EnemyTest, GravityAddsNinetyTimesItsMultiplierEachSecondWhileAirborneAndIsNeverResetOnLanding) {
    // The long decision time keeps a new target from being drawn during the roughly 225 frames
    // this test can last.
    load(enemyScene(R"(, "timethink": 1000, "targetPosition": [0, 0, 0], "GravityMult": 2)", 40.f));
    frames(1);
    // The first probe comes before the first move: airborne.
    EXPECT_NEAR(enemy().fallvelocity, -2.f * 90.f * 0.02f, 1e-4f);
    frames(4);
    EXPECT_NEAR(enemy().fallvelocity, -5 * 2.f * 90.f * 0.02f, 1e-3f);
    EXPECT_FALSE(enemy().isGrounded);
    // The loop is bounded, so an enemy that does not land fails the assertion below instead of
    // hanging the test.
    for (int k = 0; k < 200 && !enemy().isGrounded; ++k) frames(1);
    ASSERT_TRUE(enemy().isGrounded);
    const float landed = enemy().fallvelocity;
    EXPECT_LT(landed, -30.f);
    frames(20);
    EXPECT_EQ(enemy().fallvelocity, landed) << "it keeps pressing down with the speed it had";
    EXPECT_NEAR(body().position().y, 0.f, 0.15f);
}

TEST_F(EnemyTest, LongFramesCompleteTheTurnAndTheRunDirectionAtOnce) {
    struct Case {
        float dt;
        bool faces, runsStraight;
    };
    // At 0.2 s both the turn and the run direction complete in one frame, at 0.1 s only the run
    // direction, at 0.05 s neither. The turn therefore needs a longer frame than the direction
    // does.
    for (Case c : {Case{0.2f, true, true}, Case{0.1f, false, true}, Case{0.05f, false, false}}) {
        load(enemyScene(R"(, "timethink": 1000, "targetPosition": [20, 0, 0])"));
        e->frame(0.02f);
        // The first frame has already begun the turn. Resetting rotation and direction makes the
        // measured frame start from identity, a quarter turn away from the target on +x.
        body().setRotation(glm::quat(1, 0, 0, 0));
        enemy().moveDirection = glm::vec3(0.f);
        e->frame(c.dt);
        EXPECT_EQ(engine::angleBetween(body().forward(), {1, 0, 0}) < 0.01f, c.faces) << c.dt;
        const glm::vec3 run = enemy().moveDirection;
        EXPECT_EQ(std::abs(run.x - 1.f) < 1e-4f, c.runsStraight) << c.dt;
    }
}

TEST_F(EnemyTest, NothingHappensWhileTimeStandsStill) {
    load(enemyScene(R"(, "timethink": 50, "targetPosition": [0, 0, 30])"));
    frames(1);
    const glm::vec3 at = body().position();
    e->time().timeScale = 0.f;
    // 100 frames are more than the 49 left on the count, so a count that ignored the time scale
    // would run out here.
    frames(100);
    EXPECT_EQ(enemy().timethink, 49);
    EXPECT_EQ(body().position(), at);
}

TEST_F(EnemyTest, ATargetRightOnTheEnemyLeavesItStandingInsteadOfBreakingItsPose) {
    // Target and enemy coincide, so the direction between them has no length, and normalising it
    // would give NaN.
    load(enemyScene(R"(, "timethink": 1000, "targetPosition": [0, 0, 0])"));
    frames(10);
    const glm::quat q = body().rotation();
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.y));
    EXPECT_FALSE(std::isnan(enemy().moveDirection.x));
}

// A kill reported to the round's score keeper and objective tracker, by killers of every kind.
TEST_F(EnemyTest, OnlyAKillByAPlayerThatIsStillThereScoresAndCounts) {
    struct Case {
        const char* killer;
        bool removeFirst;
        int killed;
    };
    for (Case c : {Case{"Player", false, 1}, Case{"Bystander", false, 0}, Case{"Player", true, 0}, Case{"", false, 0}}) {
        load(R"([
          {"name": "Keeper", "components": [{"type": "GameManager"}]},
          {"name": "Tracker", "components": [{"type": "ObjectiveHandler", "Enemies": 5,
             "AllObjectives": [{"All": [{"type": 1}]}]}]},
          {"name": "Player", "components": [{"type": "CombatPlayer"}]},
          {"name": "Bystander"},
          {"name": "Soldier", "components": [{"type": "DamageReceiver", "hitPoints": 10}, {"type": "EnemyDead"}]}
        ])");
        frames(1);
        // The killer is held as a Ref because one case destroys the object before the damage is
        // dealt. The last case names nobody and passes null.
        engine::Ref<engine::GameObject> killer = *c.killer ? &object(c.killer) : nullptr;
        if (c.removeFirst) {
            e->destroy(killer.get());
            frames(1);
        }
        // The damage equals the hit points, so this single hit kills. A credited kill gives 250
        // points and takes the tracker from 5 enemies to 4.
        component<aircombat::DamageReceiver>("Soldier").applyDamage(10, killer.get());
        auto& keeper = component<levelplay::GameManager>("Keeper");
        EXPECT_EQ(keeper.Killed, c.killed) << c.killer << c.removeFirst;
        EXPECT_EQ(keeper.Score, 250 * c.killed);
        EXPECT_EQ(component<levelplay::ObjectiveHandler>("Tracker").Enemies, 5 - c.killed);
    }
}

TEST_F(EnemyTest, ABodyPlaysItsDeathSlowlyAndGoesAfterSixSecondsClipOrNot) {
    // `Bare` has no Animation, which shows that the removal does not depend on a clip. At speed
    // 0.3 the one-second clip takes about 3.3 s, well within the body's time.
    load(R"([
      {"name": "Body", "components": [{"type": "Animation", "clips": [{"name": "died", "length": 1}], "clip": "died"},
                                      {"type": "DestroyObject"}]},
      {"name": "Bare", "components": [{"type": "DestroyObject"}]}
    ])");
    frames(1);
    EXPECT_FLOAT_EQ(component<engine::Animation>("Body").speed("died"), 0.3f);
    // 298 frames have now run, 5.96 s, just short of the limit; the three below bring it to 6.02
    // s.
    frames(297);
    EXPECT_TRUE(exists("Body"));
    EXPECT_TRUE(exists("Bare"));
    frames(3);
    EXPECT_FALSE(exists("Body"));
    EXPECT_FALSE(exists("Bare"));
}

TEST_F(EnemyTest, EnteringTheEdgeTriggerSwitchesTheOtherOneOn) {
    // `Climb` sits five units above `Edge`, so the walker enters only the edge trigger, and
    // `Climb` can be enabled only through the reference to its collider.
    load(R"([
      {"name": "Edge", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                      {"type": "EdgeClimbTriggerActivate", "triggerToActivate": "@Climb:BoxCollider"}]},
      {"name": "Climb", "transform": {"position": [0, 5, 0]},
       "components": [{"type": "BoxCollider", "isTrigger": true, "enabled": false}]},
      {"name": "Walker", "transform": {"position": [5, 0, 0]},
       "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]}
    ])");
    // With the walker still outside, these frames show that loading the scene alone does not
    // enable the collider.
    frames(2);
    EXPECT_FALSE(component<engine::BoxCollider>("Climb").enabled);
    object("Walker").transform().setPosition({0, 0, 0});
    frames(2);
    EXPECT_TRUE(component<engine::BoxCollider>("Climb").enabled);
}

} // namespace
} // namespace combat_test
