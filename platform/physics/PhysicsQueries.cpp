#include "PhysicsInternals.h"

namespace engine {

namespace {

struct RayQuery {
    glm::vec3 from, to, dir;
    float length;
};

} // namespace

static bool makeRay(PhysicsWorld::Impl& m, const Ray& ray, float maxDistance, RayQuery& q) {
    if (!finite(ray.origin) || !finite(ray.direction) || std::isnan(maxDistance) || maxDistance <= 0.f) return false;
    float len = glm::length(ray.direction);
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    q.dir = ray.direction / len;
    q.from = ray.origin;
    float reach = maxDistance;
    if (!std::isfinite(reach) || reach > 1e5f) {
        // As far as the farthest thing in the world, so that "endless" rays keep their precision.
        btVector3 lo, hi;
        m.broadphase.getBroadphaseAabb(lo, hi);
        glm::vec3 a = gl(lo), b = gl(hi);
        float far = 1.f;
        if (finite(a) && finite(b) && glm::all(glm::lessThanEqual(a, b)))
            for (int i = 0; i < 8; ++i) {
                glm::vec3 c{(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
                far = std::max(far, glm::length(c - q.from) + 1.f);
            }
        reach = std::min(reach, far);
    }
    q.length = reach;
    q.to = q.from + q.dir * reach;
    return true;
}

namespace {

// Ray callbacks that see only live colliders on the mask's layers, and triggers only when asked.
struct FilteredRay : btCollisionWorld::RayResultCallback {
    PhysicsWorld::Impl& m;
    int mask;
    bool triggers;
    FilteredRay(PhysicsWorld::Impl& impl, int layerMask, bool hitTriggers) : m(impl), mask(layerMask), triggers(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* e = static_cast<Entry*>(o->getUserPointer());
        if (!e) return false;
        if (e->lone) return m.acceptCollider(e->lone->collider, mask, triggers);
        return !e->parts.empty();
    }

    Collider* accept(const btCollisionWorld::LocalRayResult& r) const {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = m.colliderOf(r.m_collisionObject, child);
        return m.acceptCollider(c, mask, triggers) ? c : nullptr;
    }

    static glm::vec3 worldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorld) {
        btVector3 n = inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return gl(n);
    }
};

struct ClosestRay : FilteredRay {
    using FilteredRay::FilteredRay;
    Collider* hit = nullptr;
    glm::vec3 normal{0.f};

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        Collider* c = accept(r);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = worldNormal(r, normalInWorldSpace);
        return r.m_hitFraction;
    }
};

struct AllRays : FilteredRay {
    using FilteredRay::FilteredRay;
    struct One {
        float fraction;
        glm::vec3 normal;
    };
    std::unordered_map<Collider*, One> hits;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = accept(r);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        auto it = hits.find(c);
        if (it == hits.end() || r.m_hitFraction < it->second.fraction)
            hits[c] = One{r.m_hitFraction, worldNormal(r, normalInWorldSpace)};
        return m_closestHitFraction;
    }
};

RaycastHit makeHit(const RayQuery& q, Collider* c, float fraction, glm::vec3 normal) {
    RaycastHit h;
    h.collider = c;
    h.distance = fraction * q.length;
    h.point = q.from + q.dir * h.distance;
    float nl = glm::length(normal);
    h.normal = nl > 0.f ? normal / nl : -q.dir;
    if (glm::dot(h.normal, q.dir) > 0.f) h.normal = -h.normal;
    return h;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, int layerMask, bool hitTriggers) {
    Impl& m = *impl_;
    m.syncForQuery();
    RayQuery q;
    if (!makeRay(m, ray, maxDistance, q)) return std::nullopt;
    ClosestRay cb(m, layerMask, hitTriggers);
    m.rayTest(bt(q.from), bt(q.to), cb);
    if (!cb.hit) return std::nullopt;
    return makeHit(q, cb.hit, cb.m_closestHitFraction, cb.normal);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, int layerMask, bool hitTriggers) {
    Impl& m = *impl_;
    std::vector<RaycastHit> out;
    m.syncForQuery();
    RayQuery q;
    if (!makeRay(m, ray, maxDistance, q)) return out;
    AllRays cb(m, layerMask, hitTriggers);
    m.rayTest(bt(q.from), bt(q.to), cb);
    out.reserve(cb.hits.size());
    for (auto& [c, one] : cb.hits) out.push_back(makeHit(q, c, one.fraction, one.normal));
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->gameObject().serial() < b.collider->gameObject().serial();
    });
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, int layerMask, bool hitTriggers) {
    Impl& m = *impl_;
    std::vector<Collider*> out;
    if (!finite(centre) || !std::isfinite(radius) || radius < 0.f) return out;
    m.syncForQuery();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(centre)));
    struct Cb : btCollisionWorld::ContactResultCallback {
        PhysicsWorld::Impl& m;
        const btCollisionObject* probe;
        int mask;
        bool triggers;
        std::vector<Collider*>& out;
        Cb(PhysicsWorld::Impl& i, const btCollisionObject* p, int mk, bool t, std::vector<Collider*>& o)
            : m(i), probe(p), mask(mk), triggers(t), out(o) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer() != nullptr;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 0.f) return 0;
            bool first = w0->getCollisionObject() != probe;
            Collider* c = first ? m.colliderOf(w0->getCollisionObject(), i0) : m.colliderOf(w1->getCollisionObject(), i1);
            if (m.acceptCollider(c, mask, triggers) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            return 0;
        }
    } cb(m, &probe, layerMask, hitTriggers, out);
    m.world.contactTest(&probe, cb);
    return out;
}

