#include "PhysicsInternals.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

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

namespace {

// The corners of triangle `index` of part `part` of a triangle mesh object, in the world.
bool triangleCorners(const btCollisionObject& o, int part, int index, btVector3 (&out)[3]) {
    if (o.getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || part < 0 || index < 0) return false;
    auto* shape = static_cast<const btBvhTriangleMeshShape*>(o.getCollisionShape());
    const btStridingMeshInterface* mesh = shape->getMeshInterface();
    if (part >= mesh->getNumSubParts()) return false;
    const unsigned char *vertices = nullptr, *indices = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType, indexType;
    mesh->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride, faces,
                                           indexType, part);
    bool ok = index < faces && vertexType == PHY_FLOAT && (indexType == PHY_INTEGER || indexType == PHY_SHORT);
    if (ok) {
        const btVector3 scale = mesh->getScaling() * shape->getLocalScaling();
        for (int k = 0; k < 3 && ok; ++k) {
            const unsigned char* at = indices + static_cast<size_t>(index) * static_cast<size_t>(indexStride);
            int v = indexType == PHY_INTEGER ? reinterpret_cast<const int*>(at)[k] : reinterpret_cast<const short*>(at)[k];
            ok = v >= 0 && v < vertexCount;
            if (!ok) break;
            auto* f = reinterpret_cast<const float*>(vertices + static_cast<size_t>(v) * static_cast<size_t>(vertexStride));
            out[k] = o.getWorldTransform() * (btVector3(f[0], f[1], f[2]) * scale);
        }
    }
    mesh->unLockReadOnlyVertexBase(part);
    return ok;
}

