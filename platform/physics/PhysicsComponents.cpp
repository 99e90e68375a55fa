/*
 * Holds the component side of physics: colliders and rigid bodies join a physics world when
 * attached and leave it when detached or destroyed, going by the world pointer in their link. Each
 * concrete collider packs its fields into a common shape value, from which the world-space bounds
 * are worked out. The character controller hands its motion to the world and keeps the outcome for
 * later reads. The describe functions list fields and, for most types, add a check that names the
 * first bad field.
 */
#include "CharacterController.h"
#include "Collider.h"
#include "PhysicsWorld.h"
#include "Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Corners of a local box, placed in the world by the collider's transform.
Bounds worldBoxBounds(const Transform& t, glm::vec3 localMin, glm::vec3 localMax) {
    glm::mat4 m = t.localToWorld();
    Bounds b;
    bool first = true;
    // Bits 0, 1 and 2 of i pick max over min on x, y and z, so i = 5 is (max, min, max). All eight
    // corners are needed because a rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 p{(i & 1) ? localMax.x : localMin.x, (i & 2) ? localMax.y : localMin.y, (i & 4) ? localMax.z : localMin.z};
        glm::vec3 w = glm::vec3(m * glm::vec4(p, 1.f));
        // Seeding both ends from the first corner keeps whatever a default Bounds holds out of the
        // result.
        if (first) b.min = b.max = w, first = false;
        else b.encapsulate(w);
    }
    return b;
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::optional<FieldProblem> checkCenter(glm::vec3 c) {
    if (!finite(c)) return FieldProblem{"center", "must be finite"};
    return std::nullopt;
}

std::optional<FieldProblem> checkCapsule(glm::vec3 center, float radius, float height) {
    if (auto p = checkCenter(center)) return p;
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(radius) || radius < 0.f) return FieldProblem{"radius", "must not be negative"};
    if (!std::isfinite(height) || height < 0.f) return FieldProblem{"height", "must not be negative"};
    return std::nullopt;
}

} // namespace

// A copied link would have the new collider's destructor ask the world to remove something it
// never added.
Collider::Collider(const Collider& other) : Component(other), enabled(other.enabled), isTrigger(other.isTrigger) {}

Collider::~Collider() {
    // Covers a collider destroyed while still linked; the world's record would otherwise keep a
    // pointer to a dead object.
    if (link_.world) link_.world->remove(*this);
}

void Collider::attached() { physics::attach(engine()).add(*this); }

void Collider::detached() {
    if (link_.world) link_.world->remove(*this);
}

bool Collider::isLive() const { return enabled && gameObject().activeInHierarchy(); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

Bounds Collider::bounds() const {
    ColliderShape s = shape();
    const Transform& t = transform();
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        // Taking the absolute size keeps the min corner below the max even if code sets a negative
        // edge. Centre 1 and size 2 on an axis span 0 to 2.
        return worldBoxBounds(t, s.center - glm::abs(s.size) * 0.5f, s.center + glm::abs(s.size) * 0.5f);
    case ColliderShape::Kind::Capsule: {
        glm::vec3 scale = glm::abs(t.lossyScale());
        // Keeps the indexing of scale and dir within 0 to 2 if code sets another direction.
        int axis = std::clamp(s.direction, 0, 2);
        // The caps stay round under uneven scale, so the radius takes the larger scale of the two
        // axes across the capsule. For axis 1 these are z and x: scale (2, 1, 3) and radius 0.5
        // give 1.5.
        float r = std::abs(s.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        // Half the distance between the cap centres. Height 2 at scale 1 gives 0.5 with r = 0.5;
        // with r = 1.5 it would be -0.5, so it is held at 0 and the capsule becomes a sphere.
        float half = std::max(std::abs(s.height) * scale[axis] * 0.5f - r, 0.f);
        glm::vec3 dir(0.f);
        dir[axis] = 1.f;
        glm::quat rot = t.rotation();
        glm::vec3 c = t.transformPoint(s.center);
        glm::vec3 a = c + rot * (dir * half), b = c - rot * (dir * half);
        // The capsule is covered by the boxes of the two cap spheres, so growing the box of their
        // centres by r fits it at any rotation.
        return Bounds{glm::min(a, b) - glm::vec3(r), glm::max(a, b) + glm::vec3(r)};
    }
    case ColliderShape::Kind::Mesh:
        if (s.mesh && !s.mesh->vertices.empty()) return worldBoxBounds(t, s.mesh->boundsMin(), s.mesh->boundsMax());
        break;
    case ColliderShape::Kind::None:
        break;
    }
    // Reached without a usable mesh: the result is a box of zero size at the object's position.
    glm::vec3 p = t.position();
    return Bounds{p, p};
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("enabled", &Collider::enabled).field("isTrigger", &Collider::isTrigger);
}

void BoxCollider::fitTo(const Mesh& mesh) {
    // An empty mesh has no extent to copy, so the box keeps its present centre and size.
    if (mesh.vertices.empty()) return;
    glm::vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    // On an axis running from -1 to 3 this gives centre 1 and size 4.
    center = (lo + hi) * 0.5f;
    size = hi - lo;
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
    t.validate([](const BoxCollider& b) -> std::optional<FieldProblem> {
        if (auto p = checkCenter(b.center)) return p;
        if (!finite(b.size) || b.size.x < 0.f || b.size.y < 0.f || b.size.z < 0.f)
            return FieldProblem{"size", "no edge may be negative"};
        return std::nullopt;
    });
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    t.validate([](const CapsuleCollider& c) -> std::optional<FieldProblem> {
        if (auto p = checkCapsule(c.center, c.radius, c.height)) return p;
        if (c.direction < 0 || c.direction > 2) return FieldProblem{"direction", "the axis must be 0 (x), 1 (y) or 2 (z)"};
        return std::nullopt;
    });
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    // A missing mesh becomes kind None, which bounds() answers with a single point.
    s.kind = mesh ? ColliderShape::Kind::Mesh : ColliderShape::Kind::None;
    s.mesh = mesh;
    s.convex = convex;
    return s;
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.field("mesh", &MeshCollider::mesh).field("convex", &MeshCollider::convex);
    // The check covers described data only where it is run; code can still clear the mesh later,
    // and shape() copes with that.
    t.validate([](const MeshCollider& m) -> std::optional<FieldProblem> {
        if (!m.mesh) return FieldProblem{"mesh", "a mesh collider needs a mesh"};
        return std::nullopt;
    });
}

// Both accessors need a non-null collider, which a default-made Collision does not have.
GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    // Fixed to the object's y axis; there is no direction field as on the capsule collider.
    s.direction = 1;
    return s;
}

