#include "ScriptRunner.h"

#include "engine/base/FileRead.h"
#include "engine/data/DataDir.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Settings.h"
#include "engine/data/Store.h"
#include "engine/EngineTypes.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/interface/Gui.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/Ui.h"
#include "engine/interface/UiPointer.h"
#include "engine/media/Animation.h"
#include "engine/media/Audio.h"

#include <algorithm>
#include <limits>
#include <map>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>

namespace headless {

using engine::Json;

namespace {

// A problem with one step found while running (no such object, a timeout, ...).
struct StepError {
    std::string message;
};

// How far a script may go: a step that asks for more is malformed, so a run always ends.
constexpr long long kMaxFrames = 10'000'000;
constexpr double kMaxSeconds = 7 * 24 * 3600.0;
constexpr int kMaxScreen = 16384;
// The smallest frame time that still moves a float clock that has run a week.
constexpr double kMinDt = 1e-4;

Json vecJson(glm::vec3 v) { return Json::array({engine::floatJson(v.x), engine::floatJson(v.y), engine::floatJson(v.z)}); }

bool wholeIn(const Json& j, long long lo, long long hi) {
    if (j.is_number_unsigned()) {
        const unsigned long long v = j.get<unsigned long long>();
        return v <= static_cast<unsigned long long>(hi) && (lo <= 0 || v >= static_cast<unsigned long long>(lo));
    }
    return j.is_number_integer() && j.get<long long>() >= lo && j.get<long long>() <= hi;
}
bool numberIn(const Json& j, double lo, double hi) {
    return j.is_number() && std::isfinite(j.get<double>()) && j.get<double>() >= lo && j.get<double>() <= hi;
}
bool floatFits(const Json& j) { return numberIn(j, -3.4e38, 3.4e38); }

// The text with every byte that is not part of valid UTF-8 written as \xNN, so it always prints as JSON.
std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        // Overlong forms and surrogates are not valid either.
        if (ok && len == 2) ok = c >= 0xC2;
        if (ok && len == 3) ok = !(c == 0xE0 && p[i + 1] < 0xA0) && !(c == 0xED && p[i + 1] >= 0xA0);
        if (ok && len == 4) ok = !(c == 0xF0 && p[i + 1] < 0x90) && !(c == 0xF4 && p[i + 1] >= 0x90) && c <= 0xF4;
        if (!ok) {
            out += fmt::format("\\x{:02X}", c);
            ++i;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    return out;
}

// A selector's list index: "[N]" with N a whole number of at most nine digits. -1 when malformed.
long long selectorIndex(const std::string& field) {
    auto br = field.find('[');
    if (br == std::string::npos) return 0;
    if (field.back() != ']' || field.size() - br - 2 == 0 || field.size() - br - 2 > 9) return -1;
    for (size_t i = br + 1; i + 1 < field.size(); ++i)
        if (field[i] < '0' || field[i] > '9') return -1;
    return std::stoll(field.substr(br + 1, field.size() - br - 2));
}

class Runner {
public:
    Runner(const Json& script, std::string label, const ScriptOptions& options, std::ostream& out, std::ostream& err)
        : script_(script), label_(std::move(label)), options_(options), out_(out), err_(err) {}

    int run() {
        if (std::string problem = validateShape(); !problem.empty()) return bad(problem);
        engine::registerEngineTypes(registry_);
        if (options_.registerTypes) options_.registerTypes(registry_);
        log_.echoToStderr = std::getenv("SR_SCRIPT_LOG") != nullptr;
        engine_ = std::make_unique<engine::Engine>(registry_, log_);
        if (!engine_->loadBuildList(options_.scenesDir)) {
            err_ << label_ << ": cannot read the scene list in " << options_.scenesDir.string() << "\n";
            return EngineFailure;
        }
        if (std::string problem = validateNames(); !problem.empty()) return bad(problem);

        store_ = std::make_unique<engine::Store>(options_.dataDir / std::string(engine::storeFileName), log_);
        store_->load();
        store_->holdWith(options_.dataLock);
        engine_->setStore(store_.get());
        applyPrefs();
        settings_ = std::make_unique<engine::Settings>(
            options_.configDir.empty() ? std::filesystem::path()
                                       : options_.configDir / std::string(engine::settingsFileName),
            log_);
        settings_->loadOrMigrate(*store_);
        engine_->setSettings(settings_.get());
        unsigned long long seed = options_.seed ? *options_.seed : script_.value("seed", 1ull);
        engine_->random().seed(seed);
        engine_->input().setScreenSize({screen_[0], screen_[1]});
        // Mouse, key and touch steps enter where a window's device events do.
        feed_ = std::make_unique<engine::InputFeed>(engine_->input());
        feed_->setShared(true);
        feed_->setUi(&engine::uiPointer(*engine_));
        std::string first = script_.contains("scene") ? script_["scene"].get<std::string>()
                                                      : (engine_->buildList().empty() ? "" : engine_->buildList()[0]);
        // The first scene's file is read while the game prepares its engine.
        engine_->prefetchScene(first);
        if (options_.prepareEngine) options_.prepareEngine(*engine_);

        if (!engine_->enterSceneNow(first)) {
            auto lines = log_.captured();
            err_ << label_ << ": cannot start scene '" << first << "'" << (lines.empty() ? "" : ": " + lines.back()) << "\n";
            return EngineFailure;
        }

        const Json& steps = script_["steps"];
        std::string lastScene = engine_->activeSceneName();
        for (size_t i = 0; i < steps.size() && !engine_->quitRequested(); ++i) {
            step_ = static_cast<int>(i);
            lastScene = engine_->activeSceneName();
            try {
                runStep(steps[i]);
            } catch (const StepError& e) {
                err_ << label_ << ": step " << i << ": " << e.message << "\n";
                out_ << Json{{"step", i}, {"error", e.message}}.dump() << "\n";
                return EngineFailure;
            }
        }
        if (!engine_->quitRequested()) lastScene = engine_->activeSceneName();
        out_ << Json{{"end", true}, {"frame", engine_->time().frameCount}, {"scene", lastScene}}.dump()
             << "\n";
        out_.flush();
        return RanToEnd;
    }

private:
    // ---------------------------------------------------------------- the language
    //
    // Each built-in verb is one entry: the keys it takes besides its own, its check of the step's shape (before
    // anything runs), its check of the names in it (once the registry and the scene list exist) and its run.
    // The app's verbs (ScriptOptions::verbs) come first and look the same.

