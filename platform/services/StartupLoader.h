#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace services {

// The start-up scene's wait: once Begin is called (after the consent step), it waits and then opens the main
// menu by its build index.
class StartupLoader : public engine::Behaviour {
public:
    // Seconds of game time between the consent step and the main menu; default 6.
    float waitSeconds = 6.f;
    // Build index of the scene opened after the wait; default 2 (the main menu).
    int nextBuildIndex = 2;
    // The wait of a launch whose consent was given on an earlier one; default 6, like the first. The game's
    // start-up scene sets 0: a returning player goes to the menu as soon as it is loaded.
    float returningWaitSeconds = 6.f;

    // Starts the wait; a second call while waiting changes nothing.
    void Begin();
    // Starts the wait of a returning player (`returningWaitSeconds`); likewise once.
    void BeginReturning();
    // Opens the next scene.
    void LoadNext();

    static void describe(engine::TypeBuilder<StartupLoader>& t);
};

} // namespace services
