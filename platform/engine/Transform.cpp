/*
 * Stores a node's position, rotation and scale relative to its parent, and works out the world
 * values on demand by recursing up the parent links. Nothing is cached, so a changed parent shows
 * at once in its descendants, and a world read costs one step per ancestor. World setters go the
 * other way: they bring the value into the parent's frame and store only the local result. All of
 * this relies on the parent chain ending, which setParent guards.
 */
#include "Transform.h"

#include "GameObject.h"
#include "MathConventions.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace engine {

// Does nothing for the current parent, for itself or for one of its own descendants; a loop in the
// chain would make the recursive getters run forever.
void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    // Read before the links change, because these getters go through parent_.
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
        // Divides by the size of the parent's scale, held to at least 1e-6, and puts its sign
        // back: world 2 under a parent of -4 gives -0.5. The tiny offset makes a zero scale count
        // as positive, as sign(0) would wipe the result.
        localScale = scale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps + glm::vec3(1e-12f));
    }
    owner_->refreshActive(parent_ ? parent_->gameObject().activeInHierarchy() : owner_->scene() != nullptr);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself.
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

// Multiplies per axis and ignores the rotations in between, so under a turned, unevenly scaled
// parent it only approximates what localToWorld does.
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

// Scale, then rotation, then translation, the same order as localToWorld: with scale 2 and
// position (1, 0, 0), the point (3, 0, 0) becomes (7, 0, 0) in the parent's frame.
glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    glm::vec3 p = localRotation * (localScale * local) + localPosition;
    return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint from the root inwards, so the ancestors' steps come off before this one's.
glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    glm::vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    glm::vec3 s = localScale;
    for (int i = 0; i < 3; ++i)
        if (std::abs(s[i]) < 1e-12f) s[i] = 1e-12f;
    return (glm::inverse(localRotation) * (p - localPosition)) / s;
}

// Scale is left out, so the vector keeps its length.
glm::vec3 Transform::transformDirection(glm::vec3 local) const { return rotation() * local; }
glm::vec3 Transform::inverseTransformDirection(glm::vec3 world) const { return glm::inverse(rotation()) * world; }

void Transform::translate(glm::vec3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
    glm::quat delta = fromEuler(eulerDegrees);
    if (space == Space::Self) localRotation = glm::normalize(rotateLocal(localRotation, delta));
    else setRotation(rotateWorld(rotation(), delta));
}

void Transform::rotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
    // A zero axis cannot be normalised and would put NaN into the transform.
    if (glm::length(axis) < 1e-9f) return;
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    glm::vec3 dir = worldTarget - position();
    if (glm::length(dir) < 1e-9f) return;
    setRotation(lookRotation(dir, worldUp));
}

} // namespace engine
