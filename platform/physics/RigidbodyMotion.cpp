/*
 * Carries velocity, force and pose requests from a Rigidbody to its Bullet body. Calls that change
 * motion go through liveBody, which has the world build the body first; getters go through
 * builtBody, which builds nothing and lets them fall back to zero or to the transform. Non-finite
 * vectors are dropped before they reach the simulation, and kinematic bodies ignore pushes and
 * report zero velocity.
 */
#include "PhysicsInternals.h"

namespace engine {

namespace {

btRigidBody* liveBody(Rigidbody& rb) {
    if (!rb.link_.world) return nullptr;
    rb.link_.world->realize(rb);
    // The entry is read after realize, which may have just created the object; callers fetch the
    // pointer anew on each call instead of keeping it.
    auto* e = static_cast<Entry*>(rb.link_.entry);
    if (!e || !e->object) return nullptr;
    return e->body();
}

const btRigidBody* builtBody(const Rigidbody& rb) {
    auto* e = static_cast<const Entry*>(rb.link_.entry);
    return e && e->object ? static_cast<const btRigidBody*>(e->object.get()) : nullptr;
}

} // namespace

glm::vec3 Rigidbody::velocity() const {
    const btRigidBody* b = builtBody(*this);
    return b && !isKinematic ? gl(b->getLinearVelocity()) : glm::vec3(0.f);
}

void Rigidbody::setVelocity(glm::vec3 v) {
    if (!finite(v)) return;
    if (btRigidBody* b = liveBody(*this)) {
        if (isKinematic) return;
        // Bullet stores a velocity as given, so the per-axis factor is applied here; an axis with
        // factor 0 stays still.
        b->setLinearVelocity(bt(v) * b->getLinearFactor());
        // A sleeping body is not integrated, so it is woken for the change to show.
        b->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* b = builtBody(*this);
    return b && !isKinematic ? gl(b->getAngularVelocity()) : glm::vec3(0.f);
}

void Rigidbody::setAngularVelocity(glm::vec3 w) {
    if (!finite(w)) return;
    if (btRigidBody* b = liveBody(*this)) {
        if (isKinematic) return;
        b->setAngularVelocity(bt(w) * b->getAngularFactor());
        b->activate(true);
    }
}

void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
    if (!finite(force)) return;
    btRigidBody* b = liveBody(*this);
    if (!b || isKinematic) return;
    btVector3 f = bt(force);
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Dividing by the inverse mass multiplies by the mass, which Bullet later cancels: at 2 kg the
    // inverse is 0.5, so an acceleration of 3 becomes a force of 6.
    case ForceMode::Acceleration: b->applyCentralForce(f / b->getInvMass()); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor()); break;
    }
    b->activate(true);
}

void Rigidbody::addForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode) {
    if (!finite(force) || !finite(position)) return;
    btRigidBody* b = liveBody(*this);
    if (!b || isKinematic) return;
    // Bullet wants the lever arm from the centre of mass, not a world point; the push turns the
    // body by the cross product of arm and force.
    btVector3 rel = bt(position) - b->getCenterOfMassPosition();
    btVector3 f = bt(force);
    switch (mode) {
    case ForceMode::Force: b->applyForce(f, rel); break;
    case ForceMode::Acceleration: b->applyForce(f / b->getInvMass(), rel); break;
    case ForceMode::Impulse: b->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(f / b->getInvMass(), rel); break;
    }
    b->activate(true);
}

void Rigidbody::addTorque(glm::vec3 torque, ForceMode mode) {
    if (!finite(torque)) return;
    btRigidBody* b = liveBody(*this);
    if (!b || isKinematic) return;
    btVector3 t = bt(torque);
    switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    // The inverse of the inverse inertia is the inertia itself, so the resulting torque yields the
    // requested angular acceleration whatever the body's shape.
    case ForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
    }
    b->activate(true);
}

void Rigidbody::addExplosionForce(float strength, glm::vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(strength) || !finite(centre) || std::isnan(radius) || !std::isfinite(upwardsModifier)) return;
    btRigidBody* b = liveBody(*this);
    if (!b || isKinematic) return;
    glm::vec3 at = gl(b->getCenterOfMassPosition());
    float distance = glm::length(at - centre);
    float falloff = 1.f;
    if (radius > 0.f) {
        if (distance >= radius) return;
        // Falloff uses the true centre, not the lowered one: strength 10 and radius 4 at distance
        // 1 give 0.75, a push of 7.5. An infinite radius gives full strength.
        falloff = 1.f - distance / radius;
    }
    glm::vec3 from = centre - glm::vec3(0.f, upwardsModifier, 0.f);
    glm::vec3 away = at - from;
    float len = glm::length(away);
    // A body right on the lowered centre has no direction to normalise, so it goes straight up.
    glm::vec3 dir = len > 1e-6f ? away / len : glm::vec3(0.f, 1.f, 0.f);
    addForce(dir * (strength * falloff), mode);
}

glm::vec3 Rigidbody::position() const {
    const btRigidBody* b = builtBody(*this);
    // Bullet's transform sits at the centre of mass; objectPose turns it into the object's own
    // pose.
    return b ? static_cast<const Entry*>(link_.entry)->objectPose(b->getWorldTransform()).position : transform().position();
}

glm::quat Rigidbody::rotation() const {
    const btRigidBody* b = builtBody(*this);
    return b ? static_cast<const Entry*>(link_.entry)->objectPose(b->getWorldTransform()).rotation : transform().rotation();
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// Unlike rigidbody(), this and transform() need a non-null collider.
GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
Transform& RaycastHit::transform() const { return collider->transform(); }

} // namespace engine
