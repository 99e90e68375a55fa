#pragma once

// The sniper range's level catalogue: what the code decides for each level, and the level numbers the level
// controller, the dialogs, the level selection, the bot and the command line count with. The table itself lives
// in tools/scenes/levels.py beside the scene data it also builds; tools/build_scenes.py writes LevelTable.inc from
// it, and `sniper-range validate` checks the scene data against the catalogue.

#include <array>

namespace levelplay {

// How a level's target group is placed at its spawn point.
enum class GroupPlacement {
    Child,   // as a child of the spawn point, keeping the group's own placement relative to its parent
    World,   // at the spawn point's world position and rotation, no parent
    Local,   // at the spawn point's local position and rotation, no parent
    Origin,  // at the world origin with no rotation
};

// One row of the level catalogue (levels 1..kLevelCount).
struct LevelRow {
    const char* log;      // logged when the level is built, or null
    int environment;      // the environment entry (0..4); spot 3 serves environment 4
    GroupPlacement placement;
    const char* objectiveText;
    int skyEntry;
    bool activateEntry;   // the group's list entry itself is made active afterwards
};

// kLevelCount, kMostOpenLevels, kTimeLimitCycle and kLevelCatalogue.
#include "LevelTable.inc"

} // namespace levelplay
