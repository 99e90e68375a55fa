#pragma once

#include "engine/core/Engine.h"

namespace aircraft {

// Holds a reference to an object for the scene's sake; nothing reads or writes it.
class PlayerController1 : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;

    static void describe(engine::TypeBuilder<PlayerController1>& t) { t.field("target", &PlayerController1::target); }
};

} // namespace aircraft
