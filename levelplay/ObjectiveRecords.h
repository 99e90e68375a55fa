#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <vector>

namespace levelplay {

// Kind of an objective; only Kill objectives count targets.
enum class ObjectiveTypes : std::int32_t { Secure = 0, Kill = 1, Rescue = 2 };

// A scene object that belongs to an objective (for a Kill objective: one of its targets).
struct AssociatedObject {
    // Hide the object when the tracker moves past this objective.
    bool DisableOnNext = false;
    engine::Ref<engine::GameObject> AObject;

    static void describe(engine::StructBuilder<AssociatedObject>& b) {
        b.field("DisableOnNext", &AssociatedObject::DisableOnNext);
        b.field("AObject", &AssociatedObject::AObject);
    }
};

struct Objective {
    ObjectiveTypes type = ObjectiveTypes::Secure;
    std::vector<AssociatedObject> AsociatedObjects;

    static void describe(engine::StructBuilder<Objective>& b) {
        b.field("type", &Objective::type);
        b.field("AsociatedObjects", &Objective::AsociatedObjects);
    }
};

// The objectives of one level, in the order they are pursued.
struct Level {
    std::vector<Objective> All;

    static void describe(engine::StructBuilder<Level>& b) { b.field("All", &Level::All); }
};

} // namespace levelplay
