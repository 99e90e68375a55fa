/*
 * Breaks bottles in a small built scene and checks what each break costs and leaves behind: hit
 * points, the objective count, sounds, pieces and running routines. SetUp builds the shared
 * objects, bottle() and burst() add what a test needs, and damage comes either from a fired bullet
 * or straight through ApplyDamage. Each test lets a frame pass between building a bottle and
 * damaging it. Some effects show as soon as ApplyDamage returns, while later pieces and the
 * bottle's removal need more frames, so the frame counts are part of what is tested.
 */
#include "WalkerFixture.h"

#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "kits/bullettime/Bullet.h"
#include "kits/bullettime/BulletTarget.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/ObjectiveHandler.h"
#include "range/BreakableObject.h"
#include "range/bullethitsound.h"

namespace {

using namespace engine;
using range::BreakableObject;

// The range around the bottles: walker, sound board, shared glass sound, and a tracker whose only objective
// is to kill `targets` bottles.
class BottleTest : public rangetest::WalkerTest {
protected:
    // Static state outlives a test, so it is reset before anything in the scene is built.
    void SetUp() override {
        levelplay::GlobalScripts::reset();
        makeWalker();
        GameObject* glass = e.createObject("GlassSound");
        // Silent at start, so that the number of "Glass" sounds counts breaks alone.
        glass->addComponent<AudioSource>()->playOnAwake = false;
        glass->addComponent<range::bullethitsound>()->glasssound = rangetest::clip("Glass");
        GameObject* trackerObject = e.createObject("Objectives");
        tracker = trackerObject->addComponent<levelplay::ObjectiveHandler>();
        levelplay::Objective kill;
        kill.type = levelplay::ObjectiveTypes::Kill;
        kill.AsociatedObjects.resize(targets);
        tracker->AllObjectives = {levelplay::Level{{kill}}};
        // Each break takes one off this count, so the tests expect targets minus the number of
        // breaks.
        tracker->Enemies = targets;
        pieces = e.createObject("Pieces");
        // The template is inactive but stays in the scene, where named() still finds it.
        pieces->initActive(false);
    }

    // A bottle at (0, 1, z) with its renderer, box collider, bullet target and own audio source.
    BreakableObject* bottle(float hitPoints, float z = 10.f, const std::string& name = "Bottle") {
        GameObject* go = e.createObject(name);
        go->tag = "BreakableGlass";
        go->transform().setPosition({0.f, 1.f, z});
        go->addComponent<MeshRenderer>()->mesh = e.assets().find<Mesh>("Cube");
        go->addComponent<BoxCollider>()->size = {0.3f, 0.6f, 0.3f};
        go->addComponent<bullettime::BulletTarget>();
        auto* source = go->addComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = rangetest::clip("Bottle");
        auto* b = go->addComponent<BreakableObject>();
        b->hitPoints = hitPoints;
        // Every bottle starts with the same template, so copiesOfPieces() adds up the copies of
        // all bottles that keep this list.
        b->Replacements = {pieces};
        return b;
    }
    ParticleSystem* burst(float lifetime) {
        GameObject* go = e.createObject("Burst");
        auto* ps = go->addComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->loop = false;
        // The half particle makes the rounding rule visible: half to even gives 12, where half up
        // would give 13.
        ps->emissionRate = 12.5f;
        ps->lifetime = lifetime;
        // It woke playing (the flag came too late for this object); only the break's burst should count.
        ps->clear();
        return ps;
    }
    // A bullet fired from the player's spot along +z.
    void shoot() {
        GameObject* go = e.createObject("Bullet");
        go->transform().setPosition({0.f, 1.f, 0.f});
        go->addComponent<bullettime::Bullet>();
    }
    // One is taken off for the template itself, so the result is 0 before the first break.
    int copiesOfPieces() { return static_cast<int>(named("Pieces").size()) - 1; }

