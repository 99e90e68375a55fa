#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace services {

// The privacy scene: the full text of what the game keeps, and a way back to the start-up scene.
class PrivacyScreen : public engine::Behaviour {
public:
    // The scene Back returns to; default "Startup".
    std::string returnScene = "Startup";

    void Back();

    static void describe(engine::TypeBuilder<PrivacyScreen>& t);
};

} // namespace services
