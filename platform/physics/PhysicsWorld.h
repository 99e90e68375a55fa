#pragma once

#include "engine/base/Ray.h"

#include <glm/glm.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Transform;
class TypeRegistry;
class Collider;
class Rigidbody;
class CharacterController;

// Layer 2 is left out of ray casts unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr int kAllLayers = ~0;

// Where a ray met a collider.
struct RaycastHit {
    glm::vec3 point{0.f};
    // Surface normal at the point, facing the ray's origin.
    glm::vec3 normal{0.f};
    // From the ray's origin to the point, world units.
    float distance = 0.f;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    GameObject& gameObject() const;
    Transform& transform() const;
};

// The physics of one engine: colliders, rigid bodies, triggers, contacts and queries. Components join and leave
// it by themselves; the engine drives it once per fixed step.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& engine() const { return engine_; }

    // Units / s²; default (0, -9.81, 0).
    glm::vec3 gravity() const;
    void setGravity(glm::vec3 gravity);

    // One physics step of `seconds`: code-moved colliders and kinematic bodies are brought to their transforms,
    // the world advances, dynamic bodies write their transforms, then the step's trigger and collision
    // callbacks run (after the step, never from inside it).
    void step(float seconds);
    // Brings the world up to date with transforms moved by code and colliders switched on. Queries do this by
    // themselves once per frame and physics step, and whenever a collider or body came or went; call it to see
    // a move made since then. (A collider switched off or deactivated is never hit, at once.)
    void syncTransforms();

    // The nearest hit within maxDistance on the layers of layerMask; triggers only when hitTriggers is set.
    // A zero or non-finite direction, a non-finite origin or a distance that is not above 0 hit nothing.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                      int layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
    // Every hit along the ray, nearest first (one per collider).
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                       int layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
    // Live colliders that overlap a sphere.
    std::vector<Collider*> overlapSphere(glm::vec3 centre, float radius, int layerMask = kAllLayers,
                                         bool hitTriggers = false);

    // Pairs of objects whose bounds overlap and that may touch (what the narrow phase looks at), for tests.
    int pairCount() const;
    // A fresh, never used value for Rigidbody::ignoreGroup.
    unsigned newIgnoreGroup();

    // Used by the physics components themselves.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    // Builds what is pending for this body now (forces and velocities need the real body).
    void realize(Rigidbody& rb);
    // The capsule sweep behind CharacterController::move.
    unsigned moveCharacter(CharacterController& cc, glm::vec3 motion, bool& grounded);
    // Drops everything (the scene is leaving).
    void clear();

    struct Impl;

private:
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

namespace physics {

// Creates the engine's physics world and hooks it into the frame (scene entry and exit, the physics step);
// returns the existing one on a second call. Physics components call it themselves when they first attach.
engine::PhysicsWorld& attach(engine::Engine& engine);
// The engine's physics world, or null before attach.
engine::PhysicsWorld* world(engine::Engine& engine);
// Registers Rigidbody, BoxCollider, CapsuleCollider, MeshCollider and CharacterController for scene files.
void registerTypes(engine::TypeRegistry& registry);

} // namespace physics
