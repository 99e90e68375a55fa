#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// The float and boolean parameters of an Animator. In scene files: {"floats": {NAME: number}, "bools": {NAME: bool}}.
struct AnimatorParameters {
    std::map<std::string, float> floats;
    std::map<std::string, bool> bools;
};

template <>
struct FieldTraits<AnimatorParameters> {
    static Json read(const AnimatorParameters& p);
    static void write(AnimatorParameters& p, const Json& j, LoadContext& ctx);
};

// A state machine of named states: one state plays at a time and every change starts the new state from its
// beginning. Game code drives the changes; the parameters are there for the renderer to pose a figure with.
class Animator : public Behaviour {
public:
    // The names of the states.
    std::vector<std::string> states;
    // The state entered on waking; empty means the first of `states`.
    std::string defaultState;
    // Playback rate, 1 = real speed (default 1).
    float speed = 1.f;
    // Seconds one pass of a state lasts, for normalizedTime (default 1).
    float stateLength = 1.f;
    AnimatorParameters parameters;

    // Starts the state from its beginning, even when it is the current one. An unknown name logs one line and
    // leaves the current state playing.
    void play(const std::string& state);
    bool hasState(const std::string& state) const;
    // Empty before the first state is entered.
    const std::string& currentState() const { return current_; }
    // Seconds of game time (times `speed`) since the current state started.
    float stateTime() const { return stateTime_; }
    // stateTime / stateLength: 0 at the start, 1 after one pass.
    float normalizedTime() const;

    void setFloat(const std::string& name, float value) { parameters.floats[name] = value; }
    // 0 for a parameter never set.
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool value) { parameters.bools[name] = value; }
    // False for a parameter never set.
    bool getBool(const std::string& name) const;

    void awake() override;
    void update() override;

    static void describe(TypeBuilder<Animator>& t);

private:
    std::string current_;
    float stateTime_ = 0.f;
};

// One clip an Animation can play. In scene files: {"name": ..., "length": ..., "speed": ..., "loop": ...}.
struct AnimationClip {
    std::string name;
    // Seconds at speed 1 (default 1).
    float length = 1.f;
    // Starting playback rate (default 1).
    float speed = 1.f;
    // A looping clip plays until stopped; any other stops at its end (default off).
    bool loop = false;

    static void describe(StructBuilder<AnimationClip>& s);
};

// Named clips played, queued and cross-faded. Several clips play at once while a cross-fade blends them; the
// current clip is the one started last. Unknown clip names log one line and change nothing.
class Animation : public Behaviour {
public:
    // Where each clip stands; the renderer blends the poses by weight.
    struct ClipState {
        bool playing = false;
        // Seconds into the clip (wrapped for looping clips).
        float time = 0.f;
        float speed = 1.f;
        // Blend weight 0..1.
        float weight = 0.f;
        float targetWeight = 0.f;
        // Weight change per second while fading.
        float fadeRate = 0.f;
    };

    std::vector<AnimationClip> clips;
    // The clip played on waking when playAutomatically is on; empty plays nothing.
    std::string clip;
    // Default on.
    bool playAutomatically = true;

    // Plays the clip alone at full weight and stops every other. A clip that is already playing goes on from where
    // it is; one that is not starts from its beginning. Clears the queue.
    void play(const std::string& name);
    // Fades the clip in and every other playing clip out over `seconds` of game time; those stop when their
    // weight reaches 0. A clip already playing goes on from where it is, so a cross-fade to the current clip
    // changes nothing. Clears the queue. 0 seconds or less is play().
    void crossFade(const std::string& name, float seconds = 0.3f);
    // Plays the clip once no clip plays any more (at once when none does). A looping clip never ends, so what is
    // queued behind it waits until it is stopped.
    void playQueued(const std::string& name);
    // Stops every clip and drops the queue.
    void stop();
    void stop(const std::string& name);

    bool isPlaying(const std::string& name) const;
    // Some clip plays.
    bool isPlaying() const;
    // Empty when nothing plays.
    const std::string& currentClip() const { return current_; }
    // Playback rate of a clip; kept across plays.
    void setSpeed(const std::string& name, float speed);
    float speed(const std::string& name) const;
    // Seconds into the clip, 0 for a clip that does not play.
    float time(const std::string& name) const;
    float weight(const std::string& name) const;
    // The state of a clip, null for an unknown name.
    const ClipState* clipState(const std::string& name) const;
    // Clip names waiting to play, first first.
    const std::vector<std::string>& queued() const { return queue_; }

    void awake() override;
    void update() override;

    static void describe(TypeBuilder<Animation>& t);

private:
    int indexOf(const std::string& name) const;
    // Logs the unknown name and returns -1.
    int find(const std::string& name, const char* operation) const;
    ClipState& state(int i) const;
    void startAlone(int i);
    void halt(int i);
    void crossFadeDefault(const std::string& name) { crossFade(name); }
    void stopAll() { stop(); }

    // Follows `clips`, which scenes and code may set after construction.
    mutable std::vector<ClipState> states_;
    std::string current_;
    std::vector<std::string> queue_;
};

} // namespace engine
