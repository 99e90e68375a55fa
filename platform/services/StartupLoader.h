#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace services {

// The start-up scene's wait: once Begin is called (after the consent step), it waits and then opens the main
// menu by its build index.
class StartupLoader : public engine::Behaviour {
public:
    // Seconds of game time between the consent step and the main menu; default 6.
    float waitSeconds = 6.f;
    // Build index of the scene opened after the wait; default 2 (the main menu).
    int nextBuildIndex = 2;

    // Starts the wait; a second call while waiting changes nothing.
    void Begin();
    // Opens the next scene.
    void LoadNext();

    static void describe(engine::TypeBuilder<StartupLoader>& t);
};

} // namespace services
