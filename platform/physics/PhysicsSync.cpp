/*
 * Keeps Bullet's objects in step with the game's colliders and rigid bodies. A sync first compares
 * each collider with the snapshot it was last built from, which rebuilds its own object or marks
 * its body dirty, then rebuilds dirty bodies or refreshes their settings. Objects that need to
 * enter the world wait in a queue that is emptied next, and last come the poses that code has
 * changed. After a step, writeBack carries the poses of awake dynamic bodies the other way, into
 * their transforms. An Entry stands for one Bullet object and owns its shapes, so its Bullet parts
 * are freed together.
 */
#include "PhysicsInternals.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <climits>

namespace engine {

namespace physics_internal {

// A body without an entry counts as group 0, which the filter below treats as no group at all.
unsigned PairFilter::groupOf(const Rigidbody& rb) {
    auto* e = static_cast<const Entry*>(rb.link_.entry);
    return e ? e->ignoreGroup : 0u;
}

// Decides by elimination, cheapest test first. A lone collider that follows a body is judged as
// that body, so a trigger never pairs with the body that carries it.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    // applySettings stores an ignore group here when it fits in an int, and -1 otherwise. Larger
    // groups are caught by the comparison of groupOf further down.
    if (o0->getUserIndex() > 0 && o0->getUserIndex() == o1->getUserIndex()) return false;
    auto* a = static_cast<Entry*>(o0->getUserPointer());
    auto* b = static_cast<Entry*>(o1->getUserPointer());
    // An object without an entry has no rules of ours, so the usual Bullet group and mask test
    // decides.
    if (!a || !b) {
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    }
    if (a == b) return false;
    // A body with no parts has an empty shape and nothing to touch.
    if (a->rb && a->parts.empty()) return false;
    if (b->rb && b->parts.empty()) return false;
    Rigidbody* ba = a->rb ? a->rb : a->follows;
    Rigidbody* bb = b->rb ? b->rb : b->follows;
    if (ba && ba == bb) return false;
    if (ba && bb) {
        unsigned ga = groupOf(*ba), gb = groupOf(*bb);
        if (ga != 0 && ga == gb) return false;
    }
    // A dynamic side is enough for a pair. Without one, two statics never pair, even if one is a
    // trigger, and the remaining kinematic pairs count only when a trigger is involved.
    if (a->kind == Kind::Dynamic || b->kind == Kind::Dynamic) return true;
    if (a->kind == Kind::Static && b->kind == Kind::Static) return false;
    return a->trigger || b->trigger;
}

} // namespace physics_internal

