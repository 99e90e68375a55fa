/*
 * Shows or hides the replay button when it starts and passes its click on to the engine's
 * ReplayWatching hooks.
 */
#include "WatchReplay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace levelplay {

void WatchReplay::start() {
    const ReplayWatching& replays = engine().extension<ReplayWatching>();
    // An unset hook hides the button; calling an empty std::function would throw.
    gameObject().setActive(replays.canWatch && replays.canWatch());
}

void WatchReplay::Watch() {
    if (const ReplayWatching& replays = engine().extension<ReplayWatching>(); replays.watch) replays.watch();
}

void WatchReplay::describe(engine::TypeBuilder<WatchReplay>& t) { t.op("Watch", &WatchReplay::Watch); }

} // namespace levelplay
