#pragma once

#include "engine/data/JsonDocument.h"
#include "engine/input/Input.h"
#include "UiPointer.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;

// A recording of what the player did in one run, frame by frame, after routing: what the game read of the
// devices (Input::Snapshot), what the interface's pointer was told between frames, and each frame's real time.
// With the state the run started from (clocks, random generator, store) it plays the run again exactly.
// What happened between two frames: what the interface's pointer was told (the first six, as UiPointer::Event
// names them; the point of a press, move or release, the direction of a focus step), the window losing or
// gaining the focus, the rifle turned to a point of the world or fired by a hand other than the devices'
// (a script's aim and fire steps, the monkey's lucky aims), and a button clicked or a slider set by such a hand
// (a script's click and slider steps: x is the control's object's place in the scene's list, y the value).
enum class ReplayEvent : unsigned char {
    Press, Move, Release, Cancel, MoveFocus, ActivateFocus, FocusLost, FocusGained, Aim, Fire, Click, Set,
};

struct ReplayFrame {
    // Real seconds the frame ran.
    float dt = 0.f;
    // What happened before this frame, in order.
    std::vector<std::pair<ReplayEvent, glm::vec3>> ui;
    // Frames that read the same share one.
    std::shared_ptr<const Input::Snapshot> input;
};

struct Replay {
    // What the game keeps about the run: its version, the scene and a hash of its data, the round, the seed,
    // the start state ("start", see captureStart) and the result. Free-form JSON for the format.
    Json header = Json::object();
    // The input of the frame before the first, which the first frame's presses are counted from.
    Input::Snapshot before;
    std::vector<ReplayFrame> frames;
};

// Most frames a replay holds: close to five hours at 60 frames a second. A longer run is not kept.
inline constexpr size_t kReplayMostFrames = size_t{1} << 20;

// The file: "SRREPLAY", the header as JSON text, the frames as changes from the frame before (a frame that
// changes nothing costs a byte, a run of them a few), and a 64-bit check of everything before it.
std::string encodeReplay(const Replay& replay);
// Reads a file's bytes; nothing, with one line in `why` ("damaged: ..."), for anything that is not a whole,
// unchanged replay. Never throws.
std::optional<Replay> decodeReplay(std::string_view bytes, std::string& why);

// FNV-1a, 64 bits.
std::uint64_t hash64(std::string_view bytes);

// The state a run starts from: the clocks, the random generator, every stored value and every setting. Taken
// between scenes (the old one gone, the new one not awake yet), where the replay puts it back.
Json captureStart(Engine& engine);
// Puts it back; false with `why` when it does not fit (then the engine may be half restored). The settings stand
// in for the player's (Settings::standIn) until the caller ends that.
bool restoreStart(Engine& engine, const Json& start, std::string& why);

// Records frames while on. The engine's hooks are taken once, when made; recording costs nothing while off.
class ReplayRecorder {
public:
    explicit ReplayRecorder(Engine& engine);
    ReplayRecorder(const ReplayRecorder&) = delete;

    // Starts recording from the next frame; the header's "start" is taken now.
    void begin(Json header);
    bool recording() const { return on_; }
    // Stops and hands the recording over.
    Replay finish();
    void cancel();
    size_t frames() const { return replay_.frames.size(); }
    // An event of the game's own (aim, fire) before the next frame.
    void note(ReplayEvent kind, glm::vec3 at = glm::vec3(0.f)) {
        if (on_) pendingUi_.emplace_back(kind, at);
    }
    // A copy of what was recorded so far.
    Replay snapshot() const { return replay_; }

private:
    Engine& engine_;
    bool on_ = false;
    Replay replay_;
    std::vector<std::pair<ReplayEvent, glm::vec3>> pendingUi_;
};

// Plays a recording: each frame, the pointer events first, then the frame with its recorded input.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Engine& engine);
    ReplayPlayer(const ReplayPlayer&) = delete;

    // Starts with the recording; the caller has restored the start state and loads the scene.
    void begin(Replay replay);
    bool playing() const { return on_; }
    bool done() const { return on_ && next_ >= replay_.frames.size(); }
    // Runs the next recorded frame; false when none is left.
    bool step();
    void stop();
    size_t frameIndex() const { return next_; }
    // Carries out the game's own events (aim, fire), which the engine cannot.
    std::function<void(ReplayEvent, glm::vec3)> onGameEvent;
    const Replay& replay() const { return replay_; }

private:
    Engine& engine_;
    bool on_ = false;
    bool inFrame_ = false;
    Replay replay_;
    size_t next_ = 0;
};

} // namespace engine
