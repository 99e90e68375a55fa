#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace frontend {

// Beside a loading panel: the panel still fills for its full wait, but the scene behind it is read ahead on a
// worker from the moment it shows, and after `readySeconds` a "Press any key" line shows: a key, a click or a
// touch then goes on at once by running the screen's pending load now (which waits for the reading if it is
// not done yet). Game time alone decides when the line shows, so scripted runs stay the same run to run.
class LoadingShortcut : public engine::Behaviour {
public:
    // The "Press any key" line; hidden until the scene is ready.
    engine::Ref<engine::GameObject> prompt;
    // The object whose behaviour holds the pending load (a delayed call of `operation`).
    engine::Ref<engine::GameObject> owner;
    // The delayed call that opens the next scene, e.g. "waiting" or "NextScene".
    std::string operation;
    // The scene the panel leads to; read ahead while the panel shows.
    std::string scene;
    // Seconds of game time before the line may show, so the click that opened the panel does not also close
    // it; default 1.
    float readySeconds = 1.f;

    // Seconds of game time the panel has been shown (run-time).
    float shownFor = 0.f;

    void onEnable() override;
    void update() override;

    static void describe(engine::TypeBuilder<LoadingShortcut>& t);

private:
    // The owner's behaviour waiting to run `operation`, or null.
    engine::Behaviour* pending() const;
};

} // namespace frontend
