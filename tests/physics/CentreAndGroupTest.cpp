#include "PhysicsFixture.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>

namespace physics_test {
namespace {

class CentreAndGroupTest : public PhysicsFixture {
protected:
    // A box collider on an object with a body, the box `centre` away from the object's pivot.
    Rigidbody* offCentre(const std::string& name, glm::vec3 at, glm::vec3 centre, glm::vec3 size, bool gravity) {
        GameObject* go = object(name, at);
        auto* b = go->addComponent<BoxCollider>();
        b->center = centre;
        b->size = size;
        return body(go, false, gravity);
    }
};

TEST_F(CentreAndGroupTest, OffCentreBoxIsTheBodysCentreOfMass) {
    // Pushed away from the pivot through the box, not straight up.
    Rigidbody* pushed = offCentre("pushed", {0, 0, 0}, {1, 0, 0}, glm::vec3(0.2f), false);
    pushed->addExplosionForce(10.f, {0, 0, 0}, 0.f, 0.f, ForceMode::VelocityChange);
    EXPECT_NEAR(pushed->velocity().x, 10.f, 1e-3f);
    EXPECT_NEAR(pushed->velocity().y, 0.f, 1e-4f);
    // The body still reports and writes its object's pose.
    EXPECT_NEAR(glm::length(pushed->position()), 0.f, 1e-5f);
    steps(1);
    EXPECT_NEAR(pushed->transform().position().x, 0.2f, 1e-3f);
    EXPECT_NEAR(pushed->position().x, 0.2f, 1e-3f);

    // Spun half a turn, it turns about the box: the pivot swings round it.
    Rigidbody* spun = offCentre("spun", {0, 0, 50}, {1, 0, 0}, glm::vec3(0.2f), false);
    spun->angularDrag = 0.f;
    spun->setAngularVelocity({0, glm::pi<float>(), 0});
    steps(50);
    const Transform& t = spun->transform();
    EXPECT_NEAR(glm::distance(t.transformPoint({1, 0, 0}), glm::vec3(1, 0, 50)), 0.f, 1e-3f);
    EXPECT_NEAR(glm::distance(t.position(), glm::vec3(2, 0, 50)), 0.f, 0.02f);

    // Falling onto the ground, the box (one unit below the pivot) is what rests on it.
    box("ground", {0, 0, 100}, {10, 1, 10});
    Rigidbody* lands = offCentre("lands", {0, 3, 100}, {0, -1, 0}, glm::vec3(1.f), true);
    steps(150);
    EXPECT_NEAR(lands->transform().position().y, 2.f, 0.05f);
    EXPECT_NEAR(std::abs(glm::dot(lands->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.f, 1e-3f);
}

TEST_F(CentreAndGroupTest, BodiesOfOneIgnoreGroupPassThroughEachOtherButMeetTheRest) {
    box("ground", {0, 0, 0}, {20, 1, 20});
    const unsigned group = world().newIgnoreGroup();
    EXPECT_NE(world().newIgnoreGroup(), group);
    // Two overlapping pairs of boxes: one pair in the group, one not.
    auto make = [&](const std::string& name, glm::vec3 at, unsigned ignoreGroup) {
        BoxCollider* c = box(name, at);
        Rigidbody* rb = body(&c->gameObject());
        rb->ignoreGroup = ignoreGroup;
        listen(&c->gameObject());
        return rb;
    };
    Rigidbody* a = make("a", {0, 2, 0}, group);
    Rigidbody* b = make("b", {0, 2.5f, 0}, group);
    Rigidbody* c = make("c", {5, 2, 0}, 0);
    Rigidbody* d = make("d", {5, 2.5f, 0}, 0);
    steps(100);
    auto heard = takeContacts();
    auto has = [&](const std::string& line) { return std::find(heard.begin(), heard.end(), line) != heard.end(); };
    EXPECT_TRUE(has("a Hit ground"));
    EXPECT_TRUE(has("b Hit ground"));
    EXPECT_FALSE(has("a Hit b"));
    EXPECT_TRUE(has("c Hit d"));
    // Both of the group rest on the ground, one inside the other; the others are pushed apart.
    EXPECT_NEAR(a->transform().position().y, 1.f, 0.05f);
    EXPECT_NEAR(b->transform().position().y, 1.f, 0.05f);
    EXPECT_GT(glm::distance(c->transform().position(), d->transform().position()), 0.9f);

    // Leaving the group at run time, b meets a again.
    b->ignoreGroup = 0;
    steps(20);
    heard = takeContacts();
    EXPECT_TRUE(has("a Hit b") || has("b Hit a"));
    EXPECT_GT(glm::distance(a->transform().position(), b->transform().position()), 0.9f);
}

} // namespace
} // namespace physics_test
