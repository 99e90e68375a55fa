#pragma once

#include "levelplay/Levels.h"
#include "levelplay/RangeMode.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

namespace engine {
class DataDirLock;
}

// The bot that plays the sniper levels headless, as a player would: it clicks play, aims and fires the rifle
// through the same calls as the scripted run's aim and fire steps, never while the walker is in the line of
// fire, and clicks next after a win.
struct AutoplayOptions {
    // Folder with build.json and the scene files.
    std::filesystem::path scenesDir;
    // Folder for the store; a fresh temporary one (removed afterwards) when unset, so that a player's own
    // progress is never touched.
    std::optional<std::filesystem::path> dataDir;
    // The hold on dataDir that the store's saves follow; null when the run holds none.
    engine::DataDirLock* dataLock = nullptr;
    // Folder of the settings file; empty: the run's settings start from the defaults and are written nowhere.
    std::filesystem::path configDir;
    unsigned long long seed = 1;
    int firstLevel = 1;
    int lastLevel = levelplay::kLevelCount;
    // The way the levels play; stored before the first level. In Marksman the bot holds its breath, waits for
    // the scope to settle on its aim, and aims over the drop and into the wind.
    levelplay::RangeMode mode = levelplay::RangeMode::Classic;
    // Real seconds per frame.
    float frameSeconds = 1.f / 60.f;
    // Asked before every frame; once it says yes the run quits as the player's quit would (the store is saved)
    // and ends. A run that plays to its end quits the same way.
    std::function<bool()> stop;
};

// How one level went.
struct LevelOutcome {
    int level = 0;
    bool won = false;
    // Why it was lost (empty when won).
    std::string reason;
    double gameSeconds = 0.0;
    int shots = 0;
    // The win's rating (0 stars when lost).
    int stars = 0;
    int score = 0;
};

// "A-B" or "N" within 1..kLevelCount; nullopt for anything else.
std::optional<std::pair<int, int>> parseLevelRange(const std::string& text);
// Every level as a range: "1-24".
std::string allLevels();

// Plays the levels and writes the play-by-play to `out`; 0 when every level was won, 1 when one was lost,
// 2 when the game could not be started (the reason goes to `err`).
int runAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err);

// Loads every scene of the build list, checks the range's level data and proves each level winnable with the
// bot in both modes; in Marksman it also fires one shot held dead on a bottle's centre (it must miss in most
// levels, and the count is printed) and one corrected shot (it must hit in every level). One line per level, and
// a non-zero exit naming the first problem. `stop` and `configDir` as for autoplay.
int runValidate(const std::filesystem::path& scenesDir, std::ostream& out, std::ostream& err,
                const std::function<bool()>& stop = {}, const std::filesystem::path& configDir = {});
