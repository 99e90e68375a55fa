#pragma once

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/data/Store.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class DataDirLock;
}

namespace autoplay {

// The scene the sniper levels play in.
inline constexpr const char* kGameplayScene = "GamePlay_KT7";

// One run of the game for the bot and for validate: an engine with the game's types, assets and physics, a
// store in its own folder, and the scene list.
class Session {
public:
    // Thrown by frame() once the run was asked to stop.
    struct Stopped {};

    explicit Session(std::function<bool()> stop) : stop_(std::move(stop)) {}
    ~Session();

    // Builds the engine on the scene list of `scenesDir` with the store in `dataDir`, or in a fresh temporary
    // folder (removed with the session) when none is given, and the settings file in `configDir`, or settings
    // of its own when that is empty. False, with the reason on `err`, when it cannot.
    bool open(const std::filesystem::path& scenesDir, const std::optional<std::filesystem::path>& dataDir,
              engine::DataDirLock* dataLock, const std::filesystem::path& configDir, unsigned long long seed,
              std::ostream& err);

    engine::Engine& e() { return *engine_; }
    // What the bullets met since the list was last cleared, by object name.
    std::vector<std::string>& hits() { return hits_; }

    // Every frame of the bot goes through here, so that a stop request takes effect at the next one.
    void frame(float dt);
    // Builds the gameplay scene for level n, as the level selection leaves things.
    bool enterLevel(int n, std::ostream& err);

private:
    std::function<bool()> stop_;
    engine::TypeRegistry registry_;
    engine::Log log_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Store> store_;
    std::unique_ptr<engine::Settings> settings_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    std::vector<std::string> hits_;
};

// Clicks the named button once it takes clicks, running frames meanwhile; false after `frames` frames.
bool clickWhenReady(Session& s, const std::string& name, float dt, int frames);
// The level's objective as the range shows it.
std::string objectiveText();
// The level's time limit in seconds, as the timer reads it (0 without a timer).
int timeLimit(engine::Engine& e, int level);

} // namespace autoplay
