#pragma once

// Private to the physics folder: the bookkeeping between our components and the Bullet world.

#include "PhysicsWorld.h"

#include "CharacterController.h"
#include "Collider.h"
#include "Rigidbody.h"

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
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

// The ground triangle a character last landed on, flat against it; while it stands just above it the sweep into
// the ground is worked out against the triangle's plane (see moveCharacter).
struct GroundContact {
    bool valid = false;
    const Entry* support = nullptr;  // a static triangle mesh
    int part = -1, triangle = -1;
    unsigned long long generation = 0;  // Impl::destroyedObjects when taken
    Pose supportPose;
    btVector3 corners[3];
    btVector3 normal;   // unit, towards the character
    float radius = 0.f, cylinder = 0.f;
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
    GroundContact ground;  // characters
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
    static unsigned groupOf(const Rigidbody& rb);
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's pools hold 4,096 contact manifolds and as many pair algorithms by default, 4.4 MB written through
// when the world is made. A scene here keeps far fewer pairs touching; past the pool Bullet takes each from the
// heap as it goes.
inline btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

} // namespace physics_internal

using namespace physics_internal;

struct PhysicsWorld::Impl {
    Engine& engine;
    PhysicsWorld& self;
    btDefaultCollisionConfiguration config{poolSizes()};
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
    unsigned long long destroyedObjects = 0;  // Bullet objects destroyed so far: a change makes old pointers stale
    unsigned long long nextColliderId = 0;
    unsigned lastIgnoreGroup = 0;
    long long syncedFrame = -1;
    long long stepCount = 0, syncedStep = -1;
    bool structureChanged = true;
    std::map<PairKey, PairState> pairs;
    std::vector<btBroadphaseProxy*> nearCharacter;  // moveCharacter's scratch: what its sweeps may meet
    std::vector<const btDbvtNode*> nearStack;       // and its walk of the broadphase's trees

    Impl(Engine& e, PhysicsWorld& w);

    ~Impl() { clear(); }

    void unqueue(Entry& e);
    void removeFromWorld(Entry& e);

    // Objects enter the Bullet world at the next sync, all those of a frame together (see insertQueued).
    void addToWorld(Entry& e);

    // Bullet grows its bounds tree by greedy insertion: objects made in spatial order (the pieces of a shattered
    // mesh, row by row) build a chain instead of a tree, and every later insertion and bounds update walks it.
    // A large batch goes in in a fixed scrambled order, which keeps the tree shallow; small ones in their order.
    void insertQueued();
    void destroyObject(Entry& e);
    void dropLone(Entry* e);

    // A Bullet shape for a collider shape at a world scale; null when there is nothing to collide with.
    std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, glm::vec3 scale, bool forBody, Entry& e);
    Pose lonePose(const Entry& e) const;

    // (Re)builds a lone collision object for a collider that is not part of a body.
    void buildLone(ColliderRec& r);

    Entry* bodyEntry(Rigidbody& rb) { return static_cast<Entry*>(rb.link_.entry); }

    // The rigid body a collider belongs to: the nearest one up its hierarchy that is in this world.
    Rigidbody* resolveBody(ColliderRec& r);

    // Compares a collider with what it was built from and moves it between bodies and lone entries as needed.
    void resolve(ColliderRec& r);
    void leaveOwner(ColliderRec& r);

    // Settings and shape of a body entry, rebuilt when its parts changed.
    void buildBody(Entry& e);
    static btVector3 inertiaOf(const Entry& e, float mass);

    static float damping(float perSecond) { return 1.f - std::exp(-std::max(perSecond, 0.f)); }

    // Mass, kinematic flag, gravity, damping and freezes, in place; kinematic changes re-enter the world.
    void applySettings(Entry& e);
    void syncStructure();
    void syncPoses();
    void sync();

    // Queries see code moves once per frame and per step (and after any collider came or went).
    void syncForQuery() {
        if (structureChanged || !queued.empty() || syncedFrame != engine.time().frameCount || syncedStep != stepCount)
            sync();
    }

    void writeBack();
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;

    static unsigned long long idOf(const Collider& c) { return static_cast<const ColliderRec*>(c.link_.entry)->id; }

    std::vector<Event> collectContacts();
    void forgetPairs(const Collider& c);

    // The behaviours that hear about a collider's contacts: those of its object and of its body's object.
    static std::vector<Behaviour*> receivers(Collider& c);
    glm::vec3 velocityOf(Collider& c);

    // Runs a contact callback; what it throws is logged, not passed on.
    template <typename F>
    void call(Behaviour& b, const char* hook, F&& f);
    void deliver(const Event& ev);

    // Bullet's ray test over the world, with boxes met by an exact test (PhysicsRays.cpp).
    void rayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);

    bool acceptCollider(const Collider* c, int layerMask, bool hitTriggers) const {
        if (!c || !c->isLive()) return false;
        if (c->isTrigger && !hitTriggers) return false;
        int layer = c->gameObject().layer;
        if (layer < 0 || layer > 31) return false;
        return (static_cast<unsigned>(layerMask) >> layer) & 1u;
    }

    // Drops every overlapping pair in one pass. Bullet takes an object's pairs out by scanning all pairs, so
    // removing thousands of objects one by one with their pairs in place costs objects × pairs.
    void dropAllPairs();
    void clear();
};

} // namespace engine
