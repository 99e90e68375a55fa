/*
 * Keeps the playback state of two components: Animator holds one current state and its clock,
 * Animation a set of clips with a time, weight and speed each. No model is posed here; times and
 * weights are kept for others to read. Calls such as play() and crossFade() set up the states, and
 * update() then advances the times, moves the weights towards their targets, halts finished clips
 * and starts the next queued one.
 */
#include "Animation.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

Json FieldTraits<AnimatorParameters>::read(const AnimatorParameters& p) {
    Json floats = Json::object();
    for (auto& [k, v] : p.floats) floats[k] = v;
    Json bools = Json::object();
    for (auto& [k, v] : p.bools) bools[k] = v;
    return Json{{"floats", floats}, {"bools", bools}};
}

// Replaces the whole set and does not merge: a group left out of the JSON ends up empty. Values
// are gathered in `out` and moved over at the end, so a FieldError leaves the old parameters as
// they were.
void FieldTraits<AnimatorParameters>::write(AnimatorParameters& p, const Json& j, LoadContext&) {
    if (!j.is_object()) throw FieldError("expected {\"floats\": {...}, \"bools\": {...}}");
    AnimatorParameters out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "floats" && it.key() != "bools") throw FieldError("unknown field '" + it.key() + "'");
        if (!it.value().is_object()) throw FieldError(it.key() + ": expected an object");
        for (auto e = it.value().begin(); e != it.value().end(); ++e) {
            if (it.key() == "floats") {
                if (!e.value().is_number()) throw FieldError("floats." + e.key() + ": expected a number");
                out.floats[e.key()] = jsonNumber<float>(e.value());
            } else {
                if (!e.value().is_boolean()) throw FieldError("bools." + e.key() + ": expected true or false");
                out.bools[e.key()] = e.value().get<bool>();
            }
        }
    }
    p = std::move(out);
}

// ---- Animator ----

bool Animator::hasState(const std::string& state) const {
    return std::find(states.begin(), states.end(), state) != states.end();
}

// Restarts the clock even when the state is already the current one. An unknown name is logged and
// leaves the current state running.
void Animator::play(const std::string& state) {
    if (!hasState(state)) {
        engine().log().warning(fmt::format("Animator on '{}' has no state '{}'", gameObject().name, state));
        return;
    }
    current_ = state;
    stateTime_ = 0.f;
}

// Not wrapped: with stateLength 2 and 3 seconds played it returns 1.5, so a caller can tell that
// the state has run past its end.
float Animator::normalizedTime() const { return stateLength > 0.f ? stateTime_ / stateLength : 0.f; }

float Animator::getFloat(const std::string& name) const {
    auto it = parameters.floats.find(name);
    return it == parameters.floats.end() ? 0.f : it->second;
}

bool Animator::getBool(const std::string& name) const {
    auto it = parameters.bools.find(name);
    return it != parameters.bools.end() && it->second;
}

void Animator::awake() {
    // Someone may already have chosen a state from code before the object woke.
    if (!current_.empty() || states.empty()) return;
    // A defaultState missing from `states` is refused by play() with a warning, and no state
    // becomes current.
    play(defaultState.empty() ? states.front() : defaultState);
}

void Animator::update() { stateTime_ += engine().time().deltaTime * speed; }

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("states", &Animator::states)
        .field("defaultState", &Animator::defaultState)
        .field("speed", &Animator::speed)
        .field("stateLength", &Animator::stateLength)
        .field("parameters", &Animator::parameters)
        .state("currentState", &Animator::current_)
        .state("stateTime", &Animator::stateTime_)
        .op("Play", &Animator::play);
}

// ---- Animation ----

void AnimationClip::describe(StructBuilder<AnimationClip>& s) {
    s.field("name", &AnimationClip::name)
        .field("length", &AnimationClip::length)
        .field("speed", &AnimationClip::speed)
        .field("loop", &AnimationClip::loop);
}

