#pragma once

namespace engine {
class Engine;
}

// Makes the player's settings act on the game as they change: the master, category and background volumes on
// the engine's sound, the Controls page on the input's control settings, and the two values that the progress store also keeps (the master volume as "SoundValue",
// the window's "WindowFullscreen"), so what the game reads there agrees with the settings. A settings file found
// at start overrules the store's copies.
namespace levelplay {

void linkSettings(engine::Engine& engine);

} // namespace levelplay
