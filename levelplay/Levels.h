#pragma once

// The sniper range's level numbers. The level catalogue (LevelManger.cpp), the level controller, the dialogs, the
// level selection, the bot and the command line count with these; the scene data holds one entry per level
// (tools/scenes/levels.py, built by tools/build_scenes.py), and `sniper-range validate` checks that it does.

namespace levelplay {

// Levels are numbered 1..kLevelCount.
inline constexpr int kLevelCount = 24;
// The level selection opens at most this many levels, and the next button goes no further.
inline constexpr int kMostOpenLevels = 15;
// The timer keeps one limit per level index modulo this: entry k serves the indices k, k + 10, k + 20.
inline constexpr int kTimeLimitCycle = 10;

} // namespace levelplay
