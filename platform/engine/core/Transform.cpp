#include "Transform.h"

#include "engine/base/MathConventions.h"
#include "GameObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace engine {

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    glm::vec3 pos = position();
    glm::quat rot = rotation();
    glm::vec3 scale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.f);
        localScale = scale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps + glm::vec3(1e-12f));
    }
    owner_->refreshActive(parent_ ? parent_->gameObject().activeInHierarchy() : owner_->scene() != nullptr);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition) : localPosition;
}

void Transform::setPosition(glm::vec3 world) {
    localPosition = parent_ ? parent_->inverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::setRotation(glm::quat world) {
    localRotation = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(glm::vec3 degrees) { setRotation(fromEuler(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation); }
void Transform::setLocalEulerAngles(glm::vec3 degrees) { localRotation = fromEuler(degrees); }

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

glm::vec3 Transform::forward() const { return engine::forward(rotation()); }
glm::vec3 Transform::right() const { return engine::right(rotation()); }
glm::vec3 Transform::up() const { return engine::up(rotation()); }

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.f), localScale);
    return parent_ ? parent_->localToWorld() * local : local;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    glm::vec3 p = localRotation * (localScale * local) + localPosition;
    return parent_ ? parent_->transformPoint(p) : p;
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    glm::vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    glm::vec3 s = localScale;
    for (int i = 0; i < 3; ++i)
        if (std::abs(s[i]) < 1e-12f) s[i] = 1e-12f;
    return (glm::inverse(localRotation) * (p - localPosition)) / s;
}

glm::vec3 Transform::transformDirection(glm::vec3 local) const { return rotation() * local; }
glm::vec3 Transform::inverseTransformDirection(glm::vec3 world) const { return glm::inverse(rotation()) * world; }

void Transform::translate(glm::vec3 delta, Space space) {
    // Through a parent the round trip to world space and back is not exact: standing still must not creep.
    if (delta == glm::vec3(0.f)) return;
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

namespace {

// q turned by the half-angle (c = cos, s = sin) about its own axis `axis`: q * (c, s * unit axis), written out
// so that the zero terms of the one-axis quaternion cost nothing.
inline glm::quat turnedAbout(const glm::quat& q, int axis, float c, float s) {
    switch (axis) {
    case 0: return {q.w * c - q.x * s, q.x * c + q.w * s, q.y * c + q.z * s, q.z * c - q.y * s};
    case 1: return {q.w * c - q.y * s, q.x * c - q.z * s, q.y * c + q.w * s, q.z * c + q.x * s};
    default: return {q.w * c - q.z * s, q.x * c + q.y * s, q.y * c - q.x * s, q.z * c + q.w * s};
    }
}

// q brought back to unit length. A unit rotation turned by a unit turn is off by a few rounding errors only, and
// one Newton step towards 1 / |q| puts it back as well as a square root and a division would, at a fraction of
// the wait; anything further off takes the full normalisation.
glm::quat renormalized(const glm::quat& q) {
    const float n = glm::dot(q, q);
    if (std::abs(n - 1.f) < 1e-4f) return q * (1.5f - 0.5f * n);
    return glm::normalize(q);
}

} // namespace

AxisTurn::AxisTurn(int axis_, float degrees_) : axis(std::clamp(axis_, 0, 2)), degrees(degrees_) {
    const float half = glm::radians(degrees) * 0.5f;
    cosHalf = std::cos(half);
    sinHalf = std::sin(half);
}

void Transform::rotate(const AxisTurn& turn) {
    if (turn.degrees == 0.f) return;
    localRotation = renormalized(turnedAbout(localRotation, turn.axis, turn.cosHalf, turn.sinHalf));
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
    const int turning = (eulerDegrees.x != 0.f) + (eulerDegrees.y != 0.f) + (eulerDegrees.z != 0.f);
    if (turning == 0) return;
    if (turning > 1) {
        glm::quat delta = fromEuler(eulerDegrees);
        if (space == Space::Self) localRotation = glm::normalize(rotateLocal(localRotation, delta));
        else setRotation(rotateWorld(rotation(), delta));
        return;
    }
    // Most turns in a scene go about one axis (spinners, rotators, a plane's yaw): one sine and cosine and one
    // short product instead of three angle-axis turns and two full products.
    const int axis = eulerDegrees.x != 0.f ? 0 : (eulerDegrees.y != 0.f ? 1 : 2);
    const AxisTurn turn(axis, eulerDegrees[axis]);
    if (space == Space::Self) {
        rotate(turn);
        return;
    }
    const glm::quat delta = turnedAbout(glm::quat(1.f, 0.f, 0.f, 0.f), axis, turn.cosHalf, turn.sinHalf);
    setRotation(rotateWorld(rotation(), delta));
}

void Transform::lookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    glm::vec3 dir = worldTarget - position();
    if (glm::length(dir) < 1e-9f) return;
    setRotation(lookRotation(dir, worldUp));
}

} // namespace engine
