#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace frontend {

// One button operation: back to the first scene of the scene list.
class MiniGameIndex : public engine::Behaviour {
public:
    void LoadScene();

    static void describe(engine::TypeBuilder<MiniGameIndex>& t);
};

} // namespace frontend