int Animation::indexOf(const std::string& name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animation::find(const std::string& name, const char* operation) const {
    const int i = indexOf(name);
    if (i < 0) engine().log().warning(fmt::format("Animation on '{}' has no clip '{}' ({})", gameObject().name, name, operation));
    return i;
}

// Brings states_ to the length of `clips` before each access, so clips may be added or removed at
// any time. A new entry copies its clip's speed; later changes to the clip's speed do not reach
// it. Entries match clips by position, not by name, and a returned reference holds only until
// states_ next grows or shrinks past it.
Animation::ClipState& Animation::state(int i) const {
    while (states_.size() < clips.size()) {
        ClipState s;
        s.speed = clips[states_.size()].speed;
        states_.push_back(s);
    }
    states_.resize(clips.size());
    return states_[static_cast<size_t>(i)];
}

void Animation::halt(int i) {
    ClipState& s = state(i);
    s.playing = false;
    s.time = 0.f;
    s.weight = s.targetWeight = s.fadeRate = 0.f;
    // Cleared only for the current clip: during a cross-fade the outgoing clip is halted later,
    // and that must not wipe the name of the incoming one.
    if (current_ == clips[static_cast<size_t>(i)].name) current_.clear();
}

// Cuts to one clip at full weight with no fade. A clip that is already playing keeps its time, so
// calling play() on it again does not rewind it.
void Animation::startAlone(int i) {
    for (int k = 0; k < static_cast<int>(clips.size()); ++k)
        if (k != i) halt(k);
    ClipState& s = state(i);
    if (!s.playing) s.time = 0.f;
    s.playing = true;
    s.weight = s.targetWeight = 1.f;
    s.fadeRate = 0.f;
    current_ = clips[static_cast<size_t>(i)].name;
}

void Animation::play(const std::string& name) {
    const int i = find(name, "play");
    if (i < 0) return;
    queue_.clear();
    startAlone(i);
}

void Animation::crossFade(const std::string& name, float seconds) {
    // Without a duration this is a plain cut, which also keeps the division below from dividing by
    // zero.
    if (seconds <= 0.f) {
        play(name);
        return;
    }
    const int i = find(name, "cross-fade");
    if (i < 0) return;
    queue_.clear();
    // Weight per second: a fade of 0.25 seconds gives 4, so a full change from 0 to 1 takes that
    // long and one from 0.5 to 1 half of it.
    const float rate = 1.f / seconds;
    for (int k = 0; k < static_cast<int>(clips.size()); ++k) {
        ClipState& s = state(k);
        if (k == i) {
            // A clip already playing, perhaps still fading out, goes on from its present time and
            // weight, so it does not jump.
            if (!s.playing) {
                s.time = 0.f;
                s.weight = 0.f;
                s.playing = true;
            }
            s.targetWeight = 1.f;
        } else if (s.playing) {
            s.targetWeight = 0.f;
        }
        s.fadeRate = rate;
    }
    current_ = name;
}

// The name is checked when queued. The queue waits until no clip plays at all, so a looping clip
// holds it back until that clip is stopped or faded out.
void Animation::playQueued(const std::string& name) {
    if (find(name, "queue") < 0) return;
    if (isPlaying()) queue_.push_back(name);
    else play(name);
}

void Animation::stop() {
    for (int k = 0; k < static_cast<int>(clips.size()); ++k) halt(k);
    queue_.clear();
}

// Unlike stop() without a name, this keeps the queue, so the next update() may start the clip
// waiting there.
void Animation::stop(const std::string& name) {
    if (const int i = find(name, "stop"); i >= 0) halt(i);
}

bool Animation::isPlaying(const std::string& name) const {
    const int i = indexOf(name);
    return i >= 0 && state(i).playing;
}

bool Animation::isPlaying() const {
    for (int k = 0; k < static_cast<int>(clips.size()); ++k)
        if (state(k).playing) return true;
    return false;
}

void Animation::setSpeed(const std::string& name, float speed) {
    if (const int i = find(name, "speed"); i >= 0) state(i).speed = speed;
}

float Animation::speed(const std::string& name) const {
    const int i = indexOf(name);
    return i >= 0 ? state(i).speed : 0.f;
}

float Animation::time(const std::string& name) const {
    const int i = indexOf(name);
    return i >= 0 ? state(i).time : 0.f;
}

float Animation::weight(const std::string& name) const {
    const int i = indexOf(name);
    return i >= 0 ? state(i).weight : 0.f;
}

// Null for an unknown name. The pointer leads into states_, so it must not be kept across changes
// to `clips`.
const Animation::ClipState* Animation::clipState(const std::string& name) const {
    const int i = indexOf(name);
    return i >= 0 ? &state(i) : nullptr;
}

void Animation::awake() {
    // A clip already started from code is not replaced by the automatic one.
    if (playAutomatically && !clip.empty() && !isPlaying()) play(clip);
}

void Animation::update() {
    const float dt = engine().time().deltaTime;
    for (int k = 0; k < static_cast<int>(clips.size()); ++k) {
        ClipState& s = state(k);
        if (!s.playing) continue;
        const AnimationClip& c = clips[static_cast<size_t>(k)];
        s.time += dt * s.speed;
        // min and max stop the weight at its target: at rate 4 and a step of 0.1 seconds it goes
        // 0, 0.4, 0.8, 1.
        if (s.weight < s.targetWeight) s.weight = std::min(s.targetWeight, s.weight + s.fadeRate * dt);
        else if (s.weight > s.targetWeight) s.weight = std::max(s.targetWeight, s.weight - s.fadeRate * dt);
        // Comes before the loop test, so a looping clip that has faded out is halted and does not
        // wrap on unheard. Otherwise a loop keeps the remainder (2.1 seconds into a length of 2
        // becomes 0.1), and a clip that does not loop halts at its end, resetting its time and
        // weight.
        if (s.targetWeight <= 0.f && s.weight <= 0.f) halt(k);
        else if (c.loop && c.length > 0.f) s.time = std::fmod(s.time, c.length);
        else if (!c.loop && s.time >= c.length) halt(k);
    }
    // Runs after all clips have advanced, so a queued clip starts in the same update in which the
    // last one ended.
    if (!queue_.empty() && !isPlaying()) {
        // Copied, because erasing the front entry destroys the string.
        const std::string next = queue_.front();
        queue_.erase(queue_.begin());
        // Uses startAlone() because play() would clear the rest of the queue. A clip removed since
        // it was queued is skipped, and the next entry gets its turn in the following update.
        if (const int i = indexOf(next); i >= 0) startAlone(i);
    }
}

// stop() has two overloads, so its address alone does not pick one; the Stop operation is bound to
// stopAll instead.
void Animation::describe(TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .state("currentClip", &Animation::current_)
        .state("queue", &Animation::queue_)
        .op("Play", &Animation::play)
        .op("CrossFade", &Animation::crossFadeDefault)
        .op("PlayQueued", &Animation::playQueued)
        .op("Stop", &Animation::stopAll);
}

} // namespace engine
