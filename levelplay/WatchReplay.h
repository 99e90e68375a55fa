#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <functional>

namespace levelplay {

// How the result dialogs reach the game's replays: set by whoever keeps them (the app), per engine.
struct ReplayWatching {
    // The run that ended last can be played again here (in a window).
    std::function<bool()> canWatch;
    // Plays it again from its start.
    std::function<void()> watch;
};

// The result dialogs' "Watch replay" button: shown when the run that just ended can be watched, which its click
// starts.
class WatchReplay : public engine::Behaviour {
public:
    void start() override;
    void Watch();

    static void describe(engine::TypeBuilder<WatchReplay>& t);
};

} // namespace levelplay
