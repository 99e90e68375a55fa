/*
 * Plays out short first-person fights on one shared range: a player with a gun, a wall, and an
 * armed soldier behind it. Tests move or switch off the wall and the soldier to decide what a shot
 * or a line of sight reaches, then read hit points, lastHit and the Tally object. The player's,
 * the gun's and the soldier's death bindings all call that one Tally, so its count is a running
 * total over all three.
 */
#include "CombatFixture.h"

#include "kits/aircombat/DamageReceiver.h"
#include "kits/aircombat/PlayerController.h"
#include "kits/fps/FpsCharacter.h"
#include "kits/fps/FpsPlayer.h"
#include "kits/fps/FpsWeapon.h"

#include "engine/media/Camera.h"

namespace combat_test {
namespace {

// Counts the calls of its one operation, for death bindings.
class Tally : public engine::Behaviour {
public:
    int calls = 0;
    void Count() { ++calls; }
    static void describe(engine::TypeBuilder<Tally>& t) { t.op("Count", &Tally::Count).state("calls", &Tally::calls); }
};

class FpsKit : public CombatTest {
protected:
    // The range scene uses Tally both as a component and as a binding target, so it is registered
    // before loadRange can be called.
    FpsKit() { reg.add<Tally>("Tally"); }

    // A player on a floor, a gun in front of its eyes, a wall 10 units ahead and a soldier behind the wall.
    void loadRange() {
        // The numbers set the pace of the tests. The gun's 30 damage takes the soldier from 50 to
        // 20 and then kills him, while the soldier's 5 damage needs four hits for the player's 20
        // hit points.
        load(R"([
          {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
          {"name": "Tally", "components": [{"type": "Tally"}]},
          {"name": "Player", "tag": "Player", "transform": {"position": [0, 1, 0]},
           "components": [{"type": "CharacterController", "radius": 0.4, "height": 1.8},
                          {"type": "FpsPlayer", "onFinalDie": [{"target": "@Tally:Tally", "op": "Count"}]},
                          {"type": "FirstPersonController"},
                          {"type": "DamageReceiver", "hitPoints": 20, "removeOnDeath": false},
                          {"type": "CombatPlayer"}, {"type": "WeaponController"}, {"type": "PlayerController"}]},
          {"name": "View", "parent": "Player", "transform": {"position": [0, 0.6, 0]}, "components": [{"type": "Camera"}]},
          {"name": "Gun", "parent": "View", "transform": {"position": [0.2, -0.2, 0.4]},
           "components": [{"type": "FpsWeapon", "ammo": 5, "magazineSize": 5, "fireInterval": 0.1, "damage": 30,
                           "onFinalDie": [{"target": "@Tally:Tally", "op": "Count"}]}]},
          {"name": "Wall", "transform": {"position": [0, 1, 10]}, "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
          {"name": "Soldier", "transform": {"position": [0, 0, 20]}, "components": [
             {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.4, "height": 1.8},
             {"type": "DamageReceiver", "hitPoints": 50},
             {"type": "FpsCharacter", "eye": "@Eye", "reactionTime": 0.2, "aimError": 0, "sightRange": 40,
              "onDeath": [{"target": "@Tally:Tally", "op": "Count"}]}]},
          {"name": "Eye", "parent": "Soldier", "transform": {"position": [0, 1.6, 0]}},
          {"name": "SoldierGun", "parent": "Eye",
           "components": [{"type": "FpsWeapon", "infinite": true, "fireInterval": 0.5, "damage": 5}]}
        ])");
        // Lets the components start, after which the gun's aimFrom and owner can be read.
        frames(1);
    }
    int tally() { return component<Tally>("Tally").calls; }
};

TEST_F(FpsKit, TheGunHitsWhatTheViewLooksAtFirstAndCreditsItsOwner) {
    loadRange();
    auto& gun = component<fps::FpsWeapon>("Gun");
    EXPECT_EQ(gun.aimFrom.get(), &object("View"));
    EXPECT_EQ(gun.owner.get(), &object("Player"));
    // The view sits inside the player's own capsule: the ray goes through it and stops at the wall.
    ASSERT_TRUE(gun.fire());
    EXPECT_EQ(gun.lastHit.get(), &object("Wall"));
    object("Wall").setActive(false);
    // 0.12 s, enough to clear the gun's 0.1 s fire interval; without the wait the next fire would
    // be refused.
    frames(6);
    ASSERT_TRUE(gun.fire());
    EXPECT_EQ(gun.lastHit.get(), &object("Soldier"));
    auto& soldier = component<aircombat::DamageReceiver>("Soldier");
    EXPECT_EQ(soldier.hitPoints, 20);
    frames(6);
    gun.fire();
    EXPECT_TRUE(soldier.dead);
    EXPECT_EQ(tally(), 1) << "the soldier's death bindings ran";
    // Called directly on a gun whose owner is alive, so the count going from 1 to 2 comes from the
    // gun's own bindings.
    gun.finaldie();
    EXPECT_EQ(tally(), 2) << "the gun's own death hook runs its bindings";
}

// A soldier pressed against the player (the view inside his body) is hit, not what stands behind him; a wall
// close ahead of a view that is inside nothing is hit as before.
TEST_F(FpsKit, AShotFromInsideASoldiersBodyHitsHim) {
    loadRange();
    auto& gun = component<fps::FpsWeapon>("Gun");
    // The view is at height 1.6 and z 0. The soldier's capsule now spans heights 0.9 to 2.7 around
    // z 0.2 with radius 0.4, so the view lies inside it.
    object("Soldier").transform().setPosition({0, 0.9f, 0.2f});
    frames(1);
    ASSERT_TRUE(gun.fire());
    EXPECT_EQ(gun.lastHit.get(), &object("Soldier"));
    EXPECT_EQ(component<aircombat::DamageReceiver>("Soldier").hitPoints, 20);
    EXPECT_EQ(gun.targetHits, 1);
    object("Soldier").transform().setPosition({0, 0, 40});
    // The wall is 1 deep, so its near face stands at z 0.7: close to the view, but not around it.
    object("Wall").transform().setPosition({0, 1, 1.2f});
    frames(6);
    ASSERT_TRUE(gun.fire());
    EXPECT_EQ(gun.lastHit.get(), &object("Wall"));
    EXPECT_EQ(gun.targetHits, 1) << "a wall has no hit points";
}

TEST_F(FpsKit, ASoldierShootsOnlyAPlayerInTheOpenAndTheDeadPlayerLogsThenFailsOneSecondLater) {
    loadRange();
    // Two seconds, ten times the soldier's reaction time of 0.2 s, so it is the wall and not a
    // slow reaction that keeps him from shooting.
    frames(100);
    EXPECT_FALSE(component<fps::FpsCharacter>("Soldier").seesTarget) << "the wall is in the way";
    EXPECT_EQ(component<aircombat::DamageReceiver>("Player").hitPoints, 20);
    object("Wall").setActive(false);
    frames(20);
    EXPECT_TRUE(component<fps::FpsCharacter>("Soldier").seesTarget);
    auto& player = component<fps::FpsPlayer>("Player");
    // Stops at the frame of death, which the delay below is counted from; the limit of 500 frames,
    // or 10 s, keeps a soldier who never kills from hanging the test.
    for (int k = 0; k < 500 && !player.dead; ++k) frames(1);
    ASSERT_TRUE(player.dead);
    EXPECT_EQ(logCount("Dieeeeeeeeeeeeeeeeeeeeeee"), 1);
    EXPECT_TRUE(exists("Player")) << "the player keeps its object";
    EXPECT_FALSE(component<aircombat::PlayerController>("Player").active) << "and fires no more";
    // 49 frames are 0.98 s and the two after them bring it to 1.02 s, so the binding has to run
    // between the two checks.
    frames(49);
    EXPECT_EQ(tally(), 0) << "finaldie waits 1 second of game time";
    frames(2);
    EXPECT_EQ(tally(), 1);
}

TEST_F(FpsKit, ThePlayerLooksMovesAndAimsWhileTimeRunsAndNotWhileItStandsStill) {
    loadRange();
    auto& walker = component<rifle::FirstPersonController>("Player");
    auto& cam = component<engine::Camera>("View");
    // The three inputs stay held for the whole test, so the time scale is the only thing that
    // differs between the still half and the moving half.
    e->input().setAxis("Mouse X", 1.f);
    e->input().setAxis("Vertical", 1.f);
    e->input().pressButton("Fire2");
    e->time().timeScale = 0.f;
    frames(10);
    EXPECT_EQ(walker.yaw, 0.f);
    EXPECT_EQ(object("Player").transform().position().z, 0.f);
    EXPECT_EQ(cam.fieldOfView, 60.f);
    e->time().timeScale = 1.f;
    frames(30);
    EXPECT_GT(walker.yaw, 0.f);
    EXPECT_GT(object("Player").transform().position().z, 0.5f);
    // Aiming narrows the view from 60 to 40 degrees over a number of frames, so the check allows
    // half a degree after 0.6 s.
    EXPECT_NEAR(cam.fieldOfView, 40.f, 0.5f);
    // Changed while Fire2 is still held: the camera must move on to the new angle without the aim
    // being released first.
    component<fps::FpsPlayer>("Player").SetAimFieldOfView(20.f);
    frames(30);
    EXPECT_NEAR(cam.fieldOfView, 20.f, 0.5f);
}

} // namespace
} // namespace combat_test
