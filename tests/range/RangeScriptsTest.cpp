/*
 * Checks the range's small behaviours: firing at bottles, turning towards them, flying forward and
 * zones that react to whoever enters. Each test builds a little scene from tagged boxes, since the
 * tag decides what a script responds to, and then steps frames. The objective tracker made in
 * SetUp holds the shared count of remaining targets, which the success zone lowers and the looking
 * behaviour obeys.
 */
#include "WalkerFixture.h"

#include "kits/rifle/Rifle.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/ObjectiveHandler.h"
#include "range/DetectTarget.h"
#include "range/bullethitsound.h"
#include "range/lootbottle.h"
#include "range/moveforward.h"
#include "range/successout.h"
#include "range/triggerattack.h"

namespace {

using namespace engine;

class RangeScriptsTest : public rangetest::WalkerTest {
protected:
    void SetUp() override {
        levelplay::GlobalScripts::reset();
        GameObject* t = e.createObject("Objectives");
        tracker = t->addComponent<levelplay::ObjectiveHandler>();
        levelplay::Objective kill;
        kill.type = levelplay::ObjectiveTypes::Kill;
        tracker->AllObjectives = {levelplay::Level{{kill}}};
        // Above zero, so the looking behaviour works from the start; a test that wants it idle
        // sets the count to 0.
        tracker->Enemies = 3;
    }
    GameObject* box(const std::string& name, const std::string& tag, glm::vec3 at, bool trigger = false) {
        GameObject* go = e.createObject(name);
        go->tag = tag;
        go->transform().setPosition(at);
        go->addComponent<BoxCollider>()->isTrigger = trigger;
        return go;
    }
    levelplay::ObjectiveHandler* tracker = nullptr;
};

TEST_F(RangeScriptsTest, AutoFireShootsOnlyAtBottles) {
    GameObject* gunObject = e.createObject("Rifle");
    auto* gun = gunObject->addComponent<rifle::Rifle>();
    // With no wait between shots and 100 rounds loaded, neither the fire rate nor an empty
    // magazine can hide a request to fire.
    gun->fireRate = 0.f;
    gun->magazineCount = 100;
    GameObject* eye = e.createObject("Eye");
    auto* detector = eye->addComponent<range::DetectTarget>();
    GameObject* wall = box("Wall", "Untagged", {0, 0, 10});
    frames(5);
    // The wall has to be seen first; otherwise the unchanged magazine would prove nothing about
    // the choice of target.
    ASSERT_TRUE(detector->lastHit());
    EXPECT_TRUE(logged("There is something in front of the object!"));
    EXPECT_EQ(gun->magazineCount, 100);

    e.destroy(wall);
    box("Bottle", "BreakableGlass", {0, 0, 10});
    frames(1);
    // Counted after the frame in which the wall is replaced, so whatever happened during that
    // change stays out of the result.
    const int before = gun->magazineCount;
    frames(5);
    // One request per physics step while the bottle is in line (50 steps a second here).
    EXPECT_EQ(before - gun->magazineCount, 5);
    EXPECT_TRUE(logged("Bottle"));
}

TEST_F(RangeScriptsTest, LookAtBottleOnlyWhileTargetsAreLeft) {
    GameObject* looker = e.createObject("Looker");
    auto* look = looker->addComponent<range::lootbottle>();
    frames(2);
    EXPECT_FALSE(look->bootlepos) << "no bottle, nothing to do";
    EXPECT_EQ(looker->transform().forward(), glm::vec3(0, 0, 1));

    GameObject* bottle = box("Bottle", "BreakableGlass", {10, 0, 0});
    frames(1);
    EXPECT_EQ(look->bootlepos.get(), bottle);
    EXPECT_NEAR(looker->transform().forward().x, 1.f, 1e-5f);

    tracker->Enemies = 0;
    // The bottle goes behind the looker. If it were still being tracked, the forward direction
    // would swing from +x to -z.
    bottle->transform().setPosition({0, 0, -10});
    frames(1);
    EXPECT_NEAR(looker->transform().forward().x, 1.f, 1e-5f) << "keeps its last facing";
}

TEST_F(RangeScriptsTest, FlyAtMovesBothObjectsPerFrame) {
    box("Bottle", "BreakableGlass", {0, 0, 100});
    GameObject* flyer = e.createObject("Flyer");
    GameObject* shot = e.createObject("Shot");
    shot->transform().setPosition({1, 0, 0});
    auto* fly = flyer->addComponent<range::moveforward>();
    fly->speed = 1.f;
    fly->speedbullet = 2.f;
    fly->bullet = shot;
    frames(1);
    // With the first frame that makes 11 frames, so speeds of 1 and 2 give 11 and 22 units.
    // Counted per second, the flyer would have covered only 0.52.
    frames(10, 0.05f);
    // Per frame, whatever the frame time.
    EXPECT_NEAR(flyer->transform().position().z, 11.f, 1e-3f);
    EXPECT_NEAR(shot->transform().position().z, 22.f, 0.05f);
}

TEST_F(RangeScriptsTest, ZonesReactToThePlayerOnly) {
    GameObject* zone = box("SuccessZone", "Untagged", {0, 0, 5}, true);
    zone->addComponent<range::successout>();
    GameObject* attack = box("AttackZone", "Untagged", {0, 0, -5}, true);
    GameObject* fireset = e.createObject("Fireset");
    // Starts inactive, so finding it active later can only be the attack zone's doing.
    fireset->setActive(false);
    attack->addComponent<range::triggerattack>()->fireset = fireset;
    GameObject* glass = box("GlassZone", "Untagged", {5, 0, 0}, true);
    // Kept from playing by itself, so that the sounds counted below come from the script.
    glass->addComponent<AudioSource>()->playOnAwake = false;
    glass->addComponent<range::bullethitsound>()->glasssound = rangetest::clip("Glass");

    auto mover = [&](const char* name, const char* tag) {
        // All movers wait at z = 50, outside the three zones, until the test places them.
        GameObject* go = box(name, tag, {0, 0, 50});
        go->addComponent<Rigidbody>()->isKinematic = true;
        return go;
    };
    GameObject* stranger = mover("Stranger", "Untagged");
    GameObject* player = mover("Player", "Player");
    GameObject* shard = mover("Shard", "Bullethit");
    frames(1);

    stranger->transform().setPosition({0, 0, 5});
    frames(2);
    // The stranger's name is logged, but the count stays at 3: the zone notices everyone and
    // counts only the player.
    EXPECT_EQ(tracker->Enemies, 3);
    EXPECT_TRUE(logged("Stranger"));

    player->transform().setPosition({0, 0, 5});
    frames(2);
    // The player has been inside for two frames, yet only one target was taken off.
    EXPECT_EQ(tracker->Enemies, 2) << "reaching the zone counts as one target";
    EXPECT_EQ(countLogged("Player"), 2);

    player->transform().setPosition({0, 0, -5});
    frames(2);
    EXPECT_TRUE(fireset->activeSelf());
    // Moving the player away again shows that the fire set depends on presence and is not switched
    // on for good.
    player->transform().setPosition({0, 0, 50});
    frames(2);
    EXPECT_FALSE(fireset->activeSelf());

    stranger->transform().setPosition({5, 0, 0});
    frames(2);
    EXPECT_TRUE(logged("sound glass"));
    // The log line appears for an untagged object too, so only the number of sounds shows whether
    // the glass was really heard.
    EXPECT_EQ(soundsOf("Glass"), 0);
    // The same place as the stranger's, so the tag is the only thing that can make the difference.
    shard->transform().setPosition({5, 0, 0});
    frames(2);
    EXPECT_TRUE(logged("aaaa"));
    EXPECT_EQ(soundsOf("Glass"), 1);
}

} // namespace