PhysicsWorld::Impl::Impl(Engine& e, PhysicsWorld& w) : engine(e), self(w) {
    world.setGravity(bt(gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
}

// Removes in constant time by moving the last entry into the gap. With four queued and index 1
// leaving, the entry at 3 moves to 1 and its queueIndex is updated to match.
void PhysicsWorld::Impl::unqueue(Entry& e) {
    if (!e.queued) return;
    e.queued = false;
    size_t i = e.queueIndex;
    if (i + 1 != queued.size()) {
        queued[i] = queued.back();
        queued[i]->queueIndex = i;
    }
    queued.pop_back();
}

// An entry is either waiting or in the world, so both cases are undone here. Rigid bodies must
// leave through their own call, since Bullet also lists them apart from plain collision objects.
void PhysicsWorld::Impl::removeFromWorld(Entry& e) {
    unqueue(e);
    if (!e.inWorld) return;
    if (e.rb) world.removeRigidBody(e.body());
    else world.removeCollisionObject(e.object.get());
    e.inWorld = false;
}

// Only queues the entry: inWorld stays false until insertQueued runs. Repeated calls and entries
// without an object do nothing.
void PhysicsWorld::Impl::addToWorld(Entry& e) {
    if (e.inWorld || e.queued || !e.object) return;
    e.queued = true;
    e.queueIndex = queued.size();
    queued.push_back(&e);
}

void PhysicsWorld::Impl::insertQueued() {
    if (queued.empty()) return;
    constexpr size_t kScrambleFrom = 64;
    if (queued.size() >= kScrambleFrom) {
        // The seed is fixed, so the same queue is inserted in the same order on every run.
        // Bullet's bounds tree takes its shape from the insertion order, and a spatially sorted
        // order can make it deep.
        unsigned long long state = 0x9E3779B97F4A7C15ull;
        for (size_t i = queued.size() - 1; i > 0; --i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // The shuffle draws from 0 to i, using the high bits because the low bits of such a
            // generator repeat quickly. The swaps leave queueIndex stale, so nothing may call
            // unqueue before the queue is cleared.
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

// The order matters: the object leaves the world before it is freed, and it goes before the shape
// it points to, which in turn goes before the children and mesh data it refers to. The counter
// outdates ground contacts saved by moveCharacter, so they are rejected before their support
// pointer is read.
void PhysicsWorld::Impl::destroyObject(Entry& e) {
    if (e.object) ++destroyedObjects;
    removeFromWorld(e);
    e.object.reset();
    e.shape.reset();
    e.children.clear();
    e.meshes.clear();
}

// Frees the entry itself, so e must not be used afterwards. The last entry takes its slot and its
// index.
void PhysicsWorld::Impl::dropLone(Entry* e) {
    destroyObject(*e);
    size_t i = e->index;
    if (i + 1 != lones.size()) {
        std::swap(lones[i], lones.back());
        lones[i]->index = i;
    }
    lones.pop_back();
}

// Scale is baked into the dimensions, with its sign dropped. Returns null when there is nothing to
// collide with, and callers must handle that.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::makeShape(const ColliderShape& s, glm::vec3 scale, bool forBody, Entry& e) {
    scale = glm::abs(scale);
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        glm::vec3 he = glm::max(glm::abs(s.size) * scale * 0.5f, glm::vec3(0.0005f));
        auto box = std::make_unique<btBoxShape>(bt(he));
        // The margin shrinks with thin boxes: a smallest half extent of 0.1 gives 0.02, while 0.5
        // would give 0.1 and is capped at 0.04. The outer size stays the same, because Bullet
        // takes the margin out of the inner box.
        float m = std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z}));
        box->setMargin(m);
        return box;
    }
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(s.direction, 0, 2);
        float r = std::max(std::abs(s.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]), 0.0005f);
        // The height includes both caps. Height 2 and radius 0.5 leave a cylinder of 1; height 1
        // leaves none, and the shape becomes a sphere.
        float cyl = std::abs(s.height) * scale[axis] - 2.f * r;
        if (cyl <= 1e-4f) return std::make_unique<btSphereShape>(r);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
        return std::make_unique<btCapsuleShape>(r, cyl);
    }
    case ColliderShape::Kind::Mesh: {
        if (!s.mesh || s.mesh->vertices.empty()) return nullptr;
        const Mesh& mesh = *s.mesh;
        // Body shapes are made convex even if the collider did not ask for it, since Bullet's
        // triangle mesh shape is meant for objects that do not move dynamically.
        if (s.convex || forBody) {
            auto hull = std::make_unique<btConvexHullShape>();
            // The false puts off the bounds update, which is then done once after the last point.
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
        // The shape keeps only a raw pointer to the triangles, so the entry must own them for as
        // long as the shape lives.
        e.meshes.push_back(std::move(tris));
        return shape;
    }
    case ColliderShape::Kind::None:
        break;
    }
    return nullptr;
}

// The offset is already scaled and is turned by the transform's full rotation. Only then is a
// character's rotation dropped, so its capsule stands upright around the turned centre.
Pose PhysicsWorld::Impl::lonePose(const Entry& e) const {
    const Transform& t = e.lone->collider->transform();
    Pose p = worldPose(t);
    p.position += p.rotation * e.offset;
    if (e.lone->character) p.rotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    return p;
}

void PhysicsWorld::Impl::buildLone(ColliderRec& r) {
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
    // A collider that follows a body, or a character, moves by its transform and so is kinematic;
    // the rest are static.
    e->kind = (r.character || b.body) ? Kind::Kinematic : Kind::Static;
    e->shape = makeShape(b.shape, b.scale, false, *e);
    e->offset = b.shape.center * b.scale;
    // The entry stays listed without an object, and syncPoses passes it by until a changed
    // collider rebuilds it.
    if (!e->shape) return;
    e->object = std::make_unique<btCollisionObject>();
    e->object->setCollisionShape(e->shape.get());
    e->object->setUserPointer(e);
    int flags = e->kind == Kind::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e->object->setCollisionFlags(flags);
    // Keeps Bullet from putting the object to sleep, after which its moves might not be noticed.
    if (e->kind == Kind::Kinematic) e->object->setActivationState(DISABLE_DEACTIVATION);
    e->pose = lonePose(*e);
    e->object->setWorldTransform(btPose(e->pose));
    addToWorld(*e);
}

