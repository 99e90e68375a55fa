#include "PhysicsFixture.h"

#include <cmath>

namespace physics_test {
namespace {

class BodyTest : public PhysicsFixture {
protected:
    // A weightless unit box with a body, at a place.
    Rigidbody* floating(const std::string& name, glm::vec3 at) {
        GameObject* go = object(name, at);
        go->addComponent<BoxCollider>()->size = glm::vec3(0.2f);
        return body(go, false, /*gravity=*/false);
    }
};

TEST_F(BodyTest, ExplosionFallsOffLinearlyToNothingAtTheRadius) {
    struct Case {
        float distance, radius, expectedSpeed;
    };
    // Strength 10 as a velocity change, centre at the origin, bodies along +x (far apart: no contacts).
    std::vector<Case> cases = {
        {2.f, 8.f, 7.5f}, {4.f, 8.f, 5.f}, {6.f, 8.f, 2.5f}, {8.f, 8.f, 0.f}, {12.f, 8.f, 0.f},
        {50.f, 0.f, 10.f},  // radius 0: full strength at any distance
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", radius " << c.radius);
        glm::vec3 centre{0.f, 0.f, 100.f * static_cast<float>(i)};
        Rigidbody* rb = floating("b" + std::to_string(i), centre + glm::vec3(c.distance, 0, 0));
        rb->addExplosionForce(10.f, centre, c.radius, 0.f, ForceMode::VelocityChange);
        glm::vec3 v = rb->velocity();
        EXPECT_NEAR(v.x, c.expectedSpeed, 1e-3f);
        EXPECT_NEAR(v.y, 0.f, 1e-4f);
    }
}

TEST_F(BodyTest, ForceOverOneStepAndTorqueInWorldAxes) {
    Rigidbody* rb = floating("pushed", {0, 0, 0});
    rb->mass = 2.f;
    rb->addForce({10, 0, 0});  // 10 N on 2 kg over one 0.02 s step: 0.1 units/s
    // Turned away from the world axes: the torque still spins it about world y.
    rb->transform().localRotation = fromEuler({0, 0, 90});
    rb->addTorque({0, 3, 0}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-3f);
    glm::vec3 w = rb->angularVelocity();
    EXPECT_NEAR(w.y, 3.f, 0.05f);
    EXPECT_NEAR(w.x, 0.f, 1e-3f);
    EXPECT_NEAR(w.z, 0.f, 1e-3f);
}

TEST_F(BodyTest, GravityFlagConstraintsAndKinematicSwitch) {
    Rigidbody* still = floating("still", {0, 5, 0});
    Rigidbody* falls = floating("falls", {10, 5, 0});
    falls->useGravity = true;
    Rigidbody* frozen = floating("frozen", {20, 5, 0});
    frozen->useGravity = true;
    frozen->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    frozen->setVelocity({1, 0, 0});
    steps(25);
    EXPECT_NEAR(still->transform().position().y, 5.f, 1e-4f);
    EXPECT_LT(falls->transform().position().y, 4.f);
    EXPECT_NEAR(frozen->transform().position().y, 5.f, 1e-4f);
    EXPECT_NEAR(frozen->transform().position().x, 20.5f, 0.02f);

    // A kinematic body ignores gravity and forces and stays where code puts it; switched back it falls again.
    falls->isKinematic = true;
    steps(1);
    falls->transform().localPosition = {10, 5, 0};
    falls->addForce({0, 1000, 0});
    steps(10);
    EXPECT_NEAR(falls->transform().position().y, 5.f, 1e-4f);
    falls->isKinematic = false;
    steps(10);
    EXPECT_LT(falls->transform().position().y, 5.f);
}

TEST_F(BodyTest, FreezingStopsTheMotionTheBodyAlreadyHad) {
    // A body rolling and sliding (the dead walker on the ground) is frozen: it stops turning at once, and a
    // position freeze stops the slide along that axis only.
    Rigidbody* rb = floating("rolling", {0, 5, 0});
    rb->setAngularVelocity({0, 4, 2});
    rb->setVelocity({3, 0, 1});
    steps(5);
    ASSERT_GT(glm::length(rb->angularVelocity()), 1.f);
    rb->constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX;
    steps(1);
    const glm::quat held = rb->transform().rotation();
    const glm::vec3 at = rb->transform().position();
    steps(25);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.f, 1e-5f);
    EXPECT_GT(std::abs(glm::dot(rb->transform().rotation(), held)), 1.f - 1e-6f);
    EXPECT_NEAR(rb->transform().position().x, at.x, 1e-4f);
    EXPECT_NEAR(rb->transform().position().z, at.z + 0.5f, 0.02f);
}

TEST_F(BodyTest, BodyMadeOfChildCollidersFallsAsOne) {
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* cart = object("cart", {0, 3, 0});
    Rigidbody* rb = body(cart);
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    GameObject* wheel = object("wheel", {1, 0, 0});
    wheel->transform().setParent(&cart->transform(), false);
    wheel->addComponent<BoxCollider>()->center = {0, -0.5f, 0};  // bottom of the wheel half a unit below the cart
    GameObject* seat = object("seat", {-1, 0, 0});
    seat->transform().setParent(&cart->transform(), false);
    seat->addComponent<BoxCollider>();
    steps(150);
    // The lowest collider (the wheel's, reaching 1 below the pivot) rests on the floor.
    EXPECT_NEAR(cart->transform().position().y, 1.f, 0.05f);
    EXPECT_NEAR(wheel->transform().position().y, 1.f, 0.05f);
    auto hit = world().raycast(Ray{{1, 10, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "wheel");
    EXPECT_EQ(hit->rigidbody(), rb);
    EXPECT_EQ(world().raycast(Ray{{-1, 10, 0}, {0, -1, 0}})->gameObject().name, "seat");
}

TEST_F(BodyTest, CapsuleAxisChangesAtRunTime) {
    GameObject* go = object("walker", {0, 0, 0});
    auto* cap = go->addComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 4.f;  // along y: reaches y = ±2
    Ray acrossHigh{{-5, 1.5f, 0}, {1, 0, 0}};
    Ray acrossFar{{1.5f, -5, 0}, {0, 1, 0}};
    steps(1);
    EXPECT_TRUE(world().raycast(acrossHigh));
    EXPECT_FALSE(world().raycast(acrossFar));
    EXPECT_NEAR(cap->bounds().max.y, 2.f, 1e-4f);

    cap->direction = 0;  // lying along x
    steps(1);
    EXPECT_FALSE(world().raycast(acrossHigh));
    EXPECT_TRUE(world().raycast(acrossFar));
    EXPECT_NEAR(cap->bounds().max.x, 2.f, 1e-4f);
    EXPECT_NEAR(cap->bounds().max.y, 0.5f, 1e-4f);

    // On a body too: the walker's capsule turned onto z while she falls under physics.
    body(go, false, false);
    cap->direction = 2;
    steps(1);
    EXPECT_TRUE(world().raycast(Ray{{0, 0, -5}, {0, 0, 1}}));
    auto hit = world().raycast(Ray{{0, -5, 1.8f}, {0, 1, 0}});
    EXPECT_TRUE(hit);
}

} // namespace
} // namespace physics_test
