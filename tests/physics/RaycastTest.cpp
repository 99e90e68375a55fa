/*
 * Checks ray and sphere queries against three unit boxes on the +z axis: nearest hit, order and
 * limit, filters, degenerate input, rays from inside, and colliders that move, appear or go.
 * Centres at z = 5, 10 and 15 put the faces towards the origin at 4.5, 9.5 and 14.5, and the
 * expected distances rest on that. Many queries follow a change with no frame between, while moved
 * transforms and destroyed objects get a steps(1) first.
 */
#include "PhysicsFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace physics_test {
namespace {

class RaycastTest : public PhysicsFixture {
protected:
    // Three unit boxes on the +z axis, made far one first so that creation order is not distance order.
    void SetUp() override {
        far = box("far", {0, 0, 15});
        near = box("near", {0, 0, 5});
        mid = box("mid", {0, 0, 10});
    }
    // Keeps the order raycastAll returns, so comparing the names checks the sorting as well as the
    // filtering.
    std::vector<std::string> namesAlong(const Ray& ray, float distance, int mask, bool triggers) {
        std::vector<std::string> out;
        for (auto& h : world().raycastAll(ray, distance, mask, triggers)) out.push_back(h.gameObject().name);
        return out;
    }
    BoxCollider *far = nullptr, *near = nullptr, *mid = nullptr;
    Ray forward{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(RaycastTest, FirstHitIsNearestWithPointNormalAndDistance) {
    auto hit = world().raycast(forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    // The box centred at z = 5 spans 4.5 to 5.5. The ray starts at 0, so it travels 4.5 to the
    // first face, whose normal points back along -z.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);

    // The same line from the far side meets the far box first, its normal facing the origin.
    auto back = world().raycast(Ray{{0, 0, 30}, {0, 0, -1}});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->collider, far);
    EXPECT_NEAR(back->normal.z, 1.f, 1e-3f);
}

TEST_F(RaycastTest, AllHitsComeSortedByDistanceAndStopAtTheLimit) {
    EXPECT_EQ(namesAlong(forward, 100.f, kAllLayers, false), (std::vector<std::string>{"near", "mid", "far"}));
    // A reach of 12 takes in the faces at 4.5 and 9.5 but not the one at 14.5; a reach of 4 ends
    // before the first.
    EXPECT_EQ(namesAlong(forward, 12.f, kAllLayers, false), (std::vector<std::string>{"near", "mid"}));
    EXPECT_TRUE(namesAlong(forward, 4.f, kAllLayers, false).empty());
}

TEST_F(RaycastTest, DisabledInactiveMaskedAndTriggerCollidersAreFilteredOut) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> seen;
        // A layer number is a bit position in the mask, so ~(1 << 5) sees every layer but 5. Cases
        // that give no mask or trigger flag see all layers and skip triggers.
        int mask = kAllLayers;
        bool triggers = false;
    };
    std::vector<Case> cases = {
        {"collider disabled", [&] { near->enabled = false; }, {"mid", "far"}},
        {"object inactive", [&] { mid->gameObject().setActive(false); }, {"near", "far"}},
        {"trigger, not asked for", [&] { mid->isTrigger = true; }, {"near", "far"}},
        {"trigger, asked for", [&] { mid->isTrigger = true; }, {"near", "mid", "far"}, kAllLayers, true},
        {"layer left out of the mask", [&] { far->gameObject().layer = 5; }, {"near", "mid"}, ~(1 << 5)},
        {"ignore-raycast layer under the default mask", [&] { near->gameObject().layer = kIgnoreRaycastLayer; },
         {"mid", "far"}, kDefaultRaycastLayers},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No frame runs between the change and the queries, so each filter has to take effect at
        // once.
        c.change();
        EXPECT_EQ(namesAlong(forward, 100.f, c.mask, c.triggers), c.seen);
        auto first = world().raycast(forward, 100.f, c.mask, c.triggers);
        ASSERT_TRUE(first);
        // seen is listed nearest first, so its front is also the single-hit answer. A new case
        // must therefore leave at least one box visible.
        EXPECT_EQ(first->gameObject().name, c.seen.front());
        // Back to three plain boxes for the next case.
        for (auto* b : {near, mid, far}) {
            b->enabled = true, b->isTrigger = false;
            b->gameObject().setActive(true);
            b->gameObject().layer = 0;
        }
        steps(1);
    }
}

TEST_F(RaycastTest, DegenerateRaysHitNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Ray ray;
        float distance;
    };
    // The first four cases spoil the ray and the last three the distance; in each, the other part
    // is valid, so one bad value alone must give no hit.
    std::vector<Case> cases = {
        {"zero direction", {{0, 0, 0}, {0, 0, 0}}, 100.f},
        {"NaN direction", {{0, 0, 0}, {0, nan, 1}}, 100.f},
        {"NaN origin", {{nan, 0, 0}, {0, 0, 1}}, 100.f},
        {"endless origin", {{0, 0, -inf}, {0, 0, 1}}, 100.f},
        {"distance 0", {{0, 0, 0}, {0, 0, 1}}, 0.f},
        {"negative distance", {{0, 0, 0}, {0, 0, 1}}, -5.f},
        {"NaN distance", {{0, 0, 0}, {0, 0, 1}}, nan},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All layers and triggers are asked for, so no filter can be the reason for an empty
        // result.
        EXPECT_FALSE(world().raycast(c.ray, c.distance, kAllLayers, true));
        EXPECT_TRUE(world().raycastAll(c.ray, c.distance, kAllLayers, true).empty());
    }
    // An endless ray with an unnormalised direction still measures in world units.
    auto hit = world().raycast(Ray{{0, 0, 0}, {0, 0, 7}}, inf);
    ASSERT_TRUE(hit);
    // Counted in lengths of the given direction, the same hit would be at 4.5 / 7, about 0.64.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(RaycastTest, RayFromInsideAColliderDoesNotHitIt) {
    // A muzzle inside its own shooter's collider must not hit the shooter.
    BoxCollider* shooter = box("shooter", {0, 0, 0}, {2, 2, 2});
    auto hit = world().raycast(forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    // The shooter spans z = -1 to 1 around the ray's start. Its far face at z = 1 must not be
    // reported either, which the nearest hit alone already suggests and the full list confirms.
    for (auto& h : world().raycastAll(forward)) EXPECT_NE(h.collider, shooter);
}

TEST_F(RaycastTest, OverlapSphereFindsLiveCollidersItTouches) {
    auto names = [&](glm::vec3 c, float r, bool triggers) {
        std::vector<std::string> out;
        for (Collider* col : world().overlapSphere(c, r, kAllLayers, triggers)) out.push_back(col->gameObject().name);
        // Sorted by name because the test asks nothing of the order in which overlaps are
        // returned.
        std::sort(out.begin(), out.end());
        return out;
    };
    // Radius 2.1 around z = 7.5 covers 5.4 to 9.6, which reaches 0.1 into near (ending at 5.5) and
    // mid (starting at 9.5). Radius 1.5 covers 6 to 9 and falls in the gap between them.
    EXPECT_EQ(names({0, 0, 7.5f}, 2.1f, false), (std::vector<std::string>{"mid", "near"}));
    mid->isTrigger = true;
    EXPECT_EQ(names({0, 0, 7.5f}, 2.1f, false), (std::vector<std::string>{"near"}));
    EXPECT_EQ(names({0, 0, 7.5f}, 2.1f, true), (std::vector<std::string>{"mid", "near"}));
    EXPECT_TRUE(names({0, 0, 7.5f}, 1.5f, true).empty());
    EXPECT_TRUE(names({0, 0, 7.5f}, -1.f, true).empty());
}

TEST_F(RaycastTest, CollidersFollowCodeMovesAndComeAndGoAtRunTime) {
    // At x = 3 the box spans 2.5 to 3.5, clear of the ray along x = 0, so mid becomes the first
    // hit.
    near->transform().localPosition = {3, 0, 5};
    steps(1);
    EXPECT_EQ(world().raycast(forward)->collider, mid);

    // A copy made at run time is hit at once; a removed one is gone after its frame.
    GameObject* copy = e.instantiate(mid->gameObject(), {0, 0, 2}, glm::quat(1, 0, 0, 0));
    copy->name = "copy";
    EXPECT_EQ(world().raycast(forward)->gameObject().name, "copy");
    e.destroy(copy);
    steps(1);
    EXPECT_EQ(world().raycast(forward)->collider, mid);

    // A collider added in code to a live object joins the world too.
    object("late", {0, 0, 1})->addComponent<CapsuleCollider>();
    // The capsule at z = 1 stands before mid, and it must be found with no frame run since it was
    // added.
    EXPECT_EQ(world().raycast(forward)->gameObject().name, "late");
}

} // namespace
} // namespace physics_test
