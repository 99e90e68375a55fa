#pragma once

// Private to the physics folder: the bookkeeping between our components and the Bullet world.

#include "PhysicsWorld.h"

#include "CharacterController.h"
#include "Collider.h"
#include "Rigidbody.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <map>
#include <unordered_map>

namespace engine {

namespace physics_internal {

inline btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat gl(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Contacts closer than this count as touching.
constexpr float kTouching = 0.f;
// Gap a character keeps to what it walks on.
constexpr float kCharacterGap = 0.01f;

enum class Kind { Static, Kinematic, Dynamic };

struct Pose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    bool operator==(const Pose&) const = default;
};

inline Pose worldPose(const Transform& t) { return {t.position(), t.rotation()}; }

inline btTransform btPose(const Pose& p) { return btTransform(bt(p.rotation), bt(p.position)); }

struct ColliderRec;

// One object of the Bullet world: the rigid body of a Rigidbody (its shape made of its solid colliders), or a lone
// collision object of a collider without a body of its own (static, trigger, character, or follower of a body).
struct Entry {
    Kind kind = Kind::Static;
    Rigidbody* rb = nullptr;        // body entries
    ColliderRec* lone = nullptr;    // lone entries
    Rigidbody* follows = nullptr;   // the body a lone entry moves with (null when static)
    bool trigger = false;
    bool compound = false;
    std::vector<ColliderRec*> parts;  // body entries: the colliders behind the shape, compound child order
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    bool inWorld = false;
    bool queued = false;    // built, waiting in Impl::queued to enter the Bullet world at the next sync
    size_t queueIndex = 0;
    bool dirty = true;
    Pose pose;           // lone entries and kinematic bodies: the pose last given to Bullet; dynamic: last written
    // Body entries: where the Bullet body (its centre of mass) sits in the object's frame. A body whose one
    // collider is off its object's pivot turns and is pushed about that collider's centre, not the pivot.
    btTransform com = btTransform::getIdentity();
    glm::vec3 offset{0.f};  // lone entries: the collider's centre, scaled, in the object's frame
    // Settings as applied to the Bullet body.
    float mass = -1.f, drag = -1.f, angularDrag = -1.f;
    bool kinematic = false, gravity = true, active = false;
    unsigned ignoreGroup = 0;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    size_t index = 0;  // in Impl::bodies or Impl::lones

