// The ray walk behind raycast and raycastAll: Bullet's bounds tree finds the candidates, in Bullet's own order;
// a box is met by an exact test (a slab test, and near its rounded edges the edges themselves), everything else
// by Bullet's general ray routine.
#include "PhysicsInternals.h"

namespace engine {

namespace {

// A box in Bullet is rounded: its faces are flat out to its margin from each edge, its edges and corners are
// arcs of that radius (the inner box grown by a ball). The test below meets exactly that shape. Bullet's own
// routine approaches the surface step by step and stops within about a centimetre of it: its distances fall
// short by up to that much (farther along a glancing ray), its normals lean by some degrees, and now and then
// it misses a plain hit or reports one beside the box.

// The first t in [0, 1] where o + d·t enters the sphere of radius r about c.
bool enterSphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r, btScalar& t) {
    btVector3 f = o - c;
    btScalar a = d.dot(d), b = f.dot(d), q = f.dot(f) - r * r;
    btScalar disc = b * b - a * q;
    if (a <= 0.f || disc < 0.f) return false;
    t = (-b - std::sqrt(disc)) / a;
    // Starting on the surface (inside by a rounding): a hit there when heading in.
    if (t < 0.f && q <= 0.f && b < 0.f) t = 0.f;
    return t >= 0.f && t <= 1.f;
}

// The same for the cylinder of radius r along `axis` through c, between c ± half along the axis.
bool enterCylinder(const btVector3& o, const btVector3& d, const btVector3& c, int axis, btScalar half, btScalar r,
                   btScalar& t) {
    btVector3 f = o - c, e = d;
    f[axis] = 0.f;
    e[axis] = 0.f;
    btScalar a = e.dot(e), b = f.dot(e), q = f.dot(f) - r * r;
    btScalar disc = b * b - a * q;
    if (a <= 0.f || disc < 0.f) return false;
    t = (-b - std::sqrt(disc)) / a;
    if (t < 0.f && q <= 0.f && b < 0.f) t = 0.f;
    if (t < 0.f || t > 1.f) return false;
    return std::abs(o[axis] + d[axis] * t - c[axis]) <= half;
}

struct Entry3 {
    btScalar t = 0.f;
    int axis = -1;      // of the entry face
    btScalar side = 0;  // its outward direction along the axis, ±1
};

// Where o + d·t, t in [0, 1], enters the box of half extents he; false when it does not.
bool enterBox(const btVector3& o, const btVector3& d, const btVector3& he, Entry3& s) {
    btScalar enter = 0.f, leave = 1.f;
    int axis = -1;
    btScalar side = 0.f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.f) {
            if (o[i] < -he[i] || o[i] > he[i]) return false;
            continue;
        }
        btScalar inv = 1.f / d[i];
        btScalar t0 = (-he[i] - o[i]) * inv, t1 = (he[i] - o[i]) * inv;
        btScalar face = -1.f;
        if (t0 > t1) std::swap(t0, t1), face = 1.f;
        if (t0 > enter) enter = t0, axis = i, side = face;
        if (t1 < leave) leave = t1;
        if (enter > leave) return false;
    }
    s = {enter, axis, side};
    return axis >= 0;
}

// The first point of the segment o + d·t on a rounded box: its fraction and the outward normal there. A segment
// that starts inside the box does not hit it (a muzzle inside its own shooter).
bool rayBox(const btVector3& o, const btVector3& d, const btBoxShape& box, btScalar& fraction, btVector3& normal) {
    const btVector3 he = box.getHalfExtentsWithMargin();
    const btScalar m = box.getMargin();
    const btVector3 c = box.getHalfExtentsWithoutMargin();
    btVector3 out(std::max(std::abs(o.x()) - c.x(), btScalar(0)), std::max(std::abs(o.y()) - c.y(), btScalar(0)),
                  std::max(std::abs(o.z()) - c.z(), btScalar(0)));
    if (out.length2() < m * m) return false;
    Entry3 s;
    const bool inOuter = std::abs(o.x()) <= he.x() && std::abs(o.y()) <= he.y() && std::abs(o.z()) <= he.z();
    // Starting in the outer box but outside the rounded one: beside an edge, where only the edge can be met.
    if (!inOuter && !enterBox(o, d, he, s)) return false;
    // Through the flat part of a face: that is the answer.
    const btVector3 p = o + d * s.t;
    bool flat = !inOuter;
    for (int j = 0; j < 3; ++j)
        if (j != s.axis && std::abs(p[j]) > c[j]) flat = false;
    normal = btVector3(0.f, 0.f, 0.f);
    if (flat) {
        fraction = s.t;
        normal[s.axis] = s.side;
        return true;
    }
    // Near an edge or a corner: the nearest of the three face slabs, twelve edge cylinders and eight corner balls,
    // met from the entry point of the outer box along the unit direction (from afar, float loses the margin).
    const btScalar length = d.length();
    const btVector3 u = d / length;
    const btScalar reach = (1.f - s.t) * length;
    btScalar best = reach + 1.f;
    for (int k = 0; k < 3; ++k) {
        btVector3 slab = c;
        slab[k] += m;
        Entry3 e;
        if (enterBox(p, u * reach, slab, e) && e.t * reach < best) {
            best = e.t * reach;
            normal = btVector3(0.f, 0.f, 0.f);
            normal[e.axis] = e.side;
        }
    }
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, cc = (a + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            btVector3 at(0.f, 0.f, 0.f);
            at[b] = (corner & 1) ? c[b] : -c[b];
            at[cc] = (corner & 2) ? c[cc] : -c[cc];
            btScalar t;
            if (enterCylinder(p, u * reach, at, a, c[a], m, t) && t * reach < best) {
                best = t * reach;
                normal = p + u * best - at;
                normal[a] = 0.f;
            }
        }
    }
    for (int corner = 0; corner < 8; ++corner) {
        btVector3 at((corner & 1) ? c.x() : -c.x(), (corner & 2) ? c.y() : -c.y(), (corner & 4) ? c.z() : -c.z());
        btScalar t;
        if (enterSphere(p, u * reach, at, m, t) && t * reach < best) {
            best = t * reach;
            normal = p + u * best - at;
        }
    }
    if (best > reach || normal.length2() <= 0.f) return false;
    fraction = s.t + best / length;
    normal.normalize();
    return true;
}

struct BoxFirstRay : btBroadphaseRayCallback {
    btTransform fromT, toT;
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& result;

    BoxFirstRay(const btVector3& rayFrom, const btVector3& rayTo, btCollisionWorld::RayResultCallback& cb)
        : from(rayFrom), to(rayTo), result(cb) {
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
        // As Bullet sets up its own walk, so that the tree hands out the same candidates in the same order.
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0.f) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& pose = o->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btTransform inv = pose.inverse();
            btScalar fraction = 1.f;
            btVector3 normal;
            if (rayBox(inv * from, inv.getBasis() * (to - from), *static_cast<const btBoxShape*>(shape), fraction, normal) &&
                fraction < result.m_closestHitFraction) {
                btCollisionWorld::LocalRayResult hit(o, nullptr, pose.getBasis() * normal, fraction);
                result.addSingleResult(hit, true);
            }
            return true;
        }
        btCollisionWorld::rayTestSingle(fromT, toT, o, shape, pose, result);
        return true;
    }
};

} // namespace

void PhysicsWorld::Impl::rayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
    BoxFirstRay walk(from, to, cb);
    broadphase.rayTest(from, to, walk);
}

} // namespace engine
