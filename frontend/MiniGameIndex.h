#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace frontend {

// One button operation: back to the first scene of the scene list.
class MiniGameIndex : public engine::Behaviour {
public:
    void LoadScene();

    static void describe(engine::TypeBuilder<MiniGameIndex>& t);
};

} // namespace frontend
