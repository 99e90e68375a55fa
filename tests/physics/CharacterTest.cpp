#include "PhysicsFixture.h"

#include "engine/core/Assets.h"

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

    // Another character stops it where that one has just moved to, within the same frame.
    CharacterController* other = character({0, 1.05f, 14});
    steps(1);
    other->move({0, 0, -4});
    cc->transform().localPosition = {-1, 1.05f, 10};
    steps(1);
    other->move({1, 0, 0});
    EXPECT_TRUE(cc->move({3, 0, 0}) & CollisionSides);
    EXPECT_NEAR(cc->transform().position().x, 0.f, 0.05f);
}

// A character on triangle ground skips parts of its sweeps while it stands well inside one triangle. The same
// walk on a ground of two large triangles and on a box with the same top must come out the same: grounded on the
// same frames, and within a couple of millimetres of each other on every frame.
class TriangleGroundTest : public CharacterTest {
protected:
    struct Walk {
        const char* what;
        float slope;            // degrees the ground rises towards +x
        float groundEnd;        // where the ground ends towards +x
        bool wall;              // a wall across the way at x = 3
        glm::vec3 step;         // each frame's motion, gravity included (never reset, as the soldiers do)
        float apart = 2e-3f;    // how far the two may differ
    };

    // The ground of one walk, centred at `at` along x: two triangles, or a box.
    void ground(glm::vec3 at, const Walk& w, bool triangles) {
        const float from = -20.f, to = w.groundEnd, half = 20.f;
        GameObject* g = object(triangles ? "mesh ground" : "box ground", at);
        g->transform().localRotation = fromEuler({0, 0, w.slope});
        if (triangles) {
            auto mesh = std::make_shared<Mesh>();
            mesh->vertices = {{from, 0, -half}, {to, 0, -half}, {to, 0, half}, {from, 0, half}};
            mesh->submeshes = {{0, 2, 1, 0, 3, 2}};
            g->addComponent<MeshCollider>()->mesh = mesh;
        } else {
            GameObject* slab = object("slab");
            slab->transform().setParent(&g->transform(), false);
            slab->transform().localPosition = {(from + to) * 0.5f, -0.5f, 0};
            slab->addComponent<BoxCollider>()->size = {to - from, 1, 2 * half};
        }
        if (w.wall) box("wall", at + glm::vec3(3.f + 0.5f, 1, 0), {1, 6, 40});
    }
};

TEST_F(TriangleGroundTest, WalksAsOnABoxOfTheSameShape) {
    const std::vector<Walk> walks = {
        {"flat, on and on", 0.f, 20.f, false, {0.03f, -0.1f, 0.01f}},
        {"into a wall", 0.f, 20.f, true, {0.04f, -0.1f, 0.005f}},
        // A box's edge is rounded by its margin, a triangle's is sharp: they part a little going over it.
        {"off a ledge", 0.f, 2.f, false, {0.04f, -0.1f, 0.f}, 0.03f},
        {"up a 20 degree slope", 20.f, 20.f, false, {0.03f, -0.1f, 0.f}},
        {"down a 20 degree slope", -20.f, 20.f, false, {0.03f, -0.1f, 0.f}},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        const glm::vec3 meshAt{0, 0, 0}, boxAt{200, 0, 0};
        ground(meshAt, w, true);
        ground(boxAt, w, false);
        CharacterController* a = character(meshAt + glm::vec3(-1, 2.05f, 0));
        CharacterController* b = character(boxAt + glm::vec3(-1, 2.05f, 0));
        steps(1);
        int grounded = 0;
        for (int frame = 0; frame < 150; ++frame) {
            a->move(w.step);
            b->move(w.step);
            ASSERT_EQ(a->isGrounded(), b->isGrounded()) << "frame " << frame;
            ASSERT_EQ(a->collisionFlags(), b->collisionFlags()) << "frame " << frame;
            glm::vec3 apart = (a->transform().position() - meshAt) - (b->transform().position() - boxAt);
            ASSERT_LT(glm::length(apart), w.apart) << "frame " << frame;
            grounded += a->isGrounded();
        }
        glm::vec3 end = a->transform().position() - meshAt;
        if (w.wall) {
            EXPECT_NEAR(end.x, 3.f - 0.5f, 0.05f);
        } else if (w.groundEnd < 5.f) {
            EXPECT_LT(end.y, -5.f);  // fell off the ledge
        } else {
            EXPECT_GT(grounded, 130);
        }
        if (w.slope > 0.f) {
            EXPECT_GT(end.y, 1.5f);  // climbed from about 0.7
        }
        e.enterScene(std::make_unique<Scene>());
    }
}

} // namespace
} // namespace physics_test