unsigned PhysicsWorld::moveCharacter(CharacterController& cc, glm::vec3 motion, bool& grounded) {
    Impl& m = *impl_;
    grounded = false;
    unsigned flags = CollisionNone;
    auto* rec = static_cast<ColliderRec*>(cc.link_.entry);
    m.syncForQuery();
    Transform& t = cc.transform();
    glm::vec3 scale = glm::abs(t.lossyScale());
    float r = std::max(std::abs(cc.radius) * std::max(scale.x, scale.z), 0.0005f);
    float cyl = std::max(std::abs(cc.height) * scale.y - 2.f * r, 0.f);
    btCapsuleShape capsule(r, cyl);
    glm::quat rot = t.rotation();
    glm::vec3 offset = rot * (cc.center * t.lossyScale());
    glm::vec3 pos = t.position() + offset;
    const Entry* self = rec ? rec->owner : nullptr;
    float cosLimit = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.f, 180.f)));

    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        PhysicsWorld::Impl& m;
        const Entry* self;
        glm::vec3 motion;
        Sweep(PhysicsWorld::Impl& i, const Entry* s, glm::vec3 from, glm::vec3 to)
            : ClosestConvexResultCallback(bt(from), bt(to)), m(i), self(s), motion(to - from) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* e = static_cast<Entry*>(o->getUserPointer());
            if (!e || e == self) return false;
            if (e->lone) return !e->trigger && e->lone->collider->isLive();
            return !e->parts.empty();
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Touching something we are moving away from does not stop us.
            if (glm::dot(gl(n), motion) >= 0.f) return m_closestHitFraction;
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = m.colliderOf(r.m_hitCollisionObject, child);
            if (!c || !c->isLive() || c->isTrigger) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
        }
    };

    glm::vec3 remaining = motion;
    glm::vec3 original = motion;
    for (int iter = 0; iter < 4; ++iter) {
        float dist = glm::length(remaining);
        if (dist < 1e-6f) break;
        glm::vec3 target = pos + remaining;
        Sweep sweep(m, self, pos, target);
        btTransform from(btQuaternion::getIdentity(), bt(pos)), to(btQuaternion::getIdentity(), bt(target));
        m.world.convexSweepTest(&capsule, from, to, sweep, 0.f);
        if (!sweep.hasHit()) {
            pos = target;
            break;
        }
        glm::vec3 dir = remaining / dist;
        float travel = std::max(0.f, sweep.m_closestHitFraction * dist - kCharacterGap);
        pos += dir * travel;
        glm::vec3 n = gl(sweep.m_hitNormalWorld);
        float nl = glm::length(n);
        n = nl > 0.f ? n / nl : -dir;
        if (n.y >= cosLimit - 1e-4f) {
            flags |= CollisionBelow;
            grounded = true;
        } else if (n.y < -0.5f) {
            flags |= CollisionAbove;
        } else {
            flags |= CollisionSides;
        }
        glm::vec3 left = target - pos;
        if (n.y >= cosLimit - 1e-4f) {
            // Standing on walkable ground: what is left of the fall is spent; the rest follows the surface, so a
            // character does not creep down a slope under its own gravity.
            left.y = 0.f;
        }
        float into = glm::dot(left, n);
        if (into < 0.f) left -= n * into;
        // Never slide back against the way we were asked to go.
        if (glm::dot(left, original) < 0.f && (flags & CollisionBelow) == 0) left = glm::vec3(0.f);
        remaining = left;
    }
    t.setPosition(pos - offset);
    if (self && self->object) {
        Entry* e = const_cast<Entry*>(self);
        e->pose = m.lonePose(*e);
        e->object->setWorldTransform(btPose(e->pose));
        if (e->inWorld) m.world.updateSingleAabb(e->object.get());
    }
    return flags;
}

} // namespace engine
