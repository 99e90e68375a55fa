#pragma once

#include "ReplayOverlay.h"

#include "backend/headless/ScriptRunner.h"
#include "engine/data/JsonDocument.h"
#include "engine/input/InputBindings.h"
#include "engine/interface/Replay.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
class Store;
}

// The game's version, as replays name it: a replay from another version is refused. Raise it whenever a change
// makes the same input play differently.
inline constexpr const char* kGameVersion = "1.1";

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
    // Runs are recorded; off for a hand that a replay cannot follow (the bot turns the rifle itself).
    bool recordRuns = true;
    // Recorded in each file (the seed the session started with).
    unsigned long long seed = 1;

    std::filesystem::path replayFolder() const;
    bool recording() const { return recorder_.recording(); }
    // The rifle turned to a point or fired by a hand other than the devices' (a script's aim and fire, the
    // monkey's lucky aims): kept in the recording, carried out again by its replay.
    void noteAim(glm::vec3 point) { recorder_.note(engine::ReplayEvent::Aim, point); }
    void noteFire() { recorder_.note(engine::ReplayEvent::Fire); }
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
    // Stops playing; the player's own settings come back (a replay plays with the settings it was recorded with).
    void stopPlaying();
    const engine::Replay& playingReplay() const { return player_.replay(); }

    // ---- watching the last run (the result dialogs' "Watch replay") ----
    // The window can show a replay (it drives watchTick); without one nothing is offered.
    bool watchable = false;
    // (Also while it plays: the dialog it ends with offers it again, as the run's own did.)
    bool canWatch() const { return watchable && lastRun_.has_value(); }
    // Plays the run that ended last again from its start, on a copy of the progress as it stood then (the
    // player's own is set aside and comes back when it ends).
    void watchLast();
    bool watching() const { return watching_; }
    // One display frame while watching: the recorded frames its real time covers (none while paused, twice as
    // many at double speed). False when not watching.
    bool watchTick(float realSeconds);
    // A key or pad button (replayControlOf): pause and go on, double speed, skip to the end, leave at the end,
    // where the dialog was.
    void watchKey(const std::string& key);
    bool watchPaused() const { return paused_; }
    bool watchFast() const { return fast_; }
    // What the window's overlay shows of it.
    ReplayShown watchShown() const;
    // Seconds of the playing replay's run played so far, and its whole length (its frames' own times).
    double playedSeconds() const;
    double runSeconds() const;
    // Told when watching starts (true) and ends, and around a skip to the end (drawing false, then true).
    std::function<void(bool)> onWatching;
    std::function<void(bool)> drawing;

    // What a run ended with, the same for the run and its replay: result, frames, game time, shots, stars.
    static engine::Json resultOf(engine::Engine& engine);
    // The file's last saved result (written when the run ended).
    std::string lastWritten() const { return lastWritten_; }

private:
    void sceneStarting(const std::string& scene);
    void endFrame();
    std::string hashOfScene(const std::string& scene, std::string& why) const;
    bool write(const engine::Replay& replay, const std::filesystem::path& file, std::string& why);

    engine::Engine& engine_;
    engine::ReplayRecorder recorder_;
    engine::ReplayPlayer player_;
    // The replay waiting for its scene to be built.
    std::optional<engine::Json> startPending_;
    void skipToEnd();
    void endWatching();

    int nextRunNumber(const std::filesystem::path& dir);
    int runs_ = 0;
    std::optional<engine::Replay> lastRun_;
    bool watching_ = false;
    bool paused_ = false;
    bool fast_ = false;
    double owed_ = 0.0;
    std::unique_ptr<engine::Store> sandbox_;
    engine::Store* ownStore_ = nullptr;
    double realtimeBefore_ = 0.0;
    engine::ControlSettings controlsBefore_;
    std::string lastWritten_;
};

// The script verb {"saveReplay": FILE}: the run recorded so far, written as a replay of its own; the step prints
// the run's state as `replay FILE` prints it at its end.
void addReplayVerbs(headless::ScriptOptions& options);