Rigidbody* PhysicsWorld::Impl::resolveBody(ColliderRec& r) {
    Transform* parent = r.collider->transform().parent();
    // The search up the hierarchy is repeated only when the parent or the body generation has
    // changed. A body that belongs to another world counts as none.
    if (r.parentSeen != parent || r.bodyGenSeen != bodyGeneration) {
        r.parentSeen = parent;
        r.bodyGenSeen = bodyGeneration;
        Rigidbody* rb = r.collider->gameObject().getComponentInParent<Rigidbody>();
        r.body = rb && rb->link_.world == &self ? rb : nullptr;
    }
    return r.body;
}

void PhysicsWorld::Impl::resolve(ColliderRec& r) {
    Collider& c = *r.collider;
    Built now;
    now.live = c.isLive() && !c.gameObject().isTemplate();
    now.trigger = c.isTrigger;
    now.body = resolveBody(r);
    now.shape = c.shape();
    now.scale = c.transform().lossyScale();
    // everBuilt is needed because a first snapshot could happen to equal the default one.
    if (r.everBuilt && now == r.built) return;
    r.everBuilt = true;
    leaveOwner(r);
    r.built = now;
    if (!now.live || now.shape.kind == ColliderShape::Kind::None) return;
    // Triggers, characters and colliders without a body get an object of their own; the rest
    // become parts of the body's shape.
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

void PhysicsWorld::Impl::leaveOwner(ColliderRec& r) {
    Entry* e = r.owner;
    if (!e) return;
    // Cleared first, because dropLone frees the entry. A body is only marked dirty and keeps its
    // old shape until syncStructure rebuilds it.
    r.owner = nullptr;
    if (e->lone == &r) {
        dropLone(e);
    } else {
        std::erase(e->parts, &r);
        e->dirty = true;
    }
}

void PhysicsWorld::Impl::buildBody(Entry& e) {
    Rigidbody& rb = *e.rb;
    glm::vec3 v(0.f), w(0.f);
    bool hadBody = e.object != nullptr;
    // Velocities must be read before the old body is destroyed, so that adding or removing a
    // collider does not stop a moving body.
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
            // The child's place in the body's frame: its pivot relative to the body, plus its
            // scaled centre turned by the relative rotation. A pivot 2 to the side with a centre 1
            // up and no rotation ends at (2, 1, 0).
            glm::vec3 at = inv * (ct.position() - bodyPose.position) + rel * (b.shape.center * b.scale);
            comp->addChildShape(btTransform(bt(rel), bt(at)), child.get());
            // The compound holds raw pointers, so the entry keeps the children alive.
            e.children.push_back(std::move(child));
            kept.push_back(part);
        }
        // Parts without a usable shape stay listed but are not children: keep the child order in step.
        std::stable_partition(e.parts.begin(), e.parts.end(), [&](ColliderRec* p) {
            return std::find(kept.begin(), kept.end(), p) != kept.end();
        });
        e.shape = std::move(comp);
    }
    // Bullet takes mass 0 as immovable, hence the floor; a mass that is not finite becomes 1.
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

btVector3 PhysicsWorld::Impl::inertiaOf(const Entry& e, float mass) {
    btVector3 inertia(0, 0, 0);
    if (e.shape && (!e.compound || !e.children.empty())) e.shape->calculateLocalInertia(mass, inertia);
    // Zero inertia would mean a body that cannot be turned, so a tenth of the mass is used on each
    // axis: mass 2 gives 0.2.
    if (inertia.isZero()) inertia = btVector3(1, 1, 1) * mass * 0.1f;
    return inertia;
}

