#pragma once

namespace engine {

class PhysicsWorld;

// A component's place in a physics world. A copy made by instantiate starts outside every world.
struct WorldLink {
    WorldLink() = default;
    WorldLink(const WorldLink&) {}
    WorldLink& operator=(const WorldLink&) { return *this; }
    void reset() { world = nullptr, entry = nullptr; }
    PhysicsWorld* world = nullptr;
    void* entry = nullptr;
};

} // namespace engine