    int targets = 3;
    levelplay::ObjectiveHandler* tracker = nullptr;
    GameObject* pieces = nullptr;
};

// A first hit breaks the bottle however many points it has left: 100 falls to 90 and it breaks,
// then the second call takes it to 80 without another break.
TEST_F(BottleTest, OneShotBreaksABottleOfHundredPointsOnce) {
    BreakableObject* b = bottle(100.f);
    // The bottle is destroyed during the test and b then dangles, so ref has to be tested before b
    // is read.
    Ref<GameObject> ref(&b->gameObject());
    frames(1);
    shoot();
    // Stops on the frame of the break, while the bottle can still be inspected; five frames is the
    // limit if no hit comes.
    for (int i = 0; i < 5 && ref && !b->broken; ++i) frames(1);
    // Broken in this frame, removed at the end of the next.
    ASSERT_TRUE(ref);
    EXPECT_TRUE(b->broken);
    // The target component's direct call and the bullet's message both arrived; the second only cost points.
    EXPECT_FLOAT_EQ(b->hitPoints, 80.f);
    // The bottle goes during these frames, so from here on only ref, the tracker, the walker and
    // the scene's counts are read, not b.
    frames(2);
    EXPECT_EQ(tracker->Enemies, targets - 1);
    EXPECT_EQ(soundsOf("Glass"), 1);
    EXPECT_EQ(soundsOf("Cheer"), 1);
    EXPECT_EQ(soundsOf("Applause"), 1);
    EXPECT_EQ(soundsOf("Bottle"), 1);
    EXPECT_EQ(walker->moveState(), range::WalkerState::Applauding);
    EXPECT_FALSE(ref) << "the broken bottle is replaced by its pieces";
    // One copy was placed on the break frame and a second on the next, before the bottle went.
    EXPECT_EQ(copiesOfPieces(), 2);
}

// A hit breaks the bottle if it is unbroken or if the hit leaves no points. With 10 points, damage
// of 0 breaks it as the first hit, and the following 10 brings it to 0 and breaks it again.
TEST_F(BottleTest, DamageThatEmptiesTheHitPointsBreaksAgain) {
    struct Case {
        const char* name;
        float hitPoints, first, second;
        int breaks;
        float left;
    };
    for (const Case& c : {Case{"100 points, 10 + 10", 100.f, 10.f, 10.f, 1, 80.f},
                          Case{"10 points, 0 then 10", 10.f, 0.f, 10.f, 2, 0.f},
                          Case{"10 points, 10 then 10", 10.f, 10.f, 10.f, 2, -10.f}}) {
        SCOPED_TRACE(c.name);
        tracker->Enemies = targets;
        // Sounds pile up over the cases, so each case compares with the counts taken before its
        // own hits.
        const int cheers = soundsOf("Cheer"), applause = soundsOf("Applause"), routines = e.scheduler().liveRoutineCount();
        BreakableObject* b = bottle(c.hitPoints);
        b->Replaced = false;
        frames(1);
        // No frame runs between the hits and the checks, so all that is counted below happens
        // inside the two calls.
        b->ApplyDamage(c.first);
        b->ApplyDamage(c.second);
        EXPECT_FLOAT_EQ(b->hitPoints, c.left);
        EXPECT_EQ(tracker->Enemies, targets - c.breaks);
        EXPECT_EQ(soundsOf("Cheer") - cheers, c.breaks);
        EXPECT_EQ(soundsOf("Applause") - applause, c.breaks);
        EXPECT_EQ(e.scheduler().liveRoutineCount() - routines, 0) << "without a burst to wait for, each routine ends at once";
        // The frame after this lets the removal take effect before the next case puts a bottle in
        // the same place.
        e.destroy(&b->gameObject());
        frames(1);
    }
}

TEST_F(BottleTest, ABrokenBottleLetsTheNextBulletThrough) {
    BreakableObject* front = bottle(100.f, 10.f, "Front");
    BreakableObject* back = bottle(100.f, 20.f, "Back");
    // Both bottles stay in the scene after breaking, so it is the disabled collider, not a
    // removal, that lets the second bullet reach the back one.
    front->Replaced = false;
    back->Replaced = false;
    frames(1);
    shoot();
    frames(5);
    ASSERT_TRUE(front->broken);
    EXPECT_FALSE(front->gameObject().getComponent<BoxCollider>()->enabled);
    EXPECT_FALSE(front->gameObject().getComponent<MeshRenderer>()->enabled);
    // The first bullet stops at the front bottle, although the back one stands on the same line.
    EXPECT_FALSE(back->broken);
    shoot();
    frames(5);
    EXPECT_TRUE(back->broken);
    EXPECT_EQ(tracker->Enemies, targets - 2);
}

TEST_F(BottleTest, ReplacedBottlePlacesItsPiecesTwiceOneFrameApartThenGoes) {
    BreakableObject* b = bottle(100.f);
    // A lifetime of one second keeps the burst alive past the bottle's removal, which is what the
    // last check depends on.
    ParticleSystem* ps = burst(1.f);
    b->breakParticles = ps;
    GameObject* extra1 = e.createObject("Extra1");
    GameObject* extra2 = e.createObject("Extra2");
    b->Replacements = {pieces, extra1, extra2};
    Ref<GameObject> ref(&b->gameObject());
    frames(1);

    b->ApplyDamage(10.f);
    EXPECT_EQ(ps->particleCount(), 12) << "12.5 particles round to the even 12";
    EXPECT_TRUE(logged("ApplyDamage Function is called"));
    EXPECT_EQ(copiesOfPieces(), 1);
    // Index 0 is the template, made in SetUp; index 1 is the first copy, placed where the bottle
    // stands.
    EXPECT_EQ(named("Pieces")[1]->transform().position(), glm::vec3(0, 1, 10));
    frames(1);
    EXPECT_EQ(copiesOfPieces(), 2);
    EXPECT_FALSE(ref);
    // More frames add no copies, because the placing ends with the bottle.
    frames(5);
    EXPECT_EQ(copiesOfPieces(), 2);
    EXPECT_EQ(named("Extra").size(), 2u) << "the burst was still alive, so the extras stay";
}

// Without a replacement the bottle is not removed, so only the end of the burst stops the placing
// of pieces.
TEST_F(BottleTest, KeptBottleWithABurstPlacesPiecesEveryFrameUntilTheBurstDies) {
    BreakableObject* b = bottle(100.f);
    b->Replaced = false;
    b->breakParticles = burst(0.1f);
    GameObject* extra1 = e.createObject("Extra1");
    GameObject* extra2 = e.createObject("Extra2");
    b->Replacements = {pieces, extra1, extra2};
    frames(1);
    b->ApplyDamage(10.f);
    frames(10);
    // Copies on the break frame and each frame the burst lived; then the entries went and the routine ended.
    EXPECT_GE(copiesOfPieces(), 5);
    // A range is enough here, since the total depends on the frame in which the 0.1-second burst
    // is found dead.
    EXPECT_LE(copiesOfPieces(), 7);
    EXPECT_TRUE(named("Extra").empty());
    // Taken after the burst has died, so any growth over the next ten frames would mean the
    // routine still runs.
    int copies = copiesOfPieces();
    frames(10);
    EXPECT_EQ(copiesOfPieces(), copies);
    EXPECT_TRUE(b->gameObject().activeSelf()) << "the hidden bottle stays";
}

TEST_F(BottleTest, ShortReplacementListAndNoBurstAreBounded) {
    // A burst with a single replacement entry: only that entry is removed.
    BreakableObject* withBurst = bottle(100.f, 10.f, "WithBurst");
    withBurst->Replaced = false;
    withBurst->breakParticles = burst(0.05f);
    GameObject* only = e.createObject("OnlyEntry");
    // The list is shorter than the three entries used in the burst tests above, so the clean-up
    // must stop at its end.
    withBurst->Replacements = {only};
    Ref<GameObject> onlyRef(only);
    // Kept, no burst: one set of pieces, not one per frame for ever.
    BreakableObject* plain = bottle(100.f, 20.f, "Plain");
    plain->Replaced = false;
    frames(1);
    withBurst->ApplyDamage(10.f);
    plain->ApplyDamage(10.f);
    frames(20);
    EXPECT_FALSE(onlyRef);
    // withBurst has a template of its own, so this one copy can only come from plain.
    EXPECT_EQ(copiesOfPieces(), 1);
    EXPECT_EQ(e.scheduler().liveRoutineCount(), 0);
}

// The pitch has to lie between 0.95 and 1 times the time scale. At 0.3 that is 0.285 to 0.3, which
// does not overlap the range at normal speed, so a pitch that ignored the scale would fail.
TEST_F(BottleTest, SlowMotionLowersTheBottlesPitch) {
    for (float scale : {1.f, 0.3f}) {
        SCOPED_TRACE(scale);
        BreakableObject* b = bottle(100.f);
        b->Replaced = false;
        e.time().timeScale = scale;
        frames(1);
        b->ApplyDamage(10.f);
        float pitch = b->gameObject().getComponent<AudioSource>()->pitch();
        EXPECT_GE(pitch, 0.95f * scale);
        EXPECT_LE(pitch, scale);
        e.destroy(&b->gameObject());
        frames(1);
    }
}

TEST_F(BottleTest, WithoutTheTrackerTheBreakStopsWithOneLine) {
    // Removed before the bottle's first frame, so there is no tracker to find at any point in its
    // life.
    e.destroy(&tracker->gameObject());
    BreakableObject* b = bottle(100.f);
    frames(1);
    b->ApplyDamage(10.f);
    EXPECT_TRUE(b->broken);
    EXPECT_TRUE(logged("BreakableObject on 'Bottle': no ObjectiveHandler in the scene"));
    // The bottle is marked broken before the tracker is needed, and the break ends there, ahead of
    // the pieces.
    EXPECT_EQ(copiesOfPieces(), 0);
}

} // namespace
