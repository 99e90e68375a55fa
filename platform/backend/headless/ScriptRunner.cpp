#include "ScriptRunner.h"

#include "engine/Animation.h"
#include "engine/DataDir.h"
#include "engine/Audio.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/Store.h"
#include "engine/Ui.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

namespace headless {

using engine::Json;

namespace {

std::atomic<bool> gQuitSignal{false};

extern "C" void onQuitSignal(int) { gQuitSignal.store(true); }

// A problem with one step found while running (no such object, a timeout, ...).
struct StepError {
    std::string message;
};

const std::set<std::string> kVerbs{"frames", "seconds", "until", "click", "slider", "call", "key", "hold",
                                   "axis", "touches", "quit", "probe"};
const std::set<std::string> kPlainProbes{"scene", "index", "frame", "time", "realtime", "timeScale",
                                         "events", "log", "audio", "gui"};
const std::set<std::string> kSelectorProbes{"active", "text", "slider", "fill", "clickable", "pos", "euler", "anim"};

Json vecJson(glm::vec3 v) { return Json::array({engine::floatJson(v.x), engine::floatJson(v.y), engine::floatJson(v.z)}); }

class Runner {
public:
    Runner(const Json& script, std::string label, const ScriptOptions& options, std::ostream& out, std::ostream& err)
        : script_(script), label_(std::move(label)), options_(options), out_(out), err_(err) {}

    int run() {
        if (std::string problem = validateShape(); !problem.empty()) return bad(problem);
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
        engine_->setStore(store_.get());
        applyPrefs();
        unsigned long long seed = options_.seed ? *options_.seed : script_.value("seed", 1ull);
        engine_->random().seed(seed);
        engine_->input().setScreenSize({screen_[0], screen_[1]});
        if (options_.prepareEngine) options_.prepareEngine(*engine_);

        std::string first = script_.contains("scene") ? script_["scene"].get<std::string>()
                                                      : (engine_->buildList().empty() ? "" : engine_->buildList()[0]);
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
            if (!script_["dt"].is_number() || script_["dt"].get<double>() <= 0.0 || script_["dt"].get<double>() > 1.0)
                return "dt: expected seconds per frame, above 0 and at most 1";
            dt_ = script_["dt"].get<float>();
        }
        if (script_.contains("screen")) {
            const Json& s = script_["screen"];
            if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
                s[0].get<int>() <= 0 || s[1].get<int>() <= 0)
                return "screen: expected [width, height] in pixels";
            screen_ = {s[0].get<int>(), s[1].get<int>()};
        }
        if (script_.contains("prefs")) {
            const Json& p = script_["prefs"];
            if (!p.is_object()) return "prefs: expected an object of key: value";
            for (auto it = p.begin(); it != p.end(); ++it)
                if (!it.value().is_number() && !it.value().is_string())
                    return "prefs: " + it.key() + ": expected a number or a text";
        }
        if (script_.contains("scene") && !script_["scene"].is_string()) return "scene: expected a scene name";
        if (!script_.contains("steps") || !script_["steps"].is_array()) return "steps: expected a list of steps";
        const Json& steps = script_["steps"];
        for (size_t i = 0; i < steps.size(); ++i)
            if (std::string p = validateStep(steps[i]); !p.empty()) return "step " + std::to_string(i) + ": " + p;
        return "";
    }

    static bool isNumber(const Json& j) { return j.is_number(); }