// How far p lies inside the triangle, in its plane (negative outside).
btScalar insideBy(const btVector3 (&c)[3], const btVector3& n, const btVector3& p) {
    btScalar least = BT_LARGE_FLOAT;
    for (int k = 0; k < 3; ++k) {
        const btVector3& a = c[k];
        const btVector3& b = c[(k + 1) % 3];
        btVector3 in = n.cross(b - a);
        btScalar len = in.length();
        if (len <= 0.f) return -1.f;
        in /= len;
        if (in.dot(c[(k + 2) % 3] - a) < 0.f) in = -in;
        least = std::min(least, in.dot(p - a));
    }
    return least;
}

} // namespace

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
            if (!e || e == self || e == skip) return false;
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
            part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
            triangle = child;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
        }
        int part = -1, triangle = -1;
        const Entry* skip = nullptr;  // met by sweepSupport instead
    };

    // The support's triangles but the one the character stands on, into the same result: sliding flat along a
    // triangle it is on, a character cannot meet that triangle (Bullet's sweep finds it at the gap and the motion
    // along it, a touch that the sweep ignores, at a price).
    struct SkipOne : btTriangleConvexcastCallback {
        Sweep& out;
        const btCollisionObject* object;
        int part, triangle;
        SkipOne(const btConvexShape* shape, const btTransform& from, const btTransform& to, const btCollisionObject* o,
                btScalar margin, Sweep& result, int skipPart, int skipTriangle)
            : btTriangleConvexcastCallback(shape, from, to, o->getWorldTransform(), margin), out(result), object(o),
              part(skipPart), triangle(skipTriangle) {}
        void processTriangle(btVector3* corners, int partId, int index) override {
            if (partId == part && index == triangle) return;
            btTriangleConvexcastCallback::processTriangle(corners, partId, index);
        }
        btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int partId, int index) override {
            if (fraction > out.m_closestHitFraction) return fraction;
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = partId;
            info.m_triangleIndex = index;
            const btTransform& w = object->getWorldTransform();
            btCollisionWorld::LocalConvexResult r(object, &info, w.getBasis() * normal, w * point, fraction);
            return out.addSingleResult(r, true);
        }
    };
    auto sweepSupport = [&](const GroundContact& g, const btTransform& from, const btTransform& to, Sweep& sweep) {
        const btCollisionObject* o = g.support->object.get();
        auto* mesh = static_cast<const btBvhTriangleMeshShape*>(o->getCollisionShape());
        const btTransform inv = o->getWorldTransform().inverse();
        SkipOne cb(&capsule, from, to, o, mesh->getMargin(), sweep, g.part, g.triangle);
        cb.m_hitFraction = sweep.m_closestHitFraction;
        cb.m_allowedPenetration = 0.f;
        btVector3 lo, hi;
        capsule.getAabb(btTransform(inv.getBasis() * to.getBasis()), lo, hi);
        const_cast<btBvhTriangleMeshShape*>(mesh)->performConvexcast(&cb, inv * from.getOrigin(), inv * to.getOrigin(), lo, hi);
    };

    // The ground contact of the last move holds while the character stands just above the same unmoved triangle,
    // well inside its edges: a motion into the ground then meets the triangle's plane first, and the sweep into it
    // is the distance to the plane (Bullet's sweep gives the same to within a millimetre). Everything else is met
    // by the sweep along the ground that follows.
    GroundContact* contact = rec && rec->character ? &rec->ground : nullptr;
    // Just above the contact's triangle and at least `inside` inside its edges: how far above, or -1.
    auto onContact = [&](float inside) -> btScalar {
        if (!contact || !contact->valid || contact->generation != m.destroyedObjects) return -1.f;
        const GroundContact& g = *contact;
        if (g.radius != r || g.cylinder != cyl || g.support->pose != g.supportPose) return -1.f;
        // Switched off or made a trigger since the world was last brought up to date: the sweeps pass it by.
        const Collider& ground = *g.support->lone->collider;
        if (!ground.isLive() || ground.isTrigger) return -1.f;
        const btVector3 foot = bt(pos) - btVector3(0.f, cyl * 0.5f, 0.f);
        const btScalar above = (foot - g.corners[0]).dot(g.normal) - r;
        if (above < 0.f || above > 2.f * kCharacterGap) return -1.f;
        // The whole capsule over the triangle: its upright segment leans out of the normal on a slope.
        const btVector3 top = foot + btVector3(0.f, cyl, 0.f);
        const btVector3 topOnPlane = top - g.normal * (top - g.corners[0]).dot(g.normal);
        if (insideBy(g.corners, g.normal, foot - g.normal * (r + above)) < inside ||
            insideBy(g.corners, g.normal, topOnPlane) < inside)
            return -1.f;
        return above;
    };
    // Into the ground, the plane is met within two gaps; anything else that near lies beyond the triangle's edge,
    // so a capsule whose ball is that much more than its radius inside the edges meets the plane first.
    auto groundAhead = [&](glm::vec3 along, float dist, float& travel) {
        const btScalar above = onContact(r + 3.f * kCharacterGap);
        if (above < 0.f) return false;
        const btScalar into = -bt(along / dist).dot(contact->normal);
        if (into < 0.2f || above / into > std::min(dist, 3.f * kCharacterGap)) return false;
        travel = std::max(0.f, above / into - kCharacterGap);
        return true;
    };
    // All the sweeps of one move stay within its length of the start, so one broadphase query finds what any of
    // them may meet; each sweep then goes through those it can reach in the order Bullet's own sweep visits them
    // (the bounds tree's order, the same for a box as for a ray), stopping as it does once a hit is at the start.
    btVector3 capsuleLo, capsuleHi;
    capsule.getAabb(btTransform::getIdentity(), capsuleLo, capsuleHi);
    bool gathered = false;
    auto sweepNear = [&](const btTransform& from, const btTransform& to, Sweep& sweep) {
        if (!gathered) {
            // The broadphase's own box query, on a kept stack: the same order, without its allocations.
            m.nearCharacter.clear();
            const btScalar reach = glm::length(motion) + 0.01f;
            const btVector3 pad(reach, reach, reach);
            const btDbvtVolume box = btDbvtVolume::FromMM(bt(pos) + capsuleLo - pad, bt(pos) + capsuleHi + pad);
            for (const btDbvt& tree : m.broadphase.m_sets) {
                if (!tree.m_root) continue;
                m.nearStack.assign(1, tree.m_root);
                while (!m.nearStack.empty()) {
                    const btDbvtNode* node = m.nearStack.back();
                    m.nearStack.pop_back();
                    if (!Intersect(node->volume, box)) continue;
                    if (node->isinternal()) {
                        m.nearStack.push_back(node->childs[0]);
                        m.nearStack.push_back(node->childs[1]);
                    } else {
                        m.nearCharacter.push_back(static_cast<btDbvtProxy*>(node->data));
                    }
                }
            }
            gathered = true;
        }
        btVector3 lo = from.getOrigin(), hi = from.getOrigin();
        lo.setMin(to.getOrigin());
        hi.setMax(to.getOrigin());
        lo += capsuleLo;
        hi += capsuleHi;
        for (btBroadphaseProxy* proxy : m.nearCharacter) {
            if (sweep.m_closestHitFraction == 0.f) break;
            if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax) || !sweep.needsCollision(proxy)) continue;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            btCollisionWorld::objectQuerySingle(&capsule, from, to, o, o->getCollisionShape(), o->getWorldTransform(), sweep, 0.f);
        }
    };
    bool keepContact = false;

    glm::vec3 remaining = motion;
    glm::vec3 original = motion;
    for (int iter = 0; iter < 4; ++iter) {
        float dist = glm::length(remaining);
        if (dist < 1e-6f) break;
        glm::vec3 target = pos + remaining;
        glm::vec3 dir = remaining / dist;
        glm::vec3 n;
        float travel = 0.f;
        if (iter == 0 && groundAhead(remaining, dist, travel)) {
            n = gl(contact->normal);
            keepContact = true;
        } else {
            Sweep sweep(m, self, pos, target);
            btTransform from(btQuaternion::getIdentity(), bt(pos)), to(btQuaternion::getIdentity(), bt(target));
            // Along the ground: the ball must stay over the triangle for the whole move.
            const bool along = onContact(r + dist) >= 0.f && bt(dir).dot(contact->normal) >= -1e-4f;
            if (along) sweep.skip = contact->support;
            sweepNear(from, to, sweep);
            if (along) sweepSupport(*contact, from, to, sweep);
            if (!sweep.hasHit()) {
                pos = target;
                break;
            }
            travel = std::max(0.f, sweep.m_closestHitFraction * dist - kCharacterGap);
            n = gl(sweep.m_hitNormalWorld);
            float nl = glm::length(n);
            n = nl > 0.f ? n / nl : -dir;
            // Flat on a walkable triangle of something that does not move: the next move may start from here.
            if (contact && n.y >= cosLimit - 1e-4f) {
                auto* support = static_cast<const Entry*>(sweep.m_hitCollisionObject->getUserPointer());
                GroundContact g;
                if (support && support->lone && support->kind == Kind::Static &&
                    triangleCorners(*sweep.m_hitCollisionObject, sweep.part, sweep.triangle, g.corners)) {
                    g.normal = (g.corners[1] - g.corners[0]).cross(g.corners[2] - g.corners[0]);
                    if (g.normal.length2() > 0.f) {
                        g.normal.normalize();
                        if (g.normal.dot(bt(n)) < 0.f) g.normal = -g.normal;
                        if (g.normal.dot(bt(n)) > 0.9999f) {
                            g.valid = true;
                            g.support = support;
                            g.part = sweep.part;
                            g.triangle = sweep.triangle;
                            g.supportPose = support->pose;
                            g.generation = m.destroyedObjects;
                            g.radius = r;
                            g.cylinder = cyl;
                            *contact = g;
                            keepContact = true;
                        }
                    }
                }
            }
        }
        pos += dir * travel;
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
    if (contact) contact->valid = keepContact && contact->valid;
    if (self && self->object) {
        Entry* e = const_cast<Entry*>(self);
        e->pose = m.lonePose(*e);
        e->object->setWorldTransform(btPose(e->pose));
        if (e->inWorld) m.world.updateSingleAabb(e->object.get());
    }
    return flags;
}

} // namespace engine
