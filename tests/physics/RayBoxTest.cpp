#include "PhysicsFixture.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <random>

namespace physics_test {
namespace {

// Box colliders are met by an exact test instead of Bullet's general one. The same boxes, rotated and scaled, go
// into a bare Bullet world too; every ray is asked of ours, of Bullet and of a plain march along the ray.
class RayBoxTest : public PhysicsFixture {
protected:
    struct Raw {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher{&config};
        btDbvtBroadphase broadphase;
        btCollisionWorld world{&dispatcher, &broadphase, &config};
        std::vector<std::unique_ptr<btBoxShape>> shapes;
        std::vector<std::unique_ptr<btCollisionObject>> objects;
        ~Raw() {
            for (auto& o : objects) world.removeCollisionObject(o.get());
        }
    };

    void SetUp() override {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> at(-20.f, 20.f), size(0.05f, 4.f), scale(0.5f, 2.f), angle(-180.f, 180.f);
        for (int i = 0; i < 60; ++i) {
            glm::vec3 p{at(rng), at(rng) * 0.25f, at(rng)};
            BoxCollider* b = box("box" + std::to_string(i), p, {size(rng), size(rng), size(rng)});
            Transform& t = b->transform();
            t.localRotation = fromEuler({angle(rng), angle(rng), angle(rng)});
            t.localScale = {scale(rng), scale(rng), scale(rng)};
            boxes.push_back(b);
            // A box as our layer makes it: the half extents scaled, and Bullet's rounding of its edges.
            glm::vec3 he = glm::max(glm::abs(b->size * t.localScale) * 0.5f, glm::vec3(0.0005f));
            auto shape = std::make_unique<btBoxShape>(btVector3(he.x, he.y, he.z));
            shape->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape.get());
            glm::quat q = t.localRotation;
            o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
            o->setUserIndex(i);
            raw.world.addCollisionObject(o.get());
            raw.shapes.push_back(std::move(shape));
            raw.objects.push_back(std::move(o));
        }
        raw.world.updateAabbs();
    }

    // Bullet's nearest box along the ray, or -1.
    int bulletHit(const Ray& r, float reach, float& distance, glm::vec3& normal) {
        glm::vec3 end = r.origin + r.direction * reach;
        btVector3 from(r.origin.x, r.origin.y, r.origin.z), to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        raw.world.rayTest(from, to, cb);
        if (!cb.hasHit()) return -1;
        distance = cb.m_closestHitFraction * reach;
        normal = glm::normalize(glm::vec3(cb.m_hitNormalWorld.x(), cb.m_hitNormalWorld.y(), cb.m_hitNormalWorld.z()));
        return cb.m_collisionObject->getUserIndex();
    }

    // Distance from p to box i's surface as Bullet shapes it (negative inside): the inner box grown by the margin.
    float boxDistance(size_t i, glm::vec3 p) const {
        const Transform& t = boxes[i]->transform();
        glm::vec3 he = glm::max(glm::abs(boxes[i]->size * t.localScale) * 0.5f, glm::vec3(0.0005f));
        float m = std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z}));
        glm::vec3 q = glm::abs(glm::inverse(t.localRotation) * (p - t.localPosition)) - (he - m);
        return glm::length(glm::max(q, 0.f)) + std::min(std::max({q.x, q.y, q.z}), 0.f) - m;
    }
    float sceneDistance(glm::vec3 p, int& nearest) const {
        float best = 1e30f;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (float d = boxDistance(i, p); d < best) best = d, nearest = static_cast<int>(i);
        return best;
    }

    // The first hit found by marching along the ray by the distance to the box, never overshooting: independent of
    // both ray tests. Each box is marched over the stretch where the ray crosses its bounding box. -1 for none.
    int marched(const Ray& r, float reach, float& at, glm::vec3& normal) const {
        int best = -1;
        at = reach;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Transform& tr = boxes[i]->transform();
            glm::vec3 he = glm::abs(boxes[i]->size * tr.localScale) * 0.5f + 1e-3f;
            glm::quat inv = glm::inverse(tr.localRotation);
            glm::vec3 o = inv * (r.origin - tr.localPosition), d = inv * r.direction;
            float lo = 0.f, hi = at;
            for (int k = 0; k < 3 && lo <= hi; ++k) {
                if (std::abs(d[k]) < 1e-9f) {
                    if (std::abs(o[k]) > he[k]) hi = -1.f;
                    continue;
                }
                float a = (-he[k] - o[k]) / d[k], b = (he[k] - o[k]) / d[k];
                lo = std::max(lo, std::min(a, b));
                hi = std::min(hi, std::max(a, b));
            }
            for (float t = lo; t <= hi;) {
                float dist = boxDistance(i, r.origin + r.direction * t);
                if (dist < 1e-5f) {
                    at = t, best = static_cast<int>(i);
                    break;
                }
                t += dist;
            }
        }
        if (best >= 0) {
            glm::vec3 p = r.origin + r.direction * at;
            const float h = 1e-4f;
            size_t n = static_cast<size_t>(best);
            normal = glm::normalize(glm::vec3(boxDistance(n, p + glm::vec3(h, 0, 0)) - boxDistance(n, p - glm::vec3(h, 0, 0)),
                                              boxDistance(n, p + glm::vec3(0, h, 0)) - boxDistance(n, p - glm::vec3(0, h, 0)),
                                              boxDistance(n, p + glm::vec3(0, 0, h)) - boxDistance(n, p - glm::vec3(0, 0, h))));
        }
        return best;
    }

    // Ours must be the geometry's answer on every ray: box, distance, point and normal. Bullet's routine stops
    // short of a surface by up to a centimetre (farther along a glancing ray), leans its normals by some degrees
    // and now and then misses a plain hit or reports one beside a box; ours must be its answer within that on
    // all but a few rays in a hundred.
    struct Tally {
        int rays = 0, differ = 0;  // rays asked, and those on which Bullet's answer is not ours
    };
    Tally compare(const std::vector<Ray>& rays, float reach) {
        Tally t;
        int wrong = 0;
        for (const Ray& r : rays) {
            int ignored;
            if (sceneDistance(r.origin, ignored) <= 1e-4f) continue;
            ++t.rays;
            float truthAt = 0.f, d = 0.f;
            glm::vec3 truthNormal{0.f}, n{0.f};
            int truth = marched(r, reach, truthAt, truthNormal);
            int expected = bulletHit(r, reach, d, n);
            auto hit = world().raycast(r, reach, kAllLayers);
            int got = hit ? static_cast<int>(std::find(boxes.begin(), boxes.end(), hit->collider) - boxes.begin()) : -1;
            bool right = got == truth;
            if (right && hit)
                // The march stops within 1e-5 of the surface: along a glancing ray, that much farther back.
                right = std::abs(hit->distance - truthAt) < 1e-3f + 2e-5f / std::abs(glm::dot(truthNormal, r.direction)) &&
                        glm::dot(hit->normal, truthNormal) > 0.999f &&
                        glm::length(hit->point - (r.origin + r.direction * hit->distance)) < 1e-3f;
            if (!right && ++wrong <= 5)
                ADD_FAILURE() << "ray from (" << r.origin.x << ", " << r.origin.y << ", " << r.origin.z << ") along ("
                              << r.direction.x << ", " << r.direction.y << ", " << r.direction.z << "): box " << truth
                              << " at " << truthAt << ", ours " << got << " at " << (hit ? hit->distance : -1.f)
                              << ", Bullet " << expected << " at " << d;
            const bool same = got == expected &&
                              (!hit || (d <= hit->distance + 1e-3f &&
                                        hit->distance - d <= 0.011f / std::abs(glm::dot(hit->normal, r.direction)) + 1e-3f &&
                                        glm::dot(hit->normal, n) > 0.95f));
            t.differ += !same;
        }
        EXPECT_EQ(wrong, 0);
        return t;
    }

    // A point of box i given in its own frame, units of its half extents (±1 on a face).
    glm::vec3 onBox(int i, glm::vec3 local) const {
        const Transform& t = boxes[static_cast<size_t>(i)]->transform();
        glm::vec3 he = glm::abs(boxes[static_cast<size_t>(i)]->size * t.localScale) * 0.5f;
        return t.localPosition + t.localRotation * (local * he);
    }
    glm::vec3 alongBox(int i, glm::vec3 localDir) const {
        return glm::normalize(boxes[static_cast<size_t>(i)]->transform().localRotation * localDir);
    }

    std::vector<BoxCollider*> boxes;
    Raw raw;
};