    std::string validateStep(const Json& s) {
        if (!s.is_object()) return "expected an object with one verb";
        if (const ScriptVerb* extra = extraVerb(s)) return extra->check ? extra->check(s) : "";
        std::string verb;
        for (auto it = s.begin(); it != s.end(); ++it)
            if (kVerbs.count(it.key())) {
                if (!verb.empty() && !(verb == "hold" && it.key() == "frames") && !(verb == "frames" && it.key() == "hold"))
                    return "more than one verb ('" + verb + "' and '" + it.key() + "')";
                if (verb.empty() || it.key() == "hold") verb = it.key();
            }
        if (verb.empty()) return "no verb; expected one of frames, seconds, until, click, slider, call, key, hold, axis, touches, quit, probe";
        auto allowOnly = [&](std::set<std::string> keys) -> std::string {
            keys.insert(verb);
            keys.insert("comment");
            for (auto it = s.begin(); it != s.end(); ++it)
                if (!keys.count(it.key())) return "unknown key '" + it.key() + "' for " + verb;
            return "";
        };
        const Json& v = s[verb];
        if (verb == "frames") {
            if (!v.is_number_integer() || v.get<long long>() < 0) return "frames: expected a whole number >= 0";
            return allowOnly({});
        }
        if (verb == "seconds") {
            if (!isNumber(v) || v.get<double>() < 0) return "seconds: expected a number >= 0";
            return allowOnly({});
        }
        if (verb == "until") {
            if (!v.is_string()) return "until: expected a probe key";
            if (!s.contains("equals")) return "until: needs \"equals\"";
            if (!s.contains("timeout") || !isNumber(s["timeout"]) || s["timeout"].get<double>() <= 0)
                return "until: needs \"timeout\" in seconds, above 0";
            if (std::string p = validateProbeKey(v.get<std::string>()); !p.empty()) return p;
            return allowOnly({"equals", "timeout"});
        }
        if (verb == "click") {
            if (!v.is_string() || v.get<std::string>().empty()) return "click: expected a selector";
            return allowOnly({});
        }
        if (verb == "slider") {
            if (!v.is_string()) return "slider: expected a selector";
            if (!s.contains("value") || !isNumber(s["value"])) return "slider: needs a number \"value\"";
            return allowOnly({"value"});
        }
        if (verb == "call") {
            if (!v.is_string() || v.get<std::string>().find('.') == std::string::npos)
                return "call: expected \"BEHAVIOUR.Operation\"";
            if (s.contains("arg") && !(s["arg"].is_number() || s["arg"].is_string() || s["arg"].is_boolean()))
                return "call: arg must be a number, a text (or object selector) or a boolean";
            return allowOnly({"arg"});
        }
        if (verb == "key") {
            if (!v.is_string() || v.get<std::string>().empty()) return "key: expected a key name";
            return allowOnly({});
        }
        if (verb == "hold") {
            if (!v.is_string() || v.get<std::string>().empty()) return "hold: expected an input button name";
            if (!s.contains("frames") || !s["frames"].is_number_integer() || s["frames"].get<long long>() < 1)
                return "hold: needs \"frames\", a whole number >= 1";
            return allowOnly({"frames"});
        }
        if (verb == "axis") {
            if (!v.is_string() || v.get<std::string>().empty()) return "axis: expected an axis name";
            if (!s.contains("value") || !isNumber(s["value"])) return "axis: needs a number \"value\"";
            return allowOnly({"value"});
        }
        if (verb == "touches") {
            if (!v.is_array()) return "touches: expected a list";
            static const std::set<std::string> phases{"began", "moved", "stationary", "ended", "cancelled"};
            for (auto& t : v) {
                if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer() || !t.contains("x") ||
                    !isNumber(t["x"]) || !t.contains("y") || !isNumber(t["y"]) || !t.contains("phase") ||
                    !t["phase"].is_string() || !phases.count(t["phase"].get<std::string>()))
                    return "touches: each touch needs id, phase (began, moved, stationary, ended, cancelled), x and y";
            }
            return allowOnly({});
        }
        if (verb == "quit") {
            if (v != true) return "quit: expected true";
            return allowOnly({});
        }
        if (verb == "probe") {
            if (!v.is_array() || v.empty()) return "probe: expected a list of keys";
            for (auto& k : v) {
                if (!k.is_string()) return "probe: keys are texts";
                if (std::string p = validateProbeKey(k.get<std::string>()); !p.empty()) return p;
            }
            return allowOnly({});
        }
        return "unknown verb";
    }

    static std::string validateProbeKey(const std::string& key) {
        if (kPlainProbes.count(key)) return "";
        auto colon = key.find(':');
        std::string kind = key.substr(0, colon);
        if (colon == std::string::npos || colon + 1 >= key.size()) return "unknown probe key '" + key + "'";
        std::string rest = key.substr(colon + 1);
        if (kSelectorProbes.count(kind) || kind == "prefs" || kind == "global") return "";
        if (kind == "field") return rest.find('.') == std::string::npos ? "field: expected BEHAVIOUR.field" : "";
        if (kind == "count")
            return rest.rfind("tag=", 0) == 0 || rest.rfind("name=", 0) == 0 ? "" : "count: expected tag=TAG or name=NAME";
        return "unknown probe key '" + key + "'";
    }

    // Names the registry can check before anything runs: types, their fields and operations, scenes.
    std::string validateNames() {
        if (script_.contains("scene") && engine_->buildIndexOf(script_["scene"].get<std::string>()) < 0)
            return "scene: '" + script_["scene"].get<std::string>() + "' is not in the scene list";
        if (!script_.contains("scene") && engine_->buildList().empty()) return "the scene list is empty";
        const Json& steps = script_["steps"];
        for (size_t i = 0; i < steps.size(); ++i) {
            const Json& s = steps[i];
            std::string p;
            auto check = [&](const std::string& sel) {
                if (p.empty()) p = checkSelector(sel);
            };
            for (const char* verb : {"click", "slider"})
                if (s.contains(verb)) check(s[verb].get<std::string>());
            if (s.contains("call")) {
                std::string what = s["call"].get<std::string>();
                auto dot = what.rfind('.');
                std::string behaviour = what.substr(0, dot), op = what.substr(dot + 1);
                p = checkBehaviour(behaviour);
                if (p.empty()) {
                    const engine::TypeInfo* t = registry_.find(behaviour.substr(0, behaviour.find('@')));
                    if (!t->findOp(op)) p = "call: " + t->name + " has no operation '" + op + "'";
                }
            }
            std::vector<std::string> keys;
            if (s.contains("until")) keys.push_back(s["until"].get<std::string>());
            if (s.contains("probe"))
                for (auto& k : s["probe"]) keys.push_back(k.get<std::string>());
            for (auto& k : keys) {
                if (!p.empty()) break;
                auto colon = k.find(':');
                if (colon == std::string::npos) continue;
                std::string kind = k.substr(0, colon), rest = k.substr(colon + 1);
                if (kSelectorProbes.count(kind)) check(rest);
                else if (kind == "field") {
                    auto dot = rest.rfind('.');
                    p = checkBehaviour(rest.substr(0, dot));
                    if (p.empty()) {
                        const engine::TypeInfo* t = registry_.find(rest.substr(0, rest.find('@')).substr(0, dot));
                        if (t && !t->findField(rest.substr(dot + 1)))
                            p = "field: " + t->name + " has no field '" + rest.substr(dot + 1) + "'";
                    }
                }
            }
            if (!p.empty()) return "step " + std::to_string(i) + ": " + p;
        }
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
        if (quitSignalled()) {
            engine_->quit();
            return;
        }
        long long next = engine_->time().frameCount + 1;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->frame <= next) {
                it->apply(engine_->input());
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        if (options_.beforeFrame) options_.beforeFrame(*engine_);
        if (engine_->quitRequested()) return;
        engine_->frame(dt_);
    }

    void runFrames(long long n) {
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
        if (s.contains("hold")) {
            std::string name = s["hold"].get<std::string>();
            long long frames = s["frames"].get<long long>();
            engine_->input().pressButton(name);
            pending_.push_back({engine_->time().frameCount + 1 + frames, [name](engine::Input& in) { in.releaseButton(name); }});
        } else if (s.contains("frames")) {
            runFrames(s["frames"].get<long long>());
        } else if (s.contains("seconds")) {
            double seconds = s["seconds"].get<double>();
            runFrames(static_cast<long long>(std::ceil(seconds / dt_ - 1e-6)));
        } else if (s.contains("until")) {
            std::string key = s["until"].get<std::string>();
            const Json& want = s["equals"];
            double timeout = s["timeout"].get<double>();
            double spent = 0.0;
            while (probe(key) != want) {
                if (engine_->quitRequested()) return;
                if (spent >= timeout - 1e-9)
                    throw StepError{"'" + key + "' did not read " + want.dump() + " within " + Json(timeout).dump() +
                                    " s (it reads " + probe(key).dump() + ")"};
                runFrame();
                spent += dt_;
            }
        } else if (s.contains("click")) {
            std::string sel = s["click"].get<std::string>();
            engine::GameObject* go = requireObject(sel);
            auto* button = go->getComponent<engine::UiButton>();
            if (!button) throw StepError{"click: '" + sel + "' has no button"};
            if (!go->activeInHierarchy()) throw StepError{"click: '" + sel + "' is not active"};
            if (!button->click()) throw StepError{"click: the button on '" + sel + "' is not clickable"};
        } else if (s.contains("slider")) {
            std::string sel = s["slider"].get<std::string>();
            auto* slider = requireObject(sel)->getComponent<engine::UiSlider>();
            if (!slider) throw StepError{"slider: '" + sel + "' has no slider"};
            slider->setValue(s["value"].get<float>());
        } else if (s.contains("call")) {
            std::string what = s["call"].get<std::string>();
            auto dot = what.rfind('.');
            engine::Component* target = requireBehaviour(what.substr(0, dot));
            std::string op = what.substr(dot + 1);
            const engine::OpInfo* info = target->typeInfo()->findOp(op);
            engine::OpArg arg;
            if (s.contains("arg")) arg = toArg(s["arg"], info->arg);
            if (!engine_->callOperation(*target, op, arg)) throw StepError{"call: " + what + " could not run (see the log)"};
        } else if (s.contains("key")) {
            std::string key = s["key"].get<std::string>();
            engine_->input().pressKey(key);
            pending_.push_back({engine_->time().frameCount + 2, [key](engine::Input& in) { in.releaseKey(key); }});
        } else if (s.contains("axis")) {
            engine_->input().setAxis(s["axis"].get<std::string>(), s["value"].get<float>());
        } else if (s.contains("touches")) {
            std::vector<engine::Touch> touches;
            for (auto& t : s["touches"]) {
                engine::Touch touch;
                touch.fingerId = t["id"].get<int>();
                std::string phase = t["phase"].get<std::string>();
                touch.phase = phase == "began"        ? engine::TouchPhase::Began
                              : phase == "moved"      ? engine::TouchPhase::Moved
                              : phase == "stationary" ? engine::TouchPhase::Stationary
                              : phase == "ended"      ? engine::TouchPhase::Ended
                                                      : engine::TouchPhase::Canceled;
                touch.position = {t["x"].get<float>(), t["y"].get<float>()};
                touches.push_back(touch);
            }
            engine_->input().setTouches(std::move(touches));
        } else if (s.contains("quit")) {
            engine_->quit();
        } else if (s.contains("probe")) {
            Json line = Json::object();
            line["step"] = step_;
            line["frame"] = engine_->time().frameCount;
            for (auto& k : s["probe"]) line[k.get<std::string>()] = probe(k.get<std::string>());
            out_ << line.dump() << "\n";
        }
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

    engine::Component* firstOfType(const engine::TypeInfo& type) {
        engine::Scene* scene = engine_->activeScene();
        if (!scene) return nullptr;
        for (auto& go : scene->objects())
            if (engine::Component* c = go->findComponent(type)) return c;
        return nullptr;
    }

    engine::GameObject* resolve(const std::string& sel) {
        engine::Scene* scene = engine_->activeScene();
        if (!scene || sel.empty()) return nullptr;
        if (sel[0] == '#') return engine_->findWithTag(sel.substr(1));
        if (sel[0] == '@') {
            const engine::TypeInfo* t = registry_.find(sel.substr(1));
            engine::Component* c = t ? firstOfType(*t) : nullptr;
            return c ? &c->gameObject() : nullptr;
        }
        if (auto dot = sel.find('.'); dot != std::string::npos) {
            if (const engine::TypeInfo* t = registry_.find(sel.substr(0, dot))) {
                std::string field = sel.substr(dot + 1);
                size_t index = 0;
                if (auto br = field.find('['); br != std::string::npos) {
                    index = std::stoul(field.substr(br + 1));
                    field = field.substr(0, br);
                }
                engine::Component* c = firstOfType(*t);
                const engine::FieldInfo* f = t->findField(field);
                if (!c || !f || !f->targets) return nullptr;
                std::vector<engine::Object*> targets;
                f->targets(c, targets);
                if (index >= targets.size() || !targets[index]) return nullptr;
                if (auto* go = dynamic_cast<engine::GameObject*>(targets[index])) return go;
                if (auto* comp = dynamic_cast<engine::Component*>(targets[index])) return &comp->gameObject();
                return nullptr;
            }
        }
        for (auto& go : scene->objects())
            if (go->name == sel && !go->isMarkedForRemoval()) return go.get();
        return nullptr;
    }

    engine::GameObject* requireObject(const std::string& sel) {
        engine::GameObject* go = resolve(sel);
        if (!go) throw StepError{"no object '" + sel + "' in scene '" + engine_->activeSceneName() + "'"};
        return go;
    }

    engine::Component* findBehaviour(const std::string& what) {
        auto at = what.find('@');
        const engine::TypeInfo* t = registry_.find(what.substr(0, at));
        if (!t) return nullptr;
        if (at == std::string::npos) return firstOfType(*t);
        engine::GameObject* go = resolve(what.substr(at + 1));
        return go ? go->findComponent(*t) : nullptr;
    }

    engine::Component* requireBehaviour(const std::string& what) {
        engine::Component* c = findBehaviour(what);
        if (!c) throw StepError{"no " + what + " in scene '" + engine_->activeSceneName() + "'"};
        return c;
    }

    // ---------------------------------------------------------------- probes

    Json probe(const std::string& key) {
        engine::Time& time = engine_->time();
        if (key == "scene") return engine_->activeSceneName();
        if (key == "index") return engine_->activeSceneIndex();
        if (key == "frame") return time.frameCount;
        if (key == "time") return time.time;
        if (key == "realtime") return time.realtimeSinceStartup;
        if (key == "timeScale") return engine::floatJson(time.timeScale);
        if (key == "events") {
            Json list = Json::array();
            if (!options_.sentEvents) return list;
            auto& sent = options_.sentEvents(*engine_);
            for (size_t i = eventsSeen_; i < sent.size(); ++i) list.push_back(sent[i]);
            eventsSeen_ = sent.size();
            return list;
        }
        if (key == "log") return log_.takeCaptured();
        if (key == "audio") {
            Json list = Json::array();
            if (auto* rec = engine_->audio().recorder())
                for (auto& e : rec->takeEvents())
                    list.push_back({{"object", e.object}, {"clip", e.clip}, {"kind", e.kind}, {"loop", e.loop},
                                    {"pitch", engine::floatJson(e.pitch)}, {"volume", engine::floatJson(e.volume)}});
            return list;
        }
        if (key == "gui") {
            Json list = Json::array();
            for (auto& d : engine_->gui().lastPass())
                list.push_back({{"kind", d.kind},
                                {"rect", Json::array({engine::floatJson(d.rect.x), engine::floatJson(d.rect.y),
                                                      engine::floatJson(d.rect.w), engine::floatJson(d.rect.h)})},
                                {"text", d.text},
                                {"fontSize", d.fontSize},
                                {"align", d.align}});
            return list;
        }
        auto colon = key.find(':');
        std::string kind = key.substr(0, colon), rest = key.substr(colon + 1);
        if (kind == "prefs") return prefValue(rest);
        if (kind == "global") {
            auto it = options_.globals.find(rest);
            return it == options_.globals.end() ? Json() : it->second();
        }
        if (kind == "count") {
            engine::Scene* scene = engine_->activeScene();
            long long n = 0;
            bool byTag = rest.rfind("tag=", 0) == 0;
            std::string want = rest.substr(byTag ? 4 : 5);
            if (scene)
                for (auto& go : scene->objects())
                    if (go->activeInHierarchy() && !go->isMarkedForRemoval() && (byTag ? go->tag : go->name) == want) ++n;
            return n;
        }
        if (kind == "field") {
            auto dot = rest.rfind('.');
            engine::Component* c = findBehaviour(rest.substr(0, dot));
            if (!c || !c->typeInfo()) return Json();
            const engine::FieldInfo* f = c->typeInfo()->findField(rest.substr(dot + 1));
            return f ? f->read(c) : Json();
        }
        engine::GameObject* go = resolve(rest);
        if (!go) return Json();
        if (kind == "active") return go->activeInHierarchy();
        if (kind == "pos") return vecJson(go->transform().position());
        if (kind == "euler") return vecJson(go->transform().eulerAngles());
        if (kind == "text") {
            auto* t = go->getComponent<engine::UiText>();
            return t ? Json(t->text) : Json();
        }
        if (kind == "slider") {
            auto* s = go->getComponent<engine::UiSlider>();
            return s ? engine::floatJson(s->value()) : Json();
        }
        if (kind == "fill") {
            auto* i = go->getComponent<engine::UiImage>();
            return i ? engine::floatJson(i->fillAmount()) : Json();
        }
        if (kind == "clickable") {
            auto* b = go->getComponent<engine::UiButton>();
            return b ? Json(b->interactable) : Json();
        }
        if (kind == "anim") {
            auto* a = go->getComponent<engine::Animator>();
            return a ? Json(a->currentState()) : Json();
        }
        return Json();
    }

    Json prefValue(const std::string& key) {
        auto v = store_->value(key);
        if (!v) return Json();
        if (auto* i = std::get_if<int>(&*v)) return *i;
        if (auto* f = std::get_if<float>(&*v)) return engine::floatJson(*f);
        return std::get<std::string>(*v);
    }

    struct PendingInput {
        long long frame;
        std::function<void(engine::Input&)> apply;
    };

    const Json& script_;
    std::string label_;
    const ScriptOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    engine::TypeRegistry registry_;
    engine::Log log_;
    std::unique_ptr<engine::Store> store_;
    std::unique_ptr<engine::Engine> engine_;
    float dt_ = 1.f / 60.f;
    std::array<int, 2> screen_{1280, 720};
    std::vector<PendingInput> pending_;
    size_t eventsSeen_ = 0;
    int step_ = 0;
};

} // namespace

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
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << file.string() << ": cannot open the script\n";
        return BadScript;
    }
    std::stringstream text;
    text << in.rdbuf();
    Json script;
    try {
        script = Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        err << file.string() << ": not valid JSON at byte " << e.byte << ": " << e.what() << "\n";
        return BadScript;
    }
    return runScriptJson(script, file.string(), options, out, err);
}

void installQuitSignals() {
    std::signal(SIGINT, onQuitSignal);
    std::signal(SIGTERM, onQuitSignal);
}

bool quitSignalled() { return gQuitSignal.load(); }

} // namespace headless
