/*
 * Carries out the steps of a script one at a time. run() notes the step number, gives the app's
 * own verbs the first chance and otherwise dispatches through the verb table. The built-in steps
 * that let time pass all go through runFrame(), which applies the due entries of pending_, flushes
 * the feed and then has the engine make a frame; the other steps act at once or queue input for
 * the frames that follow. Keys are read here without testing that they are there, so a script must
 * have passed its checks first. A step that cannot be done leaves as a StepError, and results go
 * to out_ as one JSON object a line.
 */
#include "ScriptVerbs.h"

#include "ScriptProbes.h"

#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/Ui.h"

#include <ostream>

namespace headless {

using engine::Json;

// A limit of 0 or less means no limit. With a limit of 100 the 101st call makes no frame and asks
// the engine to quit, which ends the loops in frames() and runUntil().
void ScriptVerbs::runFrame() {
    if (options_.frameLimit > 0 && framesRun_ >= options_.frameLimit) {
        if (!engine_.quitRequested()) engine_.quit();
        return;
    }
    ++framesRun_;
    // The number of the frame about to be made; entries in pending_ are compared with it, not with
    // the frame already done.
    long long next = engine_.time().frameCount + 1;
    // Entries due on the same frame are applied in the order they were added. An apply must not
    // call later(): growing pending_ here would invalidate the iterator.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->frame <= next) {
            it->apply();
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Comes after the pending entries, so that a release they hand to the feed is part of this
    // frame's flush.
    feed_.flush(dt_);
    if (options_.beforeFrame) options_.beforeFrame(engine_);
    // beforeFrame may itself ask to quit; the frame is then skipped, though framesRun_ has counted
    // it.
    if (engine_.quitRequested()) return;
    engine_.frame(dt_);
}

void ScriptVerbs::frames(long long n) {
    for (long long i = 0; i < n && !engine_.quitRequested(); ++i) runFrame();
}

void ScriptVerbs::run(const Json& s, int index) {
    step_ = index;
    // An app verb found here is run in place of the table's, so it also wins over a built-in verb
    // of the same name.
    if (const ScriptVerb* extra = appVerbOf(s, options_)) {
        Json line;
        try {
            line = extra->run ? extra->run(s, engine_) : Json();
        } catch (const std::runtime_error& e) {
            throw StepError{e.what()};
        }
        // Anything but an object prints nothing. The step and frame are set last and replace keys
        // of those names in the app's result.
        if (line.is_object()) {
            line["step"] = step_;
            line["frame"] = engine_.time().frameCount;
            out_ << line.dump() << "\n";
        }
        return;
    }
    (this->*verbWords().at(verbOf(s)).run)(s);
}

void ScriptVerbs::later(long long frame, std::function<void()> apply) { pending_.push_back({frame, std::move(apply)}); }

void ScriptVerbs::runFrames(const Json& s) { frames(s["frames"].get<long long>()); }
void ScriptVerbs::runSeconds(const Json& s) { frames(static_cast<long long>(framesFor(s["seconds"].get<double>(), dt_))); }
void ScriptVerbs::runUntil(const Json& s) {
    std::string key = s["until"].get<std::string>();
    const Json& want = s["equals"];
    double timeout = s["timeout"].get<double>();
    // Counted in frames, so a run ends at its timeout whatever the frame time adds up to.
    const long long most = static_cast<long long>(framesFor(timeout, dt_));
    // The probe is read before any frame is run, so a value that already matches costs none. With
    // most at 3, it is read after 0, 1, 2 and 3 frames, and the step fails only if the last
    // reading differs too. A quit ends the wait without an error.
    for (long long n = 0; probes_.read(key) != want; ++n) {
        if (engine_.quitRequested()) return;
        if (n >= most)
            throw StepError{"'" + key + "' did not read " + want.dump() + " within " + Json(timeout).dump() +
                            " s (it reads " + probes_.read(key).dump() + ")"};
        runFrame();
    }
}
void ScriptVerbs::runClick(const Json& s) {
    std::string sel = s["click"].get<std::string>();
    engine::GameObject* go = requireObject(sel);
    auto* button = go->getComponent<engine::UiButton>();
    if (!button) throw StepError{"click: '" + sel + "' has no button"};
    // A selector can also find inactive objects, so this has to be tested apart from finding one.
    if (!go->activeInHierarchy()) throw StepError{"click: '" + sel + "' is not active"};
    if (!button->click()) throw StepError{"click: the button on '" + sel + "' is not clickable"};
}
void ScriptVerbs::runSlider(const Json& s) {
    std::string sel = s["slider"].get<std::string>();
    auto* slider = requireObject(sel)->getComponent<engine::UiSlider>();
    if (!slider) throw StepError{"slider: '" + sel + "' has no slider"};
    slider->setValue(s["value"].get<float>());
}
void ScriptVerbs::runCall(const Json& s) {
    std::string what = s["call"].get<std::string>();
    // The last dot parts the operation from its behaviour: "Door.open" gives "Door" and "open".
    auto dot = what.rfind('.');
    engine::Component* target = requireBehaviour(what.substr(0, dot));
    std::string op = what.substr(dot + 1);
    const engine::OpInfo* info = target->typeInfo()->findOp(op);
    engine::OpArg arg;
    if (s.contains("arg")) arg = toArg(s["arg"], info->arg);
    if (!engine_.callOperation(*target, op, arg)) throw StepError{"call: " + what + " could not run (see the log)"};
}
void ScriptVerbs::runKey(const Json& s) {
    std::string key = s["key"].get<std::string>();
    feed_.key(key, true);
    // With frameCount at 10 the release is due on frame 12: frame 11 sees the key down, and the
    // release is fed just before frame 12.
    later(engine_.time().frameCount + 2, [this, key] { feed_.key(key, false); });
}
void ScriptVerbs::runHold(const Json& s) {
    std::string name = s["hold"].get<std::string>();
    engine_.input().pressButton(name);
    // With frameCount at 10 and "frames" at 3 the button is held through frames 11, 12 and 13 and
    // released before 14. It goes straight to the engine's input, not through the feed.
    later(engine_.time().frameCount + 1 + s["frames"].get<long long>(), [this, name] { engine_.input().releaseButton(name); });
}
void ScriptVerbs::runAxis(const Json& s) { engine_.input().setAxis(s["axis"].get<std::string>(), s["value"].get<float>()); }
void ScriptVerbs::runTouches(const Json& s) {
    // Each entry is a finger event as the screen reports it; a resting finger needs none.
    for (auto& t : s["touches"]) {
        std::string phase = t["phase"].get<std::string>();
        if (phase == "stationary") continue;
        // Any other word ends up as Canceled, so a new phase needs a branch of its own here.
        const engine::TouchPhase p = phase == "began"   ? engine::TouchPhase::Began
                                     : phase == "moved" ? engine::TouchPhase::Moved
                                     : phase == "ended" ? engine::TouchPhase::Ended
                                                        : engine::TouchPhase::Canceled;
        feed_.finger(t["id"].get<int>(), p, {t["x"].get<float>(), t["y"].get<float>()});
    }
}
void ScriptVerbs::runMouse(const Json& s) {
    const std::string action = s["mouse"].get<std::string>();
    const std::string name = s.value("button", std::string("left"));
    const int button = name == "left" ? 0 : name == "right" ? 1 : 2;
    const glm::vec2 at{s["x"].get<float>(), s["y"].get<float>()};
    // A move carries its motion, as a pointer's does; a press lands where it is made.
    feed_.mouseMoved(at, action == "move" ? at - mouseAt_ : glm::vec2(0.f));
    // Kept for presses as well: after a press at x 100, a move to x 130 carries a motion of 30,
    // wherever the pointer was before the press.
    mouseAt_ = at;
    if (action == "down" || action == "click") feed_.mouseButton(button, true);
    if (action == "up") feed_.mouseButton(button, false);
    if (action == "click") later(engine_.time().frameCount + 2, [this, button] { feed_.mouseButton(button, false); });
}
void ScriptVerbs::runWheel(const Json& s) { feed_.mouseWheel(s["wheel"].get<float>()); }
void ScriptVerbs::runPad(const Json& s) {
    const std::string name = s["pad"].get<std::string>();
    if (auto button = engine::gamepadButtonNamed(name)) return feed_.gamepadButton(*button, s["down"].get<bool>());
    // Dereferenced untested: a name that is no button must be an axis.
    const engine::GamepadAxis axis = *engine::gamepadAxisNamed(name);
    // As the controller reports it: a stick's y grows downwards, the feed's upwards.
    const bool flip = axis == engine::GamepadAxis::LeftY || axis == engine::GamepadAxis::RightY;
    feed_.gamepadAxis(axis, flip ? -s["value"].get<float>() : s["value"].get<float>());
}
void ScriptVerbs::runQuit(const Json&) { engine_.quit(); }
// Runs no frame, so the values are those standing after the steps before it.
void ScriptVerbs::runProbe(const Json& s) {
    Json line = Json::object();
    line["step"] = step_;
    line["frame"] = engine_.time().frameCount;
    for (auto& k : s["probe"]) line[k.get<std::string>()] = probes_.read(k.get<std::string>());
    out_ << line.dump() << "\n";
}

engine::OpArg ScriptVerbs::toArg(const Json& j, engine::ArgKind kind) {
    using engine::ArgKind;
    switch (kind) {
    case ArgKind::None: return {};
    // A whole number is wanted as written: 2 passes and 2.0 does not, while Float below takes
    // both.
    case ArgKind::Int:
        if (!j.is_number_integer()) throw StepError{"call: the operation takes a whole number"};
        return j.get<int>();
    case ArgKind::Float:
        if (!j.is_number()) throw StepError{"call: the operation takes a number"};
        return j.get<float>();
    case ArgKind::Text:
        if (!j.is_string()) throw StepError{"call: the operation takes a text"};
        return j.get<std::string>();
    case ArgKind::Bool:
        if (!j.is_boolean()) throw StepError{"call: the operation takes true or false"};
        return j.get<bool>();
    case ArgKind::Object:
        if (!j.is_string()) throw StepError{"call: the operation takes an object selector"};
        return requireObject(j.get<std::string>());
    }
    return {};
}

engine::GameObject* ScriptVerbs::requireObject(const std::string& sel) {
    engine::GameObject* go = resolveSelector(engine_, sel);
    if (!go) throw StepError{"no object '" + sel + "' in scene '" + engine_.activeSceneName() + "'"};
    return go;
}

engine::Component* ScriptVerbs::requireBehaviour(const std::string& what) {
    engine::Component* c = findBehaviour(engine_, what);
    if (!c) throw StepError{"no " + what + " in scene '" + engine_.activeSceneName() + "'"};
    return c;
}

} // namespace headless
