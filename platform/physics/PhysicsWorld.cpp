/*
 * Keeps one Bullet-backed world per engine, found through a shared map, and the records that tie
 * components to it. Adding a collider or body creates a record, links the component to it and
 * flags a structure change; realize then builds a body as soon as something needs it. A step syncs
 * from the transforms, simulates, writes back and only then delivers events. Link and record point
 * at each other, so joining and leaving must update both sides.
 */
#include "PhysicsInternals.h"

namespace engine {

namespace {
std::unordered_map<const Engine*, PhysicsWorld*>& worlds() {
    static std::unordered_map<const Engine*, PhysicsWorld*> map;
    return map;
}
} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(engine, *this)) {}

PhysicsWorld::~PhysicsWorld() {
    impl_->clear();
    auto& map = worlds();
    // The entry goes only if it names this world, since a world constructed without attach is not
    // in the map and another may be registered for the same engine.
    if (auto it = map.find(&engine_); it != map.end() && it->second == this) map.erase(it);
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(glm::vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(bt(g));
    // Bullet's own setter passes over sleeping bodies, so built bodies that use gravity get the
    // new value here and are woken to feel it.
    for (auto& e : impl_->bodies)
        if (e->object && e->rb->useGravity) {
            e->body()->setGravity(bt(g));
            e->body()->activate(true);
        }
}

void PhysicsWorld::syncTransforms() { impl_->sync(); }

void PhysicsWorld::step(float seconds) {
    Impl& m = *impl_;
    m.sync();
    // With zero substeps Bullet advances once by exactly the given time instead of cutting it into
    // fixed ticks. A zero, negative or non-finite time skips only this call; syncing, write-back
    // and events still run.
    if (seconds > 0.f && std::isfinite(seconds)) m.world.stepSimulation(seconds, 0);
    ++m.stepCount;
    m.writeBack();
    std::vector<Event> events = m.collectContacts();
    for (const Event& ev : events) m.deliver(ev);
}

int PhysicsWorld::pairCount() const {
    impl_->insertQueued();
    return impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}

unsigned PhysicsWorld::newIgnoreGroup() { return ++impl_->lastIgnoreGroup; }

void PhysicsWorld::add(Collider& c) {
    if (c.link_.world == this) return;
    if (c.link_.world) c.link_.world->remove(c);
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->id = ++impl_->nextColliderId;
    rec->character = dynamic_cast<CharacterController*>(&c) != nullptr;
    rec->index = impl_->colliders.size();
    c.link_.world = this;
    c.link_.entry = rec.get();
    impl_->pending.push_back(rec.get());
    impl_->colliders.push_back(std::move(rec));
    impl_->structureChanged = true;
}

void PhysicsWorld::remove(Collider& c) {
    if (c.link_.world != this) return;
    Impl& m = *impl_;
    auto* rec = static_cast<ColliderRec*>(c.link_.entry);
    // The owner, the pending list and the contact pairs let go of the record before pop_back frees
    // it.
    m.leaveOwner(*rec);
    std::erase(m.pending, rec);
    m.forgetPairs(c);
    size_t i = rec->index;
    // Swapping with the last record avoids shifting the rest: of four records, removing index 1
    // moves the one at 3 into slot 1, and its stored index must follow.
    if (i + 1 != m.colliders.size()) {
        std::swap(m.colliders[i], m.colliders.back());
        m.colliders[i]->index = i;
    }
    m.colliders.pop_back();
    c.link_.reset();
    m.structureChanged = true;
}

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.link_.world == this) return;
    if (rb.link_.world) rb.link_.world->remove(rb);
    Impl& m = *impl_;
    auto e = std::make_unique<Entry>();
    e->rb = &rb;
    e->kind = Kind::Dynamic;
    e->index = m.bodies.size();
    rb.link_.world = this;
    rb.link_.entry = e.get();
    m.bodies.push_back(std::move(e));
    ++m.bodyGeneration;
    m.structureChanged = true;
}

void PhysicsWorld::remove(Rigidbody& rb) {
    if (rb.link_.world != this) return;
    Impl& m = *impl_;
    Entry* e = static_cast<Entry*>(rb.link_.entry);
    m.destroyObject(*e);
    // The colliders stay in the world, so their pointers to this entry are cleared before it is
    // freed.
    for (ColliderRec* part : e->parts) {
        part->owner = nullptr;
        part->everBuilt = false;
    }
    size_t i = e->index;
    if (i + 1 != m.bodies.size()) {
        std::swap(m.bodies[i], m.bodies.back());
        m.bodies[i]->index = i;
    }
    m.bodies.pop_back();
    rb.link_.reset();
    ++m.bodyGeneration;
    m.structureChanged = true;
}

void PhysicsWorld::realize(Rigidbody& rb) {
    if (rb.link_.world != this) return;
    Impl& m = *impl_;
    Entry* e = m.bodyEntry(rb);
    if (e->object && !e->dirty && !m.structureChanged) return;
    // Only what concerns this body: the colliders that came since the last sync and the ones under it.
    std::vector<ColliderRec*> todo = m.pending;
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true))
        if (c->link_.world == this) todo.push_back(static_cast<ColliderRec*>(c->link_.entry));
    // A collider can be listed twice, once as pending and once as a child, so resolve has to
    // tolerate repeats.
    for (ColliderRec* r : todo) m.resolve(*r);
    m.pending.clear();
    if (e->dirty || !e->object) m.buildBody(*e);
    else m.applySettings(*e);
}

void PhysicsWorld::clear() { impl_->clear(); }

} // namespace engine

namespace physics {

engine::PhysicsWorld* world(engine::Engine& engine) {
    auto& map = engine::worlds();
    auto it = map.find(&engine);
    return it == map.end() ? nullptr : it->second;
}

engine::PhysicsWorld& attach(engine::Engine& engine) {
    if (auto* w = world(engine)) return *w;
    // The engine's hooks own the world, so it lives exactly as long as the engine.
    auto owned = std::make_shared<engine::PhysicsWorld>(engine);
    engine::PhysicsWorld* w = owned.get();
    engine::worlds()[&engine] = w;
    // The shared pointer captured here keeps the world alive; the scene hook below only borrows
    // it.
    engine.hooks().physicsStep.push_back([owned](float seconds) { owned->step(seconds); });
    engine.hooks().sceneLeaving.push_back([w](engine::Scene&) { w->clear(); });
    return *w;
}

} // namespace physics
