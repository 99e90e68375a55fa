#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, KinematicColliderMovedByCodeEntersAndLeavesATriggerOnce) {
    BoxCollider* marker = box("marker", {0, 0, 0}, {2, 2, 2});
    marker->isTrigger = true;
    listen(&marker->gameObject());
    GameObject* walker = object("walker", {-5, 0, 0});
    walker->addComponent<CapsuleCollider>();
    body(walker, /*kinematic=*/true);
    // A disabled behaviour hears it too.
    listen(walker)->setEnabled(false);

    steps(2);
    EXPECT_TRUE(takeContacts().empty());

    walker->transform().localPosition = {-0.5f, 0, 0};
    steps(1);
    EXPECT_EQ(takeContacts(), (Lines{"marker Enter walker", "walker Enter marker"}));

    // Moving about inside is no new contact.
    walker->transform().localPosition = {0.3f, 0, 0};
    steps(3);
    EXPECT_TRUE(takeContacts().empty());

    walker->transform().localPosition = {5, 0, 0};
    steps(1);
    EXPECT_EQ(takeContacts(), (Lines{"marker Exit walker", "walker Exit marker"}));
    steps(2);
    EXPECT_TRUE(takeContacts().empty());
}

TEST_F(ContactTest, InactiveObjectsHearNothingAndStaticPairsNeverMeet) {
    BoxCollider* zone = box("zone", {0, 0, 0}, {4, 4, 4});
    zone->isTrigger = true;
    listen(&zone->gameObject());
    // A static solid inside a static trigger: neither moves, so no contact.
    listen(&box("rock", {0, 0, 0})->gameObject());
    GameObject* mover = object("mover", {10, 0, 0});
    mover->addComponent<BoxCollider>();
    body(mover, true);
    listen(mover);
    steps(1);
    EXPECT_TRUE(takeContacts().empty());

    // The mover enters while the zone's object is inactive: only the mover is told, and only once the zone's
    // collider is back (an inactive object's colliders are out of the world).
    zone->gameObject().setActive(false);
    mover->transform().localPosition = {0, 0, 0};
    steps(1);
    EXPECT_TRUE(takeContacts().empty());
    zone->gameObject().setActive(true);
    steps(1);
    EXPECT_EQ(takeContacts(), (Lines{"zone Enter mover", "mover Enter zone"}));
}

TEST_F(ContactTest, FallingBodyReportsCollisionEnterToBothAfterTheStepAndRestsOnTheFloor) {
    BoxCollider* floor = box("floor", {0, -0.5f, 0}, {20, 1, 20});
    listen(&floor->gameObject());
    GameObject* crate = object("crate", {0, 2, 0});
    crate->addComponent<BoxCollider>();
    Rigidbody* rb = body(crate);
    listen(crate);

    // The body writes its transform after each step.
    steps(5);
    EXPECT_LT(crate->transform().position().y, 2.f);
    EXPECT_LT(rb->velocity().y, 0.f);

    Lines seen;
    for (int i = 0; i < 100 && seen.empty(); ++i) {
        steps(1);
        seen = takeContacts();
    }
    // Both hear it, in the order their colliders joined the world.
    EXPECT_EQ(seen, (Lines{"floor Hit crate", "crate Hit floor"}));
    steps(100);
    EXPECT_TRUE(takeContacts().empty());
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, KinematicBodyMovedByCodePushesADynamicOne) {
    GameObject* paddle = object("paddle", {-2, 0, 0});
    paddle->addComponent<BoxCollider>()->size = {1, 1, 1};
    body(paddle, true);
    GameObject* ball = object("ball", {0, 0, 0});
    ball->addComponent<BoxCollider>()->size = glm::vec3(0.5f);
    Rigidbody* rb = body(ball, false, false);
    steps(1);
    for (int i = 0; i < 20; ++i) {
        paddle->transform().localPosition.x += 0.1f;
        steps(1);
    }
    EXPECT_GT(rb->velocity().x, 0.5f);
    EXPECT_GT(ball->transform().position().x, 0.3f);
}

TEST_F(ContactTest, ContactCallbacksMayDestroyAndCreateObjects) {
    struct Breaker : Behaviour {
        void onTriggerEnter(Collider& other) override {
            engine().destroy(&other.gameObject());
            auto* go = engine().createObject("spawned");
            go->addComponent<BoxCollider>()->isTrigger = true;
        }
    };
    BoxCollider* zone = box("zone", {0, 0, 0}, {2, 2, 2});
    zone->isTrigger = true;
    zone->gameObject().addComponent<Breaker>();
    for (int i = 0; i < 3; ++i) {
        GameObject* b = object("ball" + std::to_string(i), {0.2f * i, 0, 0});
        b->addComponent<BoxCollider>()->size = glm::vec3(0.3f);
        body(b, true);
    }
    steps(3);
    EXPECT_EQ(e.find("ball0"), nullptr);
    EXPECT_EQ(e.find("ball2"), nullptr);
    EXPECT_NE(e.find("spawned"), nullptr);
}

} // namespace
} // namespace physics_test