    using ShapeCheck = std::string (Runner::*)(const Json& step, const Json& value);
    using NameCheck = std::string (Runner::*)(const Json& step);
    using Run = void (Runner::*)(const Json& step);
    struct Verb {
        std::set<std::string> keys;
        ShapeCheck shape;
        NameCheck names;
        Run run;
    };

    static const std::map<std::string, Verb>& verbs() {
        static const std::map<std::string, Verb> table{
            {"frames", {{}, &Runner::checkFrames, nullptr, &Runner::runFrames}},
            {"seconds", {{}, &Runner::checkSeconds, nullptr, &Runner::runSeconds}},
            {"until", {{"equals", "timeout"}, &Runner::checkUntil, &Runner::namesOfUntil, &Runner::runUntil}},
            {"click", {{}, &Runner::checkSelectorVerb, &Runner::namesOfSelectorVerb, &Runner::runClick}},
            {"slider", {{"value"}, &Runner::checkSlider, &Runner::namesOfSelectorVerb, &Runner::runSlider}},
            {"call", {{"arg"}, &Runner::checkCall, &Runner::namesOfCall, &Runner::runCall}},
            {"key", {{}, &Runner::checkName, &Runner::namesOfInput, &Runner::runKey}},
            {"hold", {{"frames"}, &Runner::checkHold, &Runner::namesOfInput, &Runner::runHold}},
            {"axis", {{"value"}, &Runner::checkAxis, &Runner::namesOfInput, &Runner::runAxis}},
            {"touches", {{}, &Runner::checkTouches, nullptr, &Runner::runTouches}},
            {"mouse", {{"x", "y", "button"}, &Runner::checkMouse, nullptr, &Runner::runMouse}},
            {"wheel", {{}, &Runner::checkWheel, nullptr, &Runner::runWheel}},
            {"pad", {{"value", "down"}, &Runner::checkPad, nullptr, &Runner::runPad}},
            {"quit", {{}, &Runner::checkQuit, nullptr, &Runner::runQuit}},
            {"probe", {{}, &Runner::checkProbeList, &Runner::namesOfProbeList, &Runner::runProbe}},
        };
        return table;
    }

    // Probes: plain keys; KIND:SELECTOR keys that read one object; KIND:REST keys of their own form.
    using Plain = Json (Runner::*)();
    using OfObject = Json (Runner::*)(engine::GameObject& go);
    using RestCheck = std::string (*)(const std::string& rest);
    using RestNames = std::string (Runner::*)(const std::string& rest);
    using RestRead = Json (Runner::*)(const std::string& rest);
    struct Prefixed {
        RestCheck shape;
        RestNames names;
        RestRead read;
    };

    static const std::map<std::string, Plain>& plainProbes() {
        static const std::map<std::string, Plain> table{
            {"scene", &Runner::probeScene},       {"index", &Runner::probeIndex}, {"frame", &Runner::probeFrame},
            {"time", &Runner::probeTime},         {"realtime", &Runner::probeRealtime},
            {"timeScale", &Runner::probeTimeScale}, {"events", &Runner::probeEvents}, {"log", &Runner::probeLog},
            {"audio", &Runner::probeAudio},       {"gui", &Runner::probeGui},
        };
        return table;
    }
    static const std::map<std::string, OfObject>& objectProbes() {
        static const std::map<std::string, OfObject> table{
            {"active", &Runner::probeActive}, {"text", &Runner::probeText},   {"slider", &Runner::probeSlider},
            {"fill", &Runner::probeFill},     {"clickable", &Runner::probeClickable}, {"pos", &Runner::probePos},
            {"euler", &Runner::probeEuler},   {"anim", &Runner::probeAnim},   {"rect", &Runner::probeRect},
        };
        return table;
    }
    static const std::map<std::string, Prefixed>& prefixedProbes() {
        static const std::map<std::string, Prefixed> table{
            {"prefs", {nullptr, nullptr, &Runner::probePrefs}},
            {"global", {nullptr, nullptr, &Runner::probeGlobal}},
            {"field", {&Runner::shapeOfField, &Runner::namesOfField, &Runner::probeField}},
            {"count", {&Runner::shapeOfCount, nullptr, &Runner::probeCount}},
        };
        return table;
    }

    // What an input step may name, by verb: the keys the device layer reports, the buttons and axes the input
    // table feeds. A step naming anything else would do nothing at all, so it is a mistake in the script. An
    // input verb of its own adds its row.
    struct InputNames {
        const char* what;
        std::vector<std::string> (*names)(const engine::InputMapping& mapping);
    };
    static const std::map<std::string, InputNames>& inputNames() {
        static const std::map<std::string, InputNames> table{
            {"key", {"key", [](const engine::InputMapping&) {
                         return std::vector<std::string>(engine::keyNames().begin(), engine::keyNames().end());
                     }}},
            {"hold", {"button", [](const engine::InputMapping& m) { return m.buttonNames(); }}},
            {"axis", {"axis", [](const engine::InputMapping& m) { return m.axisNames(); }}},
        };
        return table;
    }

