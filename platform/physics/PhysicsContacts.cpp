/*
 * Turns Bullet's contact points into enter and exit events and hands them to the behaviours on
 * both sides. collectContacts compares the pairs touching now with those remembered in pairs,
 * updates that map and returns the differences as events, which deliver then passes on. Pairs are
 * keyed by collider id, smaller first, so a pair is recognised whichever way round Bullet lists
 * it. forgetPairs and clear drop remembered pairs without producing events.
 */
#include "PhysicsInternals.h"

#include <exception>

namespace engine {

// The try block surrounds a single callback, so after a logged std::exception the other behaviours
// in the list are still called.
template <typename F>
void PhysicsWorld::Impl::call(Behaviour& b, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        engine.log().errorf("{} of {} on '{}' failed: {}", hook, b.typeName(), b.gameObject().name, ex.what());
    }
}

Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
    auto* e = static_cast<Entry*>(o->getUserPointer());
    if (!e) return nullptr;
    if (e->lone) return e->lone->collider;
    if (e->parts.empty()) return nullptr;
    if (!e->compound) return e->parts[0]->collider;
    // Children and parts share one order, so the child index picks the collider directly. An index
    // out of range falls back to the first part.
    if (childIndex < 0 || childIndex >= static_cast<int>(e->children.size())) return e->parts[0]->collider;
    return e->parts[static_cast<size_t>(childIndex)]->collider;
}

std::vector<Event> PhysicsWorld::Impl::collectContacts() {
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
            // Bullet keeps points for shapes that are merely close. With kTouching at 0, a
            // distance of -0.01 or 0 counts and 0.005 does not.
            if (pt.getDistance() > kTouching) continue;
            Collider* c0 = colliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = colliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            ContactPoint cp{gl(pt.getPositionWorldOnB()), gl(pt.m_normalWorldOnB), pt.getDistance()};
            // Bullet's normal points towards body 0, so it must flip when the two swap. Ids 7 and
            // 3 become the key {3, 7}, with the normal now towards 3.
            if (idOf(*c1) < idOf(*c0)) {
                std::swap(c0, c1);
                cp.normal = -cp.normal;
            }
            // Points from several manifolds of the same two colliders gather in one entry, so they
            // give one event.
            auto& t = touching[{idOf(*c0), idOf(*c1)}];
            t.a = c0, t.b = c1;
            t.contacts.push_back(cp);  // normal towards a
        }
    }
    std::vector<Event> events;
    for (auto& [key, t] : touching) {
        // A pair already remembered gives no new event, however long it goes on touching.
        if (pairs.count(key)) continue;
        bool trigger = t.a->isTrigger || t.b->isTrigger;
        // The trigger flag is stored as it was on entry, and the exit below goes by it even if
        // isTrigger changes meanwhile.
        pairs[key] = PairState{t.a, t.b, trigger};
        events.push_back({trigger ? Event::Type::TriggerEnter : Event::Type::CollisionEnter, t.a, t.b,
                          trigger ? std::vector<ContactPoint>{} : t.contacts});
    }
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (touching.count(it->first)) {
            ++it;
            continue;
        }
        // Only trigger pairs report an exit; solid ones are dropped silently.
        if (it->second.trigger) events.push_back({Event::Type::TriggerExit, it->second.a, it->second.b, {}});
        it = pairs.erase(it);
    }
    return events;
}

void PhysicsWorld::Impl::forgetPairs(const Collider& c) {
    // idOf reads the record behind link_.entry, so this must run before the link is reset.
    unsigned long long id = idOf(c);
    std::erase_if(pairs, [id](const auto& kv) { return kv.first.a == id || kv.first.b == id; });
}

std::vector<Behaviour*> PhysicsWorld::Impl::receivers(Collider& c) {
    std::vector<Behaviour*> out;
    auto collect = [&](GameObject& go) {
        if (!go.activeInHierarchy()) return;
        for (auto& comp : go.components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) out.push_back(b);
    };
    collect(c.gameObject());
    // The body's object is added only when it differs from the collider's own, or its behaviours
    // would be called twice.
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) collect(rb->gameObject());
    return out;
}

glm::vec3 PhysicsWorld::Impl::velocityOf(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->velocity() : glm::vec3(0.f);
}

void PhysicsWorld::Impl::deliver(const Event& ev) {
    for (int side = 0; side < 2; ++side) {
        Collider* mine = side == 0 ? ev.a.get() : ev.b.get();
        Collider* other = side == 0 ? ev.b.get() : ev.a.get();
        // The references are read again for each side, so the second side is skipped if either is
        // null after the first side's callbacks.
        if (!mine || !other) return;
        std::vector<Behaviour*> list = receivers(*mine);
        if (list.empty()) continue;
        if (ev.type == Event::Type::CollisionEnter) {
            Collision col;
            col.collider = other;
            col.rigidbody = other->attachedRigidbody();
            // The sign depends on the side: with the other at 2 and the receiver at -3 along an
            // axis, this side sees 5 and the other side sees -5.
            col.relativeVelocity = velocityOf(*other) - velocityOf(*mine);
            col.contacts = ev.contacts;
            // Stored normals point towards a. On side 1 the receiver is b, so this copy is turned
            // round.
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

void PhysicsWorld::Impl::dropAllPairs() {
    struct DropAll : btOverlapCallback {
        // Returning true tells Bullet to remove the pair.
        bool processOverlap(btBroadphasePair&) override { return true; }
    } drop;
    broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&drop, &dispatcher);
}

void PhysicsWorld::Impl::clear() {
    // Queued objects have not entered the Bullet world yet, so they only need to leave the queue.
    for (Entry* e : queued) e->queued = false;
    queued.clear();
    dropAllPairs();
    // Bullet finds a body to remove by a linear search of its moving bodies: taking always the first makes
    // the search end at once.
    for (auto& bodiesInWorld = world.getNonStaticRigidBodies(); bodiesInWorld.size() > 0;) {
        btRigidBody* b = bodiesInWorld[0];
        world.removeRigidBody(b);
        // The body left by a direct Bullet call, so its entry's flag is brought into line here.
        if (auto* e = static_cast<Entry*>(b->getUserPointer())) e->inWorld = false;
    }
    for (auto& r : colliders) {
        // Components can outlive the world, since ~Impl also runs clear(), and their destructors
        // look at link_.world.
        r->collider->link_.reset();
    }
    for (auto& e : bodies) {
        destroyObject(*e);
        e->rb->link_.reset();
    }
    for (auto& e : lones) destroyObject(*e);
    // The records go only after the Bullet objects are destroyed, because entries hold plain
    // pointers to them.
    colliders.clear();
    bodies.clear();
    lones.clear();
    pending.clear();
    pairs.clear();
    structureChanged = true;
}

} // namespace engine