    btRigidBody* body() const { return static_cast<btRigidBody*>(object.get()); }
    // The Bullet pose of a body entry for an object pose, and back.
    btTransform bodyPose(const Pose& p) const { return btPose(p) * com; }
    Pose objectPose(const btTransform& t) const {
        btTransform o = t * com.inverse();
        return {gl(o.getOrigin()), gl(o.getRotation())};
    }
};

// What a collider was built with; a difference means a rebuild.
struct Built {
    bool live = false;
    bool trigger = false;
    Rigidbody* body = nullptr;
    ColliderShape shape;
    glm::vec3 scale{1.f};
    bool operator==(const Built&) const = default;
};

struct ColliderRec {
    Collider* collider = nullptr;
    unsigned long long id = 0;  // joining order: contacts are reported in it
    bool character = false;
    size_t index = 0;
    Built built;
    bool everBuilt = false;
    Entry* owner = nullptr;            // the body it is a part of, or its lone entry
    Transform* parentSeen = nullptr;   // for the cached body look-up
    unsigned long long bodyGenSeen = ~0ull;
    Rigidbody* body = nullptr;
};

struct PairKey {
    unsigned long long a, b;  // collider ids, a < b
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct PairState {
    Ref<Collider> a, b;
    bool trigger = false;
};

struct Event {
    enum class Type { TriggerEnter, TriggerExit, CollisionEnter } type;
    Ref<Collider> a, b;
    std::vector<ContactPoint> contacts;  // normals towards a
};

// Lets pairs through only where something can happen: a dynamic body is involved, or a trigger meets something
// that moves. Static-static and kinematic-static solid pairs never reach the narrow phase.
// Bodies of one ignore group (the pieces of a shattered mesh) are told apart first, from the group kept in the
// Bullet object itself: thousands of them meet one another in the bounds tree at every step.
struct PairFilter : btOverlapFilterCallback {
    static unsigned groupOf(const Rigidbody& rb) {
        auto* e = static_cast<const Entry*>(rb.link_.entry);
        return e ? e->ignoreGroup : 0u;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (o0->getUserIndex() > 0 && o0->getUserIndex() == o1->getUserIndex()) return false;
        auto* a = static_cast<Entry*>(o0->getUserPointer());
        auto* b = static_cast<Entry*>(o1->getUserPointer());
        if (!a || !b) {
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        }
        if (a == b) return false;
        if (a->rb && a->parts.empty()) return false;
        if (b->rb && b->parts.empty()) return false;
        Rigidbody* ba = a->rb ? a->rb : a->follows;
        Rigidbody* bb = b->rb ? b->rb : b->follows;
        if (ba && ba == bb) return false;
        if (ba && bb) {
            unsigned ga = groupOf(*ba), gb = groupOf(*bb);
            if (ga != 0 && ga == gb) return false;
        }
        if (a->kind == Kind::Dynamic || b->kind == Kind::Dynamic) return true;
        if (a->kind == Kind::Static && b->kind == Kind::Static) return false;
        return a->trigger || b->trigger;
    }
};

} // namespace physics_internal

using namespace physics_internal;

struct PhysicsWorld::Impl {
    Engine& engine;
    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    glm::vec3 gravity{0.f, -9.81f, 0.f};

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<Entry>> bodies;
    std::vector<std::unique_ptr<Entry>> lones;
    std::vector<ColliderRec*> pending;
    std::vector<Entry*> queued;
    unsigned long long bodyGeneration = 0;
    unsigned long long nextColliderId = 0;
    unsigned lastIgnoreGroup = 0;
    long long syncedFrame = -1;
    long long stepCount = 0, syncedStep = -1;
    bool structureChanged = true;

    std::map<PairKey, PairState> pairs;

    Impl(Engine& e, PhysicsWorld& w) : engine(e), self(w) {
        world.setGravity(bt(gravity));
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }

    ~Impl() { clear(); }

    void unqueue(Entry& e) {
        if (!e.queued) return;
        e.queued = false;
        size_t i = e.queueIndex;
        if (i + 1 != queued.size()) {
            queued[i] = queued.back();
            queued[i]->queueIndex = i;
        }
        queued.pop_back();
    }

    void removeFromWorld(Entry& e) {
        unqueue(e);
        if (!e.inWorld) return;
        if (e.rb) world.removeRigidBody(e.body());
        else world.removeCollisionObject(e.object.get());
        e.inWorld = false;
    }

    // Objects enter the Bullet world at the next sync, all those of a frame together (see insertQueued).
    void addToWorld(Entry& e) {
        if (e.inWorld || e.queued || !e.object) return;
        e.queued = true;
        e.queueIndex = queued.size();
        queued.push_back(&e);
    }

    // Bullet grows its bounds tree by greedy insertion: objects made in spatial order (the pieces of a shattered
    // mesh, row by row) build a chain instead of a tree, and every later insertion and bounds update walks it.
    // A large batch goes in in a fixed scrambled order, which keeps the tree shallow; small ones in their order.
    void insertQueued() {
        if (queued.empty()) return;
        constexpr size_t kScrambleFrom = 64;
        if (queued.size() >= kScrambleFrom) {
            unsigned long long state = 0x9E3779B97F4A7C15ull;
            for (size_t i = queued.size() - 1; i > 0; --i) {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                std::swap(queued[i], queued[static_cast<size_t>((state >> 33) % (i + 1))]);
            }
        }
        for (Entry* e : queued) {
            e->queued = false;
            if (e->rb) world.addRigidBody(e->body());
            else world.addCollisionObject(e->object.get());
            e->inWorld = true;
        }
        queued.clear();
    }