    static std::string verbList() {
        std::string all;
        for (auto& [name, verb] : verbs()) all += (all.empty() ? "" : ", ") + name;
        return all;
    }

    int bad(const std::string& problem) {
        err_ << label_ << ": " << problem << "\n";
        return BadScript;
    }

    // ---------------------------------------------------------------- checking the script

    std::string validateShape() {
        if (!script_.is_object()) return "a script is one JSON object";
        static const std::set<std::string> top{"seed", "dt", "screen", "prefs", "scene", "steps", "comment"};
        for (auto it = script_.begin(); it != script_.end(); ++it)
            if (!top.count(it.key())) return "unknown key '" + it.key() + "'";
        if (script_.contains("seed") && !script_["seed"].is_number_unsigned()) return "seed: expected a whole number >= 0";
        if (script_.contains("dt")) {
            if (!numberIn(script_["dt"], kMinDt, 1.0))
                return "dt: expected seconds per frame, from " + Json(kMinDt).dump() + " to 1";
            dt_ = script_["dt"].get<float>();
        }
        if (script_.contains("screen")) {
            const Json& s = script_["screen"];
            if (!s.is_array() || s.size() != 2 || !wholeIn(s[0], 1, kMaxScreen) || !wholeIn(s[1], 1, kMaxScreen))
                return "screen: expected [width, height] in pixels, each 1 to " + std::to_string(kMaxScreen);
            screen_ = {s[0].get<int>(), s[1].get<int>()};
        }
        if (script_.contains("prefs")) {
            const Json& p = script_["prefs"];
            if (!p.is_object()) return "prefs: expected an object of key: value";
            for (auto it = p.begin(); it != p.end(); ++it) {
                const Json& v = it.value();
                if (v.is_number_integer() || v.is_number_unsigned()) {
                    if (!wholeIn(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
                        return "prefs: " + it.key() + ": a whole number beyond 32 bits";
                } else if (v.is_number()) {
                    if (!floatFits(v)) return "prefs: " + it.key() + ": a number beyond a float's range";
                } else if (!v.is_string()) {
                    return "prefs: " + it.key() + ": expected a number or a text";
                }
            }
        }
        if (script_.contains("scene") && !script_["scene"].is_string()) return "scene: expected a scene name";
        if (!script_.contains("steps") || !script_["steps"].is_array()) return "steps: expected a list of steps";
        const Json& steps = script_["steps"];
        for (size_t i = 0; i < steps.size(); ++i)
            if (std::string p = validateStep(steps[i]); !p.empty()) return "step " + std::to_string(i) + ": " + p;
        return "";
    }

    // The built-in verb of the step ("" for none); `problem` says when it holds two.
    static std::string verbOf(const Json& s, std::string& problem) {
        std::string verb;
        for (auto it = s.begin(); it != s.end(); ++it) {
            if (!verbs().count(it.key())) continue;
            // "frames" is also the length of a hold.
            if ((verb == "hold" && it.key() == "frames") || (verb == "frames" && it.key() == "hold")) {
                verb = "hold";
                continue;
            }
            if (!verb.empty()) {
                problem = "more than one verb ('" + verb + "' and '" + it.key() + "')";
                return "";
            }
            verb = it.key();
        }
        return verb;
    }

    std::string validateStep(const Json& s) {
        if (!s.is_object()) return "expected an object with one verb";
        if (const ScriptVerb* extra = extraVerb(s)) return extra->check ? extra->check(s) : "";
        std::string problem;
        const std::string verb = verbOf(s, problem);
        if (!problem.empty()) return problem;
        if (verb.empty()) return "no verb; expected one of " + verbList();
        const Verb& v = verbs().at(verb);
        for (auto it = s.begin(); it != s.end(); ++it)
            if (it.key() != verb && it.key() != "comment" && !v.keys.count(it.key()))
                return "unknown key '" + it.key() + "' for " + verb;
        return (this->*v.shape)(s, s[verb]);
    }

    // Names the registry can check before anything runs: types, their fields and operations, scenes.
    std::string validateNames() {
        if (script_.contains("scene") && engine_->buildIndexOf(script_["scene"].get<std::string>()) < 0)
            return "scene: '" + script_["scene"].get<std::string>() + "' is not in the scene list";
        if (!script_.contains("scene") && engine_->buildList().empty()) return "the scene list is empty";
        const Json& steps = script_["steps"];
        for (size_t i = 0; i < steps.size(); ++i) {
            const Json& s = steps[i];
            if (extraVerb(s)) continue;
            std::string ignored;
            const Verb& v = verbs().at(verbOf(s, ignored));
            if (!v.names) continue;
            if (std::string p = (this->*v.names)(s); !p.empty()) return "step " + std::to_string(i) + ": " + p;
        }
        return "";
    }

    std::string namesOfInput(const Json& s) {
        const std::string verb = verbOfStep(s);
        const InputNames& row = inputNames().at(verb);
        const std::string name = s[verb].get<std::string>();
        const std::vector<std::string> known = row.names(engine::InputMapping::standard());
        if (std::find(known.begin(), known.end(), name) != known.end()) return "";
        std::string list;
        for (const std::string& k : known) list += (list.empty() ? "'" : ", '") + k + "'";
        return fmt::format("{}: unknown {} '{}'{}", verb, row.what, name,
                           verb == "key" ? " (keys are named as the keyboard reports them: 'Escape', 'Return', 'Left Shift', 'F3', 'A')"
                                         : "; the " + std::string(row.what) + "s are " + list);
    }

    std::string checkFrames(const Json&, const Json& v) {
        return wholeIn(v, 0, kMaxFrames) ? "" : "frames: expected a whole number from 0 to " + std::to_string(kMaxFrames);
    }
    std::string checkSeconds(const Json&, const Json& v) {
        if (!numberIn(v, 0, kMaxSeconds)) return "seconds: expected a number from 0 to " + Json(kMaxSeconds).dump();
        return framesFor(v.get<double>()) > kMaxFrames ? "seconds: more than " + std::to_string(kMaxFrames) + " frames" : "";
    }
    std::string checkUntil(const Json& s, const Json& v) {
        if (!v.is_string()) return "until: expected a probe key";
        if (!s.contains("equals")) return "until: needs \"equals\"";
        if (!s.contains("timeout") || !numberIn(s["timeout"], 0, kMaxSeconds) || s["timeout"].get<double>() <= 0)
            return "until: needs \"timeout\" in seconds, above 0 and at most " + Json(kMaxSeconds).dump();
        if (framesFor(s["timeout"].get<double>()) > kMaxFrames) return "until: the timeout is more than " + std::to_string(kMaxFrames) + " frames";
        return checkProbeKey(v.get<std::string>());
    }
    std::string checkSelectorVerb(const Json& s, const Json& v) {
        if (!v.is_string() || v.get<std::string>().empty()) return verbOfStep(s) + ": expected a selector";
        return checkSelectorShape(v.get<std::string>());
    }
    std::string checkSlider(const Json& s, const Json& v) {
        if (std::string p = checkSelectorVerb(s, v); !p.empty()) return p;
        if (!s.contains("value") || !floatFits(s["value"])) return "slider: needs a number \"value\"";
        return "";
    }
    std::string checkCall(const Json& s, const Json& v) {
        if (!v.is_string() || v.get<std::string>().find('.') == std::string::npos) return "call: expected \"BEHAVIOUR.Operation\"";
        if (s.contains("arg")) {
            const Json& a = s["arg"];
            if (!(a.is_number() || a.is_string() || a.is_boolean()))
                return "call: arg must be a number, a text (or object selector) or a boolean";
            if (a.is_number_integer() && !wholeIn(a, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
                return "call: arg is a whole number beyond 32 bits";
            if (a.is_number() && !floatFits(a)) return "call: arg is beyond a float's range";
        }
        auto at = v.get<std::string>().find('@');
        return at == std::string::npos ? "" : checkSelectorShape(v.get<std::string>().substr(at + 1, v.get<std::string>().rfind('.') - at - 1));
    }
    std::string checkName(const Json& s, const Json& v) {
        return v.is_string() && !v.get<std::string>().empty() ? "" : verbOfStep(s) + ": expected a key name";
    }
    std::string checkHold(const Json& s, const Json& v) {
        if (!v.is_string() || v.get<std::string>().empty()) return "hold: expected an input button name";
        if (!s.contains("frames") || !wholeIn(s["frames"], 1, kMaxFrames))
            return "hold: needs \"frames\", a whole number from 1 to " + std::to_string(kMaxFrames);
        return "";
    }
    std::string checkAxis(const Json& s, const Json& v) {
        if (!v.is_string() || v.get<std::string>().empty()) return "axis: expected an axis name";
        if (!s.contains("value") || !floatFits(s["value"])) return "axis: needs a number \"value\"";
        return "";
    }
    std::string checkTouches(const Json&, const Json& v) {
        if (!v.is_array()) return "touches: expected a list";
        static const std::set<std::string> phases{"began", "moved", "stationary", "ended", "cancelled"};
        for (auto& t : v) {
            if (!t.is_object() || !t.contains("id") || !wholeIn(t["id"], 0, std::numeric_limits<int>::max()) ||
                !t.contains("x") || !floatFits(t["x"]) || !t.contains("y") || !floatFits(t["y"]) || !t.contains("phase") ||
                !t["phase"].is_string() || !phases.count(t["phase"].get<std::string>()))
                return "touches: each touch needs id (a whole number >= 0), phase (began, moved, stationary, ended, "
                       "cancelled), x and y";
        }
        return "";
    }
    std::string checkMouse(const Json& s, const Json& v) {
        static const std::set<std::string> actions{"down", "up", "click", "move"};
        if (!v.is_string() || !actions.count(v.get<std::string>())) return "mouse: expected down, up, click or move";
        if (!s.contains("x") || !floatFits(s["x"]) || !s.contains("y") || !floatFits(s["y"]))
            return "mouse: needs \"x\" and \"y\" in pixels (origin bottom-left)";
        static const std::set<std::string> buttons{"left", "right", "middle"};
        if (s.contains("button") && (!s["button"].is_string() || !buttons.count(s["button"].get<std::string>())))
            return "mouse: button is left, right or middle";
        return "";
    }
    std::string checkWheel(const Json&, const Json& v) {
        return floatFits(v) ? "" : "wheel: expected notches (a number; positive turns away from the player)";
    }
    std::string checkPad(const Json& s, const Json& v) {
        if (!v.is_string()) return "pad: expected a stick, trigger or button name";
        const std::string name = v.get<std::string>();
        if (auto axis = engine::gamepadAxisNamed(name)) {
            const bool trigger = *axis == engine::GamepadAxis::LeftTrigger || *axis == engine::GamepadAxis::RightTrigger;
            if (!s.contains("value") || !floatFits(s["value"]) || s.contains("down"))
                return "pad: " + name + " needs \"value\"";
            const float value = s["value"].get<float>();
            if (value < (trigger ? 0.f : -1.f) || value > 1.f) return std::string("pad: ") + name + (trigger ? " goes from 0 to 1" : " goes from -1 to 1");
            return "";
        }
        if (engine::gamepadButtonNamed(name)) {
            if (!s.contains("down") || !s["down"].is_boolean() || s.contains("value")) return "pad: " + name + " needs \"down\": true or false";
            return "";
        }
        return "pad: '" + name + "' is no gamepad control (leftx, lefty, rightx, righty, lefttrigger, righttrigger, "
               "south, east, west, north, leftshoulder, rightshoulder, back, start, leftstick, rightstick, dpup, "
               "dpdown, dpleft, dpright)";
    }
    std::string checkQuit(const Json&, const Json& v) { return v == true ? "" : "quit: expected true"; }
    std::string checkProbeList(const Json&, const Json& v) {
        if (!v.is_array() || v.empty()) return "probe: expected a list of keys";
        for (auto& k : v) {
            if (!k.is_string()) return "probe: keys are texts";
            if (std::string p = checkProbeKey(k.get<std::string>()); !p.empty()) return p;
        }
        return "";
    }

    static std::string verbOfStep(const Json& s) {
        std::string ignored;
        return verbOf(s, ignored);
    }
    double framesFor(double seconds) const { return std::ceil(seconds / dt_ - 1e-6); }

    static std::string checkProbeKey(const std::string& key) {
        if (plainProbes().count(key)) return "";
        auto colon = key.find(':');
        if (colon == std::string::npos || colon + 1 >= key.size()) return "unknown probe key '" + key + "'";
        std::string kind = key.substr(0, colon), rest = key.substr(colon + 1);
        if (objectProbes().count(kind)) return checkSelectorShape(rest);
        if (auto it = prefixedProbes().find(kind); it != prefixedProbes().end())
            return it->second.shape ? it->second.shape(rest) : "";
        return "unknown probe key '" + key + "'";
    }
    static std::string shapeOfField(const std::string& rest) {
        return rest.find('.') == std::string::npos ? "field: expected BEHAVIOUR.field" : "";
    }
    static std::string shapeOfCount(const std::string& rest) {
        return rest.rfind("tag=", 0) == 0 || rest.rfind("name=", 0) == 0 ? "" : "count: expected tag=TAG or name=NAME";
    }
    // What can be told of a selector without the registry: a list index is a whole number.
    static std::string checkSelectorShape(const std::string& sel) {
        if (sel.empty()) return "empty selector";
        if (sel[0] != '#' && sel[0] != '@' && sel.find('[') != std::string::npos && selectorIndex(sel) < 0)
            return "selector '" + sel + "': a list index is [N], N a whole number of at most nine digits";
        return "";
    }

    std::string namesOfUntil(const Json& s) { return namesOfProbe(s["until"].get<std::string>()); }
    std::string namesOfProbeList(const Json& s) {
        for (auto& k : s["probe"])
            if (std::string p = namesOfProbe(k.get<std::string>()); !p.empty()) return p;
        return "";
    }
    std::string namesOfSelectorVerb(const Json& s) { return checkSelector(s[verbOfStep(s)].get<std::string>()); }
    std::string namesOfCall(const Json& s) {
        std::string what = s["call"].get<std::string>();
        auto dot = what.rfind('.');
        std::string behaviour = what.substr(0, dot), op = what.substr(dot + 1);
        if (std::string p = checkBehaviour(behaviour); !p.empty()) return p;
        const engine::TypeInfo* t = registry_.find(behaviour.substr(0, behaviour.find('@')));
        return t->findOp(op) ? "" : "call: " + t->name + " has no operation '" + op + "'";
    }
    std::string namesOfProbe(const std::string& key) {
        auto colon = key.find(':');
        if (colon == std::string::npos) return "";
        std::string kind = key.substr(0, colon), rest = key.substr(colon + 1);
        if (objectProbes().count(kind)) return checkSelector(rest);
        auto it = prefixedProbes().find(kind);
        return it != prefixedProbes().end() && it->second.names ? (this->*it->second.names)(rest) : "";
    }
    std::string namesOfField(const std::string& rest) {
        auto dot = rest.rfind('.');
        if (std::string p = checkBehaviour(rest.substr(0, dot)); !p.empty()) return p;
        const engine::TypeInfo* t = registry_.find(rest.substr(0, rest.find('@')).substr(0, dot));
        if (t && !t->findField(rest.substr(dot + 1))) return "field: " + t->name + " has no field '" + rest.substr(dot + 1) + "'";
        return "";
    }

    std::string checkSelector(const std::string& sel) {
        if (sel.empty()) return "empty selector";
        if (sel[0] == '@') return registry_.find(sel.substr(1)) ? "" : "unknown type '" + sel.substr(1) + "'";
        auto dot = sel.find('.');
        if (sel[0] == '#' || dot == std::string::npos) return "";
        const engine::TypeInfo* t = registry_.find(sel.substr(0, dot));
        if (!t) return "";  // a plain name with a dot in it
        std::string field = sel.substr(dot + 1);
        field = field.substr(0, field.find('['));
        const engine::FieldInfo* f = t->findField(field);
        if (!f) return t->name + " has no field '" + field + "'";
        if (!f->targets) return t->name + "." + field + " does not refer to objects";
        return "";
    }

    std::string checkBehaviour(const std::string& what) {
        auto at = what.find('@');
        std::string type = what.substr(0, at);
        if (!registry_.find(type)) return "unknown type '" + type + "'";
        if (at != std::string::npos) return checkSelector(what.substr(at + 1));
        return "";
    }

    void applyPrefs() {
        if (!script_.contains("prefs")) return;
        for (auto it = script_["prefs"].begin(); it != script_["prefs"].end(); ++it) {
            const Json& v = it.value();
            if (v.is_number_integer() || v.is_number_unsigned()) store_->setInt(it.key(), v.get<int>());
            else if (v.is_number()) store_->setFloat(it.key(), v.get<float>());
            else store_->setString(it.key(), v.get<std::string>());
        }
    }

    // ---------------------------------------------------------------- running

    void runFrame() {
        if (options_.frameLimit > 0 && framesRun_ >= options_.frameLimit) {
            if (!engine_->quitRequested()) engine_->quit();
            return;
        }
        ++framesRun_;
        long long next = engine_->time().frameCount + 1;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->frame <= next) {
                it->apply();
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        feed_->flush(dt_);
        if (options_.beforeFrame) options_.beforeFrame(*engine_);
        if (engine_->quitRequested()) return;
        engine_->frame(dt_);
    }

    void frames(long long n) {
        for (long long i = 0; i < n && !engine_->quitRequested(); ++i) runFrame();
    }

    // The app's verb this step names, if any.
    const ScriptVerb* extraVerb(const Json& s) const {
        for (auto& [name, verb] : options_.verbs)
            if (s.contains(name)) return &verb;
        return nullptr;
    }

    void runStep(const Json& s) {
        if (const ScriptVerb* extra = extraVerb(s)) {
            Json line;
            try {
                line = extra->run ? extra->run(s, *engine_) : Json();
            } catch (const std::runtime_error& e) {
                throw StepError{e.what()};
            }
            if (line.is_object()) {
                line["step"] = step_;
                line["frame"] = engine_->time().frameCount;
                out_ << line.dump() << "\n";
            }
            return;
        }
        (this->*verbs().at(verbOfStep(s)).run)(s);
    }

    void later(long long frame, std::function<void()> apply) { pending_.push_back({frame, std::move(apply)}); }

    void runFrames(const Json& s) { frames(s["frames"].get<long long>()); }
    void runSeconds(const Json& s) { frames(static_cast<long long>(framesFor(s["seconds"].get<double>()))); }
    void runUntil(const Json& s) {
        std::string key = s["until"].get<std::string>();
        const Json& want = s["equals"];
        double timeout = s["timeout"].get<double>();
        // Counted in frames, so a run ends at its timeout whatever the frame time adds up to.
        const long long most = static_cast<long long>(framesFor(timeout));
        for (long long n = 0; probe(key) != want; ++n) {
            if (engine_->quitRequested()) return;
            if (n >= most)
                throw StepError{"'" + key + "' did not read " + want.dump() + " within " + Json(timeout).dump() +
                                " s (it reads " + probe(key).dump() + ")"};
            runFrame();
        }
    }
    void runClick(const Json& s) {
        std::string sel = s["click"].get<std::string>();
        engine::GameObject* go = requireObject(sel);
        auto* button = go->getComponent<engine::UiButton>();
        if (!button) throw StepError{"click: '" + sel + "' has no button"};
        if (!go->activeInHierarchy()) throw StepError{"click: '" + sel + "' is not active"};
        if (!button->click()) throw StepError{"click: the button on '" + sel + "' is not clickable"};
    }
    void runSlider(const Json& s) {
        std::string sel = s["slider"].get<std::string>();
        auto* slider = requireObject(sel)->getComponent<engine::UiSlider>();
        if (!slider) throw StepError{"slider: '" + sel + "' has no slider"};
        slider->setValue(s["value"].get<float>());
    }
    void runCall(const Json& s) {
        std::string what = s["call"].get<std::string>();
        auto dot = what.rfind('.');
        engine::Component* target = requireBehaviour(what.substr(0, dot));
        std::string op = what.substr(dot + 1);
        const engine::OpInfo* info = target->typeInfo()->findOp(op);
        engine::OpArg arg;
        if (s.contains("arg")) arg = toArg(s["arg"], info->arg);
        if (!engine_->callOperation(*target, op, arg)) throw StepError{"call: " + what + " could not run (see the log)"};
    }
    void runKey(const Json& s) {
        std::string key = s["key"].get<std::string>();
        feed_->key(key, true);
        later(engine_->time().frameCount + 2, [this, key] { feed_->key(key, false); });
    }
    void runHold(const Json& s) {
        std::string name = s["hold"].get<std::string>();
        engine_->input().pressButton(name);
        later(engine_->time().frameCount + 1 + s["frames"].get<long long>(), [this, name] { engine_->input().releaseButton(name); });
    }
    void runAxis(const Json& s) { engine_->input().setAxis(s["axis"].get<std::string>(), s["value"].get<float>()); }
    void runTouches(const Json& s) {
        // Each entry is a finger event as the screen reports it; a resting finger needs none.
        for (auto& t : s["touches"]) {
            std::string phase = t["phase"].get<std::string>();
            if (phase == "stationary") continue;
            const engine::TouchPhase p = phase == "began"   ? engine::TouchPhase::Began
                                         : phase == "moved" ? engine::TouchPhase::Moved
                                         : phase == "ended" ? engine::TouchPhase::Ended
                                                            : engine::TouchPhase::Canceled;
            feed_->finger(t["id"].get<int>(), p, {t["x"].get<float>(), t["y"].get<float>()});
        }
    }
    void runMouse(const Json& s) {
        const std::string action = s["mouse"].get<std::string>();
        const std::string name = s.value("button", std::string("left"));
        const int button = name == "left" ? 0 : name == "right" ? 1 : 2;
        const glm::vec2 at{s["x"].get<float>(), s["y"].get<float>()};
        // A move carries its motion, as a pointer's does; a press lands where it is made.
        feed_->mouseMoved(at, action == "move" ? at - mouseAt_ : glm::vec2(0.f));
        mouseAt_ = at;
        if (action == "down" || action == "click") feed_->mouseButton(button, true);
        if (action == "up") feed_->mouseButton(button, false);
        if (action == "click") later(engine_->time().frameCount + 2, [this, button] { feed_->mouseButton(button, false); });
    }
    void runWheel(const Json& s) { feed_->mouseWheel(s["wheel"].get<float>()); }
    void runPad(const Json& s) {
        const std::string name = s["pad"].get<std::string>();
        if (auto button = engine::gamepadButtonNamed(name)) return feed_->gamepadButton(*button, s["down"].get<bool>());
        const engine::GamepadAxis axis = *engine::gamepadAxisNamed(name);
        // As the controller reports it: a stick's y grows downwards, the feed's upwards.
        const bool flip = axis == engine::GamepadAxis::LeftY || axis == engine::GamepadAxis::RightY;
        feed_->gamepadAxis(axis, flip ? -s["value"].get<float>() : s["value"].get<float>());
    }
    void runQuit(const Json&) { engine_->quit(); }
    void runProbe(const Json& s) {
        Json line = Json::object();
        line["step"] = step_;
        line["frame"] = engine_->time().frameCount;
        for (auto& k : s["probe"]) line[k.get<std::string>()] = probe(k.get<std::string>());
        out_ << line.dump() << "\n";
    }

    engine::OpArg toArg(const Json& j, engine::ArgKind kind) {
        using engine::ArgKind;
        switch (kind) {
        case ArgKind::None: return {};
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

    // ---------------------------------------------------------------- selectors

    engine::GameObject* requireObject(const std::string& sel) {
        engine::GameObject* go = resolveSelector(*engine_, sel);
        if (!go) throw StepError{"no object '" + sel + "' in scene '" + engine_->activeSceneName() + "'"};
        return go;
    }

    engine::Component* findBehaviour(const std::string& what) {
        auto at = what.find('@');
        const engine::TypeInfo* t = registry_.find(what.substr(0, at));
        if (!t) return nullptr;
        if (at == std::string::npos) return firstOfType(*engine_, *t);
        engine::GameObject* go = resolveSelector(*engine_, what.substr(at + 1));
        return go ? go->findComponent(*t) : nullptr;
    }

    engine::Component* requireBehaviour(const std::string& what) {
        engine::Component* c = findBehaviour(what);
        if (!c) throw StepError{"no " + what + " in scene '" + engine_->activeSceneName() + "'"};
        return c;
    }

    // ---------------------------------------------------------------- probes

    Json probe(const std::string& key) {
        if (auto it = plainProbes().find(key); it != plainProbes().end()) return (this->*it->second)();
        auto colon = key.find(':');
        std::string kind = key.substr(0, colon), rest = key.substr(colon + 1);
        if (auto it = prefixedProbes().find(kind); it != prefixedProbes().end()) return (this->*it->second.read)(rest);
        engine::GameObject* go = resolveSelector(*engine_, rest);
        return go ? (this->*objectProbes().at(kind))(*go) : Json();
    }

    Json probeScene() { return engine_->activeSceneName(); }
    Json probeIndex() { return engine_->activeSceneIndex(); }
    Json probeFrame() { return engine_->time().frameCount; }
    Json probeTime() { return engine_->time().time; }
    Json probeRealtime() { return engine_->time().realtimeSinceStartup; }
    Json probeTimeScale() { return engine::floatJson(engine_->time().timeScale); }
    Json probeEvents() {
        Json list = Json::array();
        if (!options_.sentEvents) return list;
        auto& sent = options_.sentEvents(*engine_);
        for (size_t i = eventsSeen_; i < sent.size(); ++i) list.push_back(printable(sent[i]));
        eventsSeen_ = sent.size();
        return list;
    }
    Json probeLog() {
        Json list = Json::array();
        for (const std::string& line : log_.takeCaptured()) list.push_back(printable(line));
        return list;
    }
    Json probeAudio() {
        Json list = Json::array();
        if (auto* rec = engine::audio(*engine_).recorder())
            for (auto& e : rec->takeEvents())
                list.push_back({{"object", printable(e.object)}, {"clip", printable(e.clip)}, {"kind", e.kind}, {"loop", e.loop},
                                {"pitch", engine::floatJson(e.pitch)}, {"volume", engine::floatJson(e.volume)}});
        return list;
    }
    Json probeGui() {
        Json list = Json::array();
        for (auto& d : engine::gui(*engine_).lastPass())
            list.push_back({{"kind", d.kind},
                            {"rect", Json::array({engine::floatJson(d.rect.x), engine::floatJson(d.rect.y),
                                                  engine::floatJson(d.rect.w), engine::floatJson(d.rect.h)})},
                            {"text", printable(d.text)},
                            {"fontSize", d.fontSize},
                            {"align", d.align}});
        return list;
    }

    Json probePrefs(const std::string& key) {
        auto v = store_->value(key);
        if (!v) return Json();
        if (auto* i = std::get_if<int>(&*v)) return *i;
        if (auto* f = std::get_if<float>(&*v)) return engine::floatJson(*f);
        return printable(std::get<std::string>(*v));
    }
    Json probeGlobal(const std::string& name) {
        auto it = options_.globals.find(name);
        return it == options_.globals.end() ? Json() : it->second();
    }
    Json probeCount(const std::string& rest) {
        engine::Scene* scene = engine_->activeScene();
        long long n = 0;
        bool byTag = rest.rfind("tag=", 0) == 0;
        std::string want = rest.substr(byTag ? 4 : 5);
        if (scene)
            for (auto& go : scene->objects())
                if (go->activeInHierarchy() && !go->isMarkedForRemoval() && (byTag ? go->tag : go->name) == want) ++n;
        return n;
    }
    Json probeField(const std::string& rest) {
        auto dot = rest.rfind('.');
        engine::Component* c = findBehaviour(rest.substr(0, dot));
        if (!c || !c->typeInfo()) return Json();
        const engine::FieldInfo* f = c->typeInfo()->findField(rest.substr(dot + 1));
        if (!f) return Json();
        Json v = f->read(c);
        return v.is_string() ? Json(printable(v.get<std::string>())) : v;
    }

    Json probeActive(engine::GameObject& go) { return go.activeInHierarchy(); }
    Json probePos(engine::GameObject& go) { return vecJson(go.transform().position()); }
    Json probeEuler(engine::GameObject& go) { return vecJson(go.transform().eulerAngles()); }
    Json probeText(engine::GameObject& go) {
        auto* t = go.getComponent<engine::UiText>();
        return t ? Json(printable(t->text)) : Json();
    }
    Json probeSlider(engine::GameObject& go) {
        auto* s = go.getComponent<engine::UiSlider>();
        return s ? engine::floatJson(s->value()) : Json();
    }
    Json probeFill(engine::GameObject& go) {
        auto* i = go.getComponent<engine::UiImage>();
        return i ? engine::floatJson(i->fillAmount()) : Json();
    }
    Json probeClickable(engine::GameObject& go) {
        auto* b = go.getComponent<engine::UiButton>();
        return b ? Json(b->interactable) : Json();
    }
    Json probeAnim(engine::GameObject& go) {
        auto* a = go.getComponent<engine::Animator>();
        return a ? Json(a->currentState()) : Json();
    }
    // The element's on-screen rect [x, y, w, h] (pixels, origin bottom-left), null when it is not on screen.
    Json probeRect(engine::GameObject& go) {
        auto* r = go.getComponent<engine::UiRect>();
        if (!r || !go.activeInHierarchy() || go.isMarkedForRemoval()) return Json();
        const glm::ivec2 screen = engine_->input().screenSize();
        const engine::Rect rect = r->rectOnScreen(screen);
        if (rect.w <= 0.f || rect.h <= 0.f || rect.x >= screen.x || rect.y >= screen.y || rect.x + rect.w <= 0.f ||
            rect.y + rect.h <= 0.f)
            return Json();
        return Json::array({engine::floatJson(rect.x), engine::floatJson(rect.y), engine::floatJson(rect.w), engine::floatJson(rect.h)});
    }

    struct PendingInput {
        long long frame;
        std::function<void()> apply;
    };

    const Json& script_;
    std::string label_;
    const ScriptOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    engine::TypeRegistry registry_;
    engine::Log log_;
    std::unique_ptr<engine::Store> store_;
    std::unique_ptr<engine::Settings> settings_;
    std::unique_ptr<engine::Engine> engine_;
    float dt_ = 1.f / 60.f;
    std::array<int, 2> screen_{1280, 720};
    std::vector<PendingInput> pending_;
    std::unique_ptr<engine::InputFeed> feed_;
    glm::vec2 mouseAt_{0.f};
    size_t eventsSeen_ = 0;
    int step_ = 0;
    // Frames run so far, against ScriptOptions::frameLimit.
    long long framesRun_ = 0;
};

} // namespace

engine::Component* firstOfType(engine::Engine& engine, const engine::TypeInfo& type) {
    engine::Scene* scene = engine.activeScene();
    if (!scene) return nullptr;
    for (auto& go : scene->objects())
        if (engine::Component* c = go->findComponent(type)) return c;
    return nullptr;
}

engine::GameObject* resolveSelector(engine::Engine& engine, const std::string& sel) {
    engine::Scene* scene = engine.activeScene();
    if (!scene || sel.empty()) return nullptr;
    engine::TypeRegistry& registry = engine.registry();
    if (sel[0] == '#') return engine.findWithTag(sel.substr(1));
    if (sel[0] == '@') {
        const engine::TypeInfo* t = registry.find(sel.substr(1));
        engine::Component* c = t ? firstOfType(engine, *t) : nullptr;
        return c ? &c->gameObject() : nullptr;
    }
    if (auto dot = sel.find('.'); dot != std::string::npos) {
        if (const engine::TypeInfo* t = registry.find(sel.substr(0, dot))) {
            std::string field = sel.substr(dot + 1);
            const long long index = selectorIndex(field);
            if (index < 0) return nullptr;
            field = field.substr(0, field.find('['));
            engine::Component* c = firstOfType(engine, *t);
            const engine::FieldInfo* f = t->findField(field);
            if (!c || !f || !f->targets) return nullptr;
            std::vector<engine::Object*> targets;
            f->targets(c, targets);
            if (static_cast<size_t>(index) >= targets.size() || !targets[static_cast<size_t>(index)]) return nullptr;
            engine::Object* target = targets[static_cast<size_t>(index)];
            if (auto* go = dynamic_cast<engine::GameObject*>(target)) return go;
            if (auto* comp = dynamic_cast<engine::Component*>(target)) return &comp->gameObject();
            return nullptr;
        }
    }
    for (auto& go : scene->objects())
        if (go->name == sel && !go->isMarkedForRemoval()) return go.get();
    return nullptr;
}

int runScriptJson(const Json& script, const std::string& label, const ScriptOptions& options, std::ostream& out,
                  std::ostream& err) {
    try {
        return Runner(script, label, options, out, err).run();
    } catch (const std::exception& e) {
        err << label << ": the engine failed: " << e.what() << "\n";
        return EngineFailure;
    }
}

int runScript(const std::filesystem::path& file, const ScriptOptions& options, std::ostream& out, std::ostream& err) {
    engine::FileReadError error;
    const std::optional<std::string> text = engine::readWholeFile(file, error);
    if (!text) {
        err << file.string() << ": cannot open the script: " << error.reason << "\n";
        return BadScript;
    }
    engine::JsonReadError bad;
    std::optional<Json> script = engine::parseJson(*text, bad);
    if (!script) {
        // A fault under "/steps/3" is step 3's.
        std::smatch step;
        const bool inStep = std::regex_search(bad.path, step, std::regex("^/steps/(\\d+)"));
        err << file.string() << ": " << (inStep ? "step " + step[1].str() + ": " : "") << bad.message()
            << (bad.path.empty() ? "" : " (at " + bad.path + ")") << "\n";
        return BadScript;
    }
    return runScriptJson(*script, file.string(), options, out, err);
}


} // namespace headless
