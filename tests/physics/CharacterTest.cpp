#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class CharacterTest : public PhysicsFixture {
protected:
    CharacterController* character(glm::vec3 at) {
        auto* cc = object("player", at)->addComponent<CharacterController>();
        cc->radius = 0.5f;
        cc->height = 2.f;
        return cc;
    }
};

TEST_F(CharacterTest, GroundedOnASlopeAndNotInTheAir) {
    // A 20 degree ramp rising towards +x, its top face through the origin.
    GameObject* ramp = object("ramp", {0, -0.5f, 0});
    ramp->addComponent<BoxCollider>()->size = {40, 1, 40};
    ramp->transform().localRotation = fromEuler({0, 0, 20});
    CharacterController* cc = character({0, 3, 0});
    steps(1);

    // Falling through the air: not grounded, the whole move is made.
    EXPECT_EQ(cc->move({0, -0.5f, 0}), CollisionNone);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(cc->transform().position().y, 2.5f, 1e-4f);

    // Falling onto the ramp: stopped on it, grounded.
    for (int i = 0; i < 20; ++i) cc->move({0, -0.5f, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & CollisionBelow);
    float restY = cc->transform().position().y;
    EXPECT_GT(restY, 0.5f);
    EXPECT_LT(restY, 1.6f);

    // Walking uphill with gravity pressing down: it climbs along the surface and stays grounded.
    for (int i = 0; i < 10; ++i) cc->move({0.2f, -0.3f, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_GT(cc->transform().position().x, 1.f);
    EXPECT_GT(cc->transform().position().y, restY);

    // Stepping off into the air.
    cc->transform().localPosition = {0, 30, 0};
    cc->move({0.1f, -0.1f, 0});
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(CharacterTest, WallStopsAndSlidesButTriggersDoNot) {
    box("floor", {0, -0.5f, 0}, {40, 1, 40});
    box("wall", {3, 1, 0}, {1, 4, 40});
    BoxCollider* zone = box("zone", {-3, 1, 0}, {1, 4, 4});
    zone->isTrigger = true;
    listen(&zone->gameObject());
    CharacterController* cc = character({0, 1.05f, 0});
    steps(1);

    // Straight at the wall: stops short of it, touching its side.
    unsigned flags = cc->move({5, 0, 0});
    EXPECT_TRUE(flags & CollisionSides);
    EXPECT_NEAR(cc->transform().position().x, 2.f, 0.05f);
    // At an angle: slides along it.
    cc->move({1, 0, 1});
    EXPECT_NEAR(cc->transform().position().x, 2.f, 0.05f);
    EXPECT_NEAR(cc->transform().position().z, 1.f, 0.05f);

    // Walks through the trigger, which sees it like a kinematic body.
    cc->move({-5, 0, 0});
    EXPECT_LT(cc->transform().position().x, -2.9f);
    steps(1);
    EXPECT_EQ(takeContacts(), (std::vector<std::string>{"zone Enter player"}));
}

} // namespace
} // namespace physics_test
