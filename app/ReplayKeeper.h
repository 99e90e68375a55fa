#pragma once

#include "backend/headless/ScriptRunner.h"
#include "engine/JsonDocument.h"
#include "engine/Replay.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

// The game's version, as replays name it: a replay from another version is refused. Raise it whenever a change
// makes the same input play differently.
inline constexpr const char* kGameVersion = "1.0";

// Records every run of the range and every arena round, from the frame its scene is built to the frame its
// result dialog opens, and keeps two files per round in the data folder's "replays" folder: the last run and
// the best one (ROUND-last.replay, ROUND-best.replay; ROUND as the best results name it, "L3", "A12"). Plays
// one back from its file as well. One per engine (attach); a memory-only store keeps no files.
class ReplayKeeper {
public:
    explicit ReplayKeeper(engine::Engine& engine);
    ~ReplayKeeper();
    ReplayKeeper(const ReplayKeeper&) = delete;

    static ReplayKeeper& attach(engine::Engine& engine);
    // The engine's keeper, or null when none was attached.
    static ReplayKeeper* of(engine::Engine& engine);

    // Where the files go; empty: beside the store ("replays" in its folder), none for a memory-only store.
    std::filesystem::path folder;
    // Keeps every run under a number of its own as well (the monkey's runs).
    bool keepEveryRun = false;
    // Recorded in each file (the seed the session started with).
    unsigned long long seed = 1;

    std::filesystem::path replayFolder() const;
    bool recording() const { return recorder_.recording(); }
    // The run recorded so far, written to FILE now (the monkey's finding); false when no run is recorded.
    bool saveRunSoFar(const std::filesystem::path& file, std::string& why);

    // Reads a replay file and checks that this game can play it: its version, its scene and that scene's data.
    // Nothing, with one line in `why`, when it cannot.
    std::optional<engine::Replay> load(const std::filesystem::path& file, std::string& why);
    // Starts playing it: its scene is loaded and the next frames are its own (call step() for each).
    void play(engine::Replay replay);
    bool playing() const { return player_.playing(); }
    bool step() { return player_.step(); }
    bool done() const { return player_.done(); }
    void stopPlaying() { player_.stop(); }
    const engine::Replay& playingReplay() const { return player_.replay(); }

    // What a run ended with, the same for the run and its replay: result, frames, game time, shots, stars.
    static engine::Json resultOf(engine::Engine& engine);
    // The file's last saved result (written when the run ended).
    std::string lastWritten() const { return lastWritten_; }

private:
    void sceneBuilding(const std::string& scene);
    void endFrame();
    std::string hashOfScene(const std::string& scene, std::string& why) const;
    bool write(const engine::Replay& replay, const std::filesystem::path& file, std::string& why);

    engine::Engine& engine_;
    engine::ReplayRecorder recorder_;
    engine::ReplayPlayer player_;
    // The replay waiting for its scene to be built.
    std::optional<engine::Json> startPending_;
    int runs_ = 0;
    std::string lastWritten_;
};

// The script verb {"saveReplay": FILE}: the run recorded so far, written as a replay of its own; the step prints
// the run's state as `replay FILE` prints it at its end.
void addReplayVerbs(headless::ScriptOptions& options);