unsigned CharacterController::move(glm::vec3 motion) {
    PhysicsWorld* w = link_.world;
    // Read before the move, since the velocity below comes from the difference between the two
    // positions.
    glm::vec3 start = transform().position();
    if (!w || !isLive() || !finite(motion)) {
        // Outside a world there is nothing to collide with, so a finite motion is applied whole. A
        // controller that is in a world but not live stays put, and so does one given a NaN or
        // infinite motion. All these cases clear the results of the previous move.
        if (finite(motion) && !w) transform().setPosition(start + motion);
        grounded_ = false;
        flags_ = CollisionNone;
        velocity_ = glm::vec3(0.f);
        return flags_;
    }
    flags_ = w->moveCharacter(*this, motion, grounded_);
    float dt = engine().time().deltaTime;
    // A motion of 1 unit stopped after 0.1 in a frame of 0.02 seconds gives 5 units per second. A
    // frame time of zero gives zero velocity instead of a division by zero.
    velocity_ = dt > 0.f ? (transform().position() - start) / dt : glm::vec3(0.f);
    return flags_;
}

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    t.field("center", &CharacterController::center)
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth)
        .state("isGrounded", &CharacterController::grounded_);
    t.validate([](const CharacterController& c) -> std::optional<FieldProblem> {
        if (auto p = checkCapsule(c.center, c.radius, c.height)) return p;
        if (!std::isfinite(c.slopeLimit) || c.slopeLimit < 0.f || c.slopeLimit > 180.f)
            return FieldProblem{"slopeLimit", "must lie between 0 and 180 degrees"};
        if (!std::isfinite(c.skinWidth) || c.skinWidth < 0.f) return FieldProblem{"skinWidth", "must not be negative"};
        return std::nullopt;
    });
}

// The settings are carried over but link_ is not, because the world's entry belongs to the source
// body.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o), mass(o.mass), drag(o.drag), angularDrag(o.angularDrag), isKinematic(o.isKinematic),
      useGravity(o.useGravity), constraints(o.constraints), ignoreGroup(o.ignoreGroup) {}

Rigidbody::~Rigidbody() {
    if (link_.world) link_.world->remove(*this);
}

void Rigidbody::attached() { physics::attach(engine()).add(*this); }

void Rigidbody::detached() {
    if (link_.world) link_.world->remove(*this);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("constraints", &Rigidbody::constraints);
    t.validate([](const Rigidbody& r) -> std::optional<FieldProblem> {
        if (!std::isfinite(r.mass) || r.mass <= 0.f) return FieldProblem{"mass", "must be above 0"};
        if (!std::isfinite(r.drag) || r.drag < 0.f) return FieldProblem{"drag", "must not be negative"};
        if (!std::isfinite(r.angularDrag) || r.angularDrag < 0.f) return FieldProblem{"angularDrag", "must not be negative"};
        // The cast would turn a negative value into a huge one, so a single upper bound rejects
        // both ends.
        if (static_cast<unsigned>(r.constraints) > static_cast<unsigned>(RigidbodyConstraints::FreezeAll))
            return FieldProblem{"constraints", "unknown constraint flags (0 to 63)"};
        return std::nullopt;
    });
}

} // namespace engine

namespace physics {

void registerTypes(engine::TypeRegistry& registry) {
    using namespace engine;
    // The four concrete colliders name Collider as their second type, and it is registered ahead
    // of them.
    registry.add<Rigidbody>("Rigidbody");
    registry.add<Collider>("Collider");
    registry.add<BoxCollider, Collider>("BoxCollider");
    registry.add<CapsuleCollider, Collider>("CapsuleCollider");
    registry.add<MeshCollider, Collider>("MeshCollider");
    registry.add<CharacterController, Collider>("CharacterController");
}

} // namespace physics
