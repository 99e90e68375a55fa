#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class UiButton;
}

namespace frontend {

// Makes the button on its own object open the maker's page of apps in the store (no sound, no analytics event).
class MoreGames : public engine::Behaviour {
public:
    // The button on this object, taken at start.
    engine::Ref<engine::UiButton> MoreAppsButton;

    void start() override;

    static void describe(engine::TypeBuilder<MoreGames>& t);
};

} // namespace frontend