    void destroyObject(Entry& e) {
        removeFromWorld(e);
        e.object.reset();
        e.shape.reset();
        e.children.clear();
        e.meshes.clear();
    }

    void dropLone(Entry* e) {
        destroyObject(*e);
        size_t i = e->index;
        if (i + 1 != lones.size()) {
            std::swap(lones[i], lones.back());
            lones[i]->index = i;
        }
        lones.pop_back();
    }

    // A Bullet shape for a collider shape at a world scale; null when there is nothing to collide with.
    std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, glm::vec3 scale, bool forBody, Entry& e) {
        scale = glm::abs(scale);
        switch (s.kind) {
        case ColliderShape::Kind::Box: {
            glm::vec3 he = glm::max(glm::abs(s.size) * scale * 0.5f, glm::vec3(0.0005f));
            auto box = std::make_unique<btBoxShape>(bt(he));
            float m = std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z}));
            box->setMargin(m);
            return box;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            float r = std::max(std::abs(s.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]), 0.0005f);
            float cyl = std::abs(s.height) * scale[axis] - 2.f * r;
            if (cyl <= 1e-4f) return std::make_unique<btSphereShape>(r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
        case ColliderShape::Kind::Mesh: {
            if (!s.mesh || s.mesh->vertices.empty()) return nullptr;
            const Mesh& mesh = *s.mesh;
            if (s.convex || forBody) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (auto& v : mesh.vertices) hull->addPoint(bt(v * scale), false);
                hull->recalcLocalAabb();
                return hull;
            }
            auto tris = std::make_unique<btTriangleMesh>();
            for (auto& sub : mesh.submeshes)
                for (size_t i = 0; i + 2 < sub.size(); i += 3) {
                    if (sub[i] >= mesh.vertices.size() || sub[i + 1] >= mesh.vertices.size() || sub[i + 2] >= mesh.vertices.size())
                        continue;
                    tris->addTriangle(bt(mesh.vertices[sub[i]] * scale), bt(mesh.vertices[sub[i + 1]] * scale),
                                      bt(mesh.vertices[sub[i + 2]] * scale));
                }
            if (tris->getNumTriangles() == 0) return nullptr;
            auto shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
            e.meshes.push_back(std::move(tris));
            return shape;
        }
        case ColliderShape::Kind::None:
            break;
        }
        return nullptr;
    }

    Pose lonePose(const Entry& e) const {
        const Transform& t = e.lone->collider->transform();
        Pose p = worldPose(t);
        p.position += p.rotation * e.offset;
        if (e.lone->character) p.rotation = glm::quat(1.f, 0.f, 0.f, 0.f);
        return p;
    }

    // (Re)builds a lone collision object for a collider that is not part of a body.
    void buildLone(ColliderRec& r) {
        Entry* e = r.owner;
        if (!e) {
            lones.push_back(std::make_unique<Entry>());
            e = lones.back().get();
            e->index = lones.size() - 1;
            e->lone = &r;
            r.owner = e;
        }
        destroyObject(*e);
        const Built& b = r.built;
        e->trigger = b.trigger;
        e->follows = b.body;
        e->kind = (r.character || b.body) ? Kind::Kinematic : Kind::Static;
        e->shape = makeShape(b.shape, b.scale, false, *e);
        e->offset = b.shape.center * b.scale;
        if (!e->shape) return;
        e->object = std::make_unique<btCollisionObject>();
        e->object->setCollisionShape(e->shape.get());
        e->object->setUserPointer(e);
        int flags = e->kind == Kind::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
        if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e->object->setCollisionFlags(flags);
        if (e->kind == Kind::Kinematic) e->object->setActivationState(DISABLE_DEACTIVATION);
        e->pose = lonePose(*e);
        e->object->setWorldTransform(btPose(e->pose));
        addToWorld(*e);
    }

    Entry* bodyEntry(Rigidbody& rb) { return static_cast<Entry*>(rb.link_.entry); }

    // The rigid body a collider belongs to: the nearest one up its hierarchy that is in this world.
    Rigidbody* resolveBody(ColliderRec& r) {
        Transform* parent = r.collider->transform().parent();
        if (r.parentSeen != parent || r.bodyGenSeen != bodyGeneration) {
            r.parentSeen = parent;
            r.bodyGenSeen = bodyGeneration;
            Rigidbody* rb = r.collider->gameObject().getComponentInParent<Rigidbody>();
            r.body = rb && rb->link_.world == &self ? rb : nullptr;
        }
        return r.body;
    }

    // Compares a collider with what it was built from and moves it between bodies and lone entries as needed.
    void resolve(ColliderRec& r) {
        Collider& c = *r.collider;
        Built now;
        now.live = c.isLive() && !c.gameObject().isTemplate();
        now.trigger = c.isTrigger;
        now.body = resolveBody(r);
        now.shape = c.shape();
        now.scale = c.transform().lossyScale();
        if (r.everBuilt && now == r.built) return;
        r.everBuilt = true;
        leaveOwner(r);
        r.built = now;
        if (!now.live || now.shape.kind == ColliderShape::Kind::None) return;
        bool part = now.body && !now.trigger && !r.character;
        if (part) {
            Entry* e = bodyEntry(*now.body);
            e->parts.push_back(&r);
            e->dirty = true;
            r.owner = e;
        } else {
            buildLone(r);
        }
    }

    void leaveOwner(ColliderRec& r) {
        Entry* e = r.owner;
        if (!e) return;
        r.owner = nullptr;
        if (e->lone == &r) {
            dropLone(e);
        } else {
            std::erase(e->parts, &r);
            e->dirty = true;
        }
    }

    // Settings and shape of a body entry, rebuilt when its parts changed.
    void buildBody(Entry& e) {
        Rigidbody& rb = *e.rb;
        glm::vec3 v(0.f), w(0.f);
        bool hadBody = e.object != nullptr;
        if (hadBody) {
            v = gl(e.body()->getLinearVelocity());
            w = gl(e.body()->getAngularVelocity());
        }
        destroyObject(e);
        e.dirty = false;
        Transform& bt_ = rb.transform();
        Pose bodyPose = worldPose(bt_);
        // One collider on the body's own object: its shape alone, the body centred on it (a compound of one
        // child would be slower to collide, and would put the centre of mass at the pivot).
        e.compound = !(e.parts.size() == 1 && &e.parts[0]->collider->gameObject() == &rb.gameObject());
        e.com = btTransform::getIdentity();
        if (!e.compound) {
            const Built& b = e.parts[0]->built;
            e.shape = makeShape(b.shape, b.scale, true, e);
            if (e.shape) e.com.setOrigin(bt(b.shape.center * b.scale));
        }
        if (e.compound || !e.shape) {
            e.compound = true;
            e.com = btTransform::getIdentity();
            auto comp = std::make_unique<btCompoundShape>(true, static_cast<int>(e.parts.size()));
            std::vector<ColliderRec*> kept;
            for (ColliderRec* part : e.parts) {
                const Built& b = part->built;
                auto child = makeShape(b.shape, b.scale, true, e);
                if (!child) continue;
                const Transform& ct = part->collider->transform();
                glm::quat inv = glm::inverse(bodyPose.rotation);
                glm::quat rel = inv * ct.rotation();
                glm::vec3 at = inv * (ct.position() - bodyPose.position) + rel * (b.shape.center * b.scale);
                comp->addChildShape(btTransform(bt(rel), bt(at)), child.get());
                e.children.push_back(std::move(child));
                kept.push_back(part);
            }
            // Parts without a usable shape stay listed but are not children: keep the child order in step.
            std::stable_partition(e.parts.begin(), e.parts.end(), [&](ColliderRec* p) {
                return std::find(kept.begin(), kept.end(), p) != kept.end();
            });
            e.shape = std::move(comp);
        }
        float mass = std::max(std::isfinite(rb.mass) ? rb.mass : 1.f, 1e-4f);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertiaOf(e, mass));
        e.object = std::make_unique<btRigidBody>(info);
        e.object->setUserPointer(&e);
        e.body()->setWorldTransform(e.bodyPose(bodyPose));
        e.body()->setLinearVelocity(bt(v));
        e.body()->setAngularVelocity(bt(w));
        e.pose = bodyPose;
        e.mass = -1.f;  // forces the settings below
        applySettings(e);
    }

    static btVector3 inertiaOf(const Entry& e, float mass) {
        btVector3 inertia(0, 0, 0);
        if (e.shape && (!e.compound || !e.children.empty())) e.shape->calculateLocalInertia(mass, inertia);
        if (inertia.isZero()) inertia = btVector3(1, 1, 1) * mass * 0.1f;
        return inertia;
    }

    static float damping(float perSecond) { return 1.f - std::exp(-std::max(perSecond, 0.f)); }

    // Mass, kinematic flag, gravity, damping and freezes, in place; kinematic changes re-enter the world.
    void applySettings(Entry& e) {
        Rigidbody& rb = *e.rb;
        bool active = rb.gameObject().activeInHierarchy() && !rb.gameObject().isTemplate();
        // A new ignore group re-enters the world too, so that pairs made under the old one are dropped or found.
        bool changedKind = e.mass < 0.f || e.kinematic != rb.isKinematic || e.active != active ||
                           e.ignoreGroup != rb.ignoreGroup;
        if (!changedKind && e.mass == rb.mass && e.gravity == rb.useGravity && e.constraints == rb.constraints &&
            e.drag == rb.drag && e.angularDrag == rb.angularDrag)
            return;
        btRigidBody* body = e.body();
        if (changedKind) removeFromWorld(e);
        e.ignoreGroup = rb.ignoreGroup;
        body->setUserIndex(rb.ignoreGroup > 0 && rb.ignoreGroup <= unsigned(INT_MAX) ? static_cast<int>(rb.ignoreGroup) : -1);
        float mass = std::max(std::isfinite(rb.mass) ? rb.mass : 1.f, 1e-4f);
        if (rb.isKinematic) {
            body->setMassProps(0.f, btVector3(0, 0, 0));
            body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                    ~btCollisionObject::CF_STATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            e.kind = Kind::Kinematic;
        } else {
            body->setMassProps(mass, inertiaOf(e, mass));
            body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            if (e.kind != Kind::Dynamic || changedKind) body->forceActivationState(ACTIVE_TAG);
            e.kind = Kind::Dynamic;
        }
        body->updateInertiaTensor();
        unsigned c = static_cast<unsigned>(rb.constraints);
        body->setLinearFactor(btVector3((c & 1u) ? 0 : 1, (c & 2u) ? 0 : 1, (c & 4u) ? 0 : 1));
        body->setAngularFactor(btVector3((c & 8u) ? 0 : 1, (c & 16u) ? 0 : 1, (c & 32u) ? 0 : 1));
        // A freeze also stops the motion the body already had along the frozen axes.
        body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
        body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
        body->setDamping(damping(rb.drag), damping(rb.angularDrag));
        if (rb.useGravity) body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (changedKind && active) {
            if (e.kind == Kind::Kinematic) e.pose = worldPose(rb.transform()), body->setWorldTransform(e.bodyPose(e.pose));
            addToWorld(e);
        }
        body->setGravity(rb.useGravity ? bt(gravity) : btVector3(0, 0, 0));
        if (e.gravity != rb.useGravity) body->activate(true);
        e.mass = rb.mass, e.kinematic = rb.isKinematic, e.gravity = rb.useGravity, e.constraints = rb.constraints;
        e.drag = rb.drag, e.angularDrag = rb.angularDrag, e.active = active;
    }

    void syncStructure() {
        for (auto& r : colliders) resolve(*r);
        pending.clear();
        for (auto& e : bodies) {
            if (e->dirty) buildBody(*e);
            else applySettings(*e);
        }
        structureChanged = false;
    }

    void syncPoses() {
        for (auto& e : lones) {
            if (!e->object) continue;
            Pose p = lonePose(*e);
            if (p == e->pose) continue;
            e->pose = p;
            e->object->setWorldTransform(btPose(p));
            if (e->inWorld) world.updateSingleAabb(e->object.get());
        }
        for (auto& e : bodies) {
            if (!e->inWorld) continue;
            Pose p = worldPose(e->rb->transform());
            if (e->kind == Kind::Kinematic) {
                if (p == e->pose) continue;
                // Only the pose: Bullet derives the kinematic velocity from the last one, so the move pushes.
                e->pose = p;
                e->body()->setWorldTransform(e->bodyPose(p));
                world.updateSingleAabb(e->body());
            } else if (p != e->pose) {
                // Code moved a dynamic body: it jumps there, however small the move. The write-back keeps the pose
                // it wrote, read back from the transform, so only a change by code differs here.
                e->pose = p;
                btTransform t = e->bodyPose(p);
                e->body()->setWorldTransform(t);
                e->body()->setInterpolationWorldTransform(t);
                e->body()->activate(true);
                world.updateSingleAabb(e->body());
            }
        }
    }

    void sync() {
        syncStructure();
        insertQueued();
        syncPoses();
        syncedFrame = engine.time().frameCount;
        syncedStep = stepCount;
    }

    // Queries see code moves once per frame and per step (and after any collider came or went).
    void syncForQuery() {
        if (structureChanged || !queued.empty() || syncedFrame != engine.time().frameCount || syncedStep != stepCount)
            sync();
    }

    void writeBack() {
        for (auto& e : bodies) {
            if (!e->inWorld || e->kind != Kind::Dynamic || !e->body()->isActive()) continue;
            const Pose p = e->objectPose(e->body()->getWorldTransform());
            Transform& tr = e->rb->transform();
            tr.setPosition(p.position);
            tr.setRotation(p.rotation);
            e->pose = worldPose(tr);
        }
    }

    Collider* colliderOf(const btCollisionObject* o, int childIndex) const {
        auto* e = static_cast<Entry*>(o->getUserPointer());
        if (!e) return nullptr;
        if (e->lone) return e->lone->collider;
        if (e->parts.empty()) return nullptr;
        if (!e->compound) return e->parts[0]->collider;
        if (childIndex < 0 || childIndex >= static_cast<int>(e->children.size())) return e->parts[0]->collider;
        return e->parts[static_cast<size_t>(childIndex)]->collider;
    }

    static unsigned long long idOf(const Collider& c) { return static_cast<const ColliderRec*>(c.link_.entry)->id; }

    std::vector<Event> collectContacts() {
        struct Touch {
            Collider *a = nullptr, *b = nullptr;
            std::vector<ContactPoint> contacts;
        };
        std::map<PairKey, Touch> touching;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kTouching) continue;
                Collider* c0 = colliderOf(m->getBody0(), pt.m_index0);
                Collider* c1 = colliderOf(m->getBody1(), pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                ContactPoint cp{gl(pt.getPositionWorldOnB()), gl(pt.m_normalWorldOnB), pt.getDistance()};
                if (idOf(*c1) < idOf(*c0)) {
                    std::swap(c0, c1);
                    cp.normal = -cp.normal;
                }
                auto& t = touching[{idOf(*c0), idOf(*c1)}];
                t.a = c0, t.b = c1;
                t.contacts.push_back(cp);  // normal towards a
            }
        }
        std::vector<Event> events;
        for (auto& [key, t] : touching) {
            if (pairs.count(key)) continue;
            bool trigger = t.a->isTrigger || t.b->isTrigger;
            pairs[key] = PairState{t.a, t.b, trigger};
            events.push_back({trigger ? Event::Type::TriggerEnter : Event::Type::CollisionEnter, t.a, t.b,
                              trigger ? std::vector<ContactPoint>{} : t.contacts});
        }
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (touching.count(it->first)) {
                ++it;
                continue;
            }
            if (it->second.trigger) events.push_back({Event::Type::TriggerExit, it->second.a, it->second.b, {}});
            it = pairs.erase(it);
        }
        return events;
    }

    void forgetPairs(const Collider& c) {
        unsigned long long id = idOf(c);
        std::erase_if(pairs, [id](const auto& kv) { return kv.first.a == id || kv.first.b == id; });
    }

    // The behaviours that hear about a collider's contacts: those of its object and of its body's object.
    static std::vector<Behaviour*> receivers(Collider& c) {
        std::vector<Behaviour*> out;
        auto collect = [&](GameObject& go) {
            if (!go.activeInHierarchy()) return;
            for (auto& comp : go.components())
                if (auto* b = dynamic_cast<Behaviour*>(comp.get())) out.push_back(b);
        };
        collect(c.gameObject());
        if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) collect(rb->gameObject());
        return out;
    }

    glm::vec3 velocityOf(Collider& c) {
        Rigidbody* rb = c.attachedRigidbody();
        return rb ? rb->velocity() : glm::vec3(0.f);
    }

    template <typename F>
    void call(Behaviour& b, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& ex) {
            engine.log().errorf("{} of {} on '{}' failed: {}", hook, b.typeName(), b.gameObject().name, ex.what());
        }
    }

    void deliver(const Event& ev) {
        for (int side = 0; side < 2; ++side) {
            Collider* mine = side == 0 ? ev.a.get() : ev.b.get();
            Collider* other = side == 0 ? ev.b.get() : ev.a.get();
            if (!mine || !other) return;
            std::vector<Behaviour*> list = receivers(*mine);
            if (list.empty()) continue;
            if (ev.type == Event::Type::CollisionEnter) {
                Collision col;
                col.collider = other;
                col.rigidbody = other->attachedRigidbody();
                col.relativeVelocity = velocityOf(*other) - velocityOf(*mine);
                col.contacts = ev.contacts;
                if (side == 1)
                    for (auto& cp : col.contacts) cp.normal = -cp.normal;
                for (Behaviour* b : list) call(*b, "OnCollisionEnter", [&] { b->onCollisionEnter(col); });
            } else if (ev.type == Event::Type::TriggerEnter) {
                for (Behaviour* b : list) call(*b, "OnTriggerEnter", [&] { b->onTriggerEnter(*other); });
            } else {
                for (Behaviour* b : list) call(*b, "OnTriggerExit", [&] { b->onTriggerExit(*other); });
            }
        }
    }

    bool acceptCollider(const Collider* c, int layerMask, bool hitTriggers) const {
        if (!c || !c->isLive()) return false;
        if (c->isTrigger && !hitTriggers) return false;
        int layer = c->gameObject().layer;
        if (layer < 0 || layer > 31) return false;
        return (static_cast<unsigned>(layerMask) >> layer) & 1u;
    }

    // Drops every overlapping pair in one pass. Bullet takes an object's pairs out by scanning all pairs, so
    // removing thousands of objects one by one with their pairs in place costs objects × pairs.
    void dropAllPairs() {
        struct DropAll : btOverlapCallback {
            bool processOverlap(btBroadphasePair&) override { return true; }
        } drop;
        broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&drop, &dispatcher);
    }

    void clear() {
        for (Entry* e : queued) e->queued = false;
        queued.clear();
        dropAllPairs();
        // Bullet finds a body to remove by a linear search of its moving bodies: taking always the first makes
        // the search end at once.
        for (auto& bodiesInWorld = world.getNonStaticRigidBodies(); bodiesInWorld.size() > 0;) {
            btRigidBody* b = bodiesInWorld[0];
            world.removeRigidBody(b);
            if (auto* e = static_cast<Entry*>(b->getUserPointer())) e->inWorld = false;
        }
        for (auto& r : colliders) {
            r->collider->link_.reset();
        }
        for (auto& e : bodies) {
            destroyObject(*e);
            e->rb->link_.reset();
        }
        for (auto& e : lones) destroyObject(*e);
        colliders.clear();
        bodies.clear();
        lones.clear();
        pending.clear();
        pairs.clear();
        structureChanged = true;
    }
};

} // namespace engine