void PhysicsWorld::Impl::applySettings(Entry& e) {
    Rigidbody& rb = *e.rb;
    bool active = rb.gameObject().activeInHierarchy() && !rb.gameObject().isTemplate();
    // A new ignore group re-enters the world too, so that pairs made under the old one are dropped or found.
    bool changedKind = e.mass < 0.f || e.kinematic != rb.isKinematic || e.active != active ||
                       e.ignoreGroup != rb.ignoreGroup;
    if (!changedKind && e.mass == rb.mass && e.gravity == rb.useGravity && e.constraints == rb.constraints &&
        e.drag == rb.drag && e.angularDrag == rb.angularDrag)
        return;
    btRigidBody* body = e.body();
    // Must come before the flags change, since Bullet picks a body's collision filter from them
    // when it is added.
    if (changedKind) removeFromWorld(e);
    e.ignoreGroup = rb.ignoreGroup;
    body->setUserIndex(rb.ignoreGroup > 0 && rb.ignoreGroup <= unsigned(INT_MAX) ? static_cast<int>(rb.ignoreGroup) : -1);
    float mass = std::max(std::isfinite(rb.mass) ? rb.mass : 1.f, 1e-4f);
    if (rb.isKinematic) {
        body->setMassProps(0.f, btVector3(0, 0, 0));
        // Setting mass 0 also marks the body static in Bullet, so that flag is taken off again
        // here.
        body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                ~btCollisionObject::CF_STATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        e.kind = Kind::Kinematic;
    } else {
        body->setMassProps(mass, inertiaOf(e, mass));
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Forced, because the ordinary setter does not override the no-sleep state left from being
        // kinematic.
        if (e.kind != Kind::Dynamic || changedKind) body->forceActivationState(ACTIVE_TAG);
        e.kind = Kind::Dynamic;
    }
    body->updateInertiaTensor();
    unsigned c = static_cast<unsigned>(rb.constraints);
    // A set bit locks an axis: 1, 2 and 4 for moving along x, y and z, and 8, 16 and 32 for
    // turning about them. The value 10 gives linear factors (1, 0, 1) and angular factors (0, 1,
    // 1).
    body->setLinearFactor(btVector3((c & 1u) ? 0 : 1, (c & 2u) ? 0 : 1, (c & 4u) ? 0 : 1));
    body->setAngularFactor(btVector3((c & 8u) ? 0 : 1, (c & 16u) ? 0 : 1, (c & 32u) ? 0 : 1));
    // A freeze also stops the motion the body already had along the frozen axes.
    body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
    body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
    body->setDamping(damping(rb.drag), damping(rb.angularDrag));
    // Without the flag, adding the body to the world later would give it the world's gravity
    // again.
    if (rb.useGravity) body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (changedKind && active) {
        // The transform may have moved while the body was out of the world, so a kinematic one
        // enters at its present pose.
        if (e.kind == Kind::Kinematic) e.pose = worldPose(rb.transform()), body->setWorldTransform(e.bodyPose(e.pose));
        addToWorld(e);
    }
    body->setGravity(rb.useGravity ? bt(gravity) : btVector3(0, 0, 0));
    // A sleeping body would not notice the new gravity. This compares with the old setting, so it
    // must come before the settings are stored below.
    if (e.gravity != rb.useGravity) body->activate(true);
    e.mass = rb.mass, e.kinematic = rb.isKinematic, e.gravity = rb.useGravity, e.constraints = rb.constraints;
    e.drag = rb.drag, e.angularDrag = rb.angularDrag, e.active = active;
}

void PhysicsWorld::Impl::syncStructure() {
    // Colliders go first, because resolving them is what adds parts to bodies and marks them
    // dirty.
    for (auto& r : colliders) resolve(*r);
    pending.clear();
    for (auto& e : bodies) {
        if (e->dirty) buildBody(*e);
        else applySettings(*e);
    }
    structureChanged = false;
}

void PhysicsWorld::Impl::syncPoses() {
    for (auto& e : lones) {
        if (!e->object) continue;
        Pose p = lonePose(*e);
        if (p == e->pose) continue;
        e->pose = p;
        e->object->setWorldTransform(btPose(p));
        // Bounds can be updated only for objects already in the world; a queued one gets its
        // bounds on insertion.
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

void PhysicsWorld::Impl::sync() {
    syncStructure();
    // Insertion comes before the poses, because syncPoses skips bodies that are not yet in the
    // world.
    insertQueued();
    syncPoses();
    syncedFrame = engine.time().frameCount;
    syncedStep = stepCount;
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& e : bodies) {
        // Sleeping bodies have not moved, and kinematic ones take their pose from the transform,
        // so neither is written.
        if (!e->inWorld || e->kind != Kind::Dynamic || !e->body()->isActive()) continue;
        const Pose p = e->objectPose(e->body()->getWorldTransform());
        Transform& tr = e->rb->transform();
        tr.setPosition(p.position);
        tr.setRotation(p.rotation);
        e->pose = worldPose(tr);
    }
}

} // namespace engine