TEST_F(RayBoxTest, RandomRaysMeetWhatBulletMeets) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> at(-25.f, 25.f);
    std::normal_distribution<float> axis(0.f, 1.f);
    std::vector<Ray> rays;
    for (int i = 0; i < 20000; ++i) {
        glm::vec3 dir{axis(rng), axis(rng), axis(rng)};
        if (glm::length(dir) < 1e-3f) continue;
        rays.push_back({{at(rng), at(rng) * 0.25f, at(rng)}, glm::normalize(dir)});
    }
    // Aimed at the boxes, so that most hit and many pass close by an edge or a corner.
    std::uniform_real_distribution<float> near(-1.3f, 1.3f);
    for (int i = 0; i < 20000; ++i) {
        glm::vec3 target = onBox(i % 60, {near(rng), near(rng), near(rng)});
        glm::vec3 from{at(rng), at(rng), at(rng)};
        rays.push_back({from, glm::normalize(target - from)});
    }
    Tally t = compare(rays, 60.f);
    EXPECT_LT(t.differ * 20, t.rays) << t.differ << " of " << t.rays << " rays differ from Bullet's answer";
}

TEST_F(RayBoxTest, RaysFromInsideMissTheirBoxAndRaysAlongFacesMeetTheGeometry) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> inside(-0.95f, 0.95f), face(-1.2f, 1.2f);
    std::normal_distribution<float> axis(0.f, 1.f);
    std::vector<Ray> along;
    for (int i = 0; i < 3000; ++i) {
        int b = i % 60;
        glm::vec3 dir{axis(rng), axis(rng), axis(rng)};
        if (glm::length(dir) < 1e-3f) continue;
        // Starting inside a box: never that box.
        Ray from{onBox(b, {inside(rng), inside(rng), inside(rng)}), glm::normalize(dir)};
        for (auto& h : world().raycastAll(from, 60.f, kAllLayers))
            if (h.collider == boxes[static_cast<size_t>(b)]) ADD_FAILURE() << "box " << b << " hit from inside";
        // Along a face: starting by its plane (or off the box beside it) and running parallel to it.
        int a = i % 3;
        glm::vec3 start{face(rng), face(rng), face(rng)}, in{axis(rng), axis(rng), axis(rng)};
        // A hair inside the face's plane or a hair outside it: exactly in it, a float decides either way.
        start[a] = ((i & 1) ? 1.f : -1.f) * ((i & 2) ? 1.001f : 0.999f);
        in[a] = 0.f;
        if (glm::length(in) < 1e-3f) continue;
        glm::vec3 o = onBox(b, start) - alongBox(b, in) * 3.f;
        along.push_back({o, alongBox(b, in)});
    }
    // Bullet's routine takes a ray that skims a face within a centimetre for a hit on it: these are held to the
    // geometry alone.
    compare(along, 60.f);
}

} // namespace
} // namespace physics_test
