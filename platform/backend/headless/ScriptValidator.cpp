/*
 * Checks a script in two passes and words the first mistake found; an empty string means none. The
 * shape pass needs only the script and the options: it tests keys, types and ranges and keeps the
 * frame time and screen size for the run. The names pass needs an engine with registered types and
 * a loaded scene list, and it relies on the shape pass having succeeded. Both passes look each
 * built-in step's verb up in a shared table whose row points to the member functions that check
 * it; probe keys are looked up in tables in the same way.
 */
#include "ScriptValidator.h"

#include "engine/input/KeyNames.h"
#include "engine/interface/InputMapping.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace headless {

using engine::Json;

namespace {

// True for a whole number within lo..hi; 5.0 is a float and fails. Unsigned values are compared as
// unsigned, since one beyond the long long range would turn negative if read as signed. A negative
// lo is skipped there, because its cast would give a huge bound. hi must not be negative.
bool wholeIn(const Json& j, long long lo, long long hi) {
    if (j.is_number_unsigned()) {
        const unsigned long long v = j.get<unsigned long long>();
        return v <= static_cast<unsigned long long>(hi) && (lo <= 0 || v >= static_cast<unsigned long long>(lo));
    }
    return j.is_number_integer() && j.get<long long>() >= lo && j.get<long long>() <= hi;
}
// Both ends are included; a caller that wants to leave one out tests it separately, as checkUntil
// does with 0.
bool numberIn(const Json& j, double lo, double hi) {
    return j.is_number() && std::isfinite(j.get<double>()) && j.get<double>() >= lo && j.get<double>() <= hi;
}
// The bound lies just below the largest float (about 3.403e38), so a value that passes can be read
// as a float without becoming infinite.
bool floatFits(const Json& j) { return numberIn(j, -3.4e38, 3.4e38); }

// What an input step may name, by verb: the keys the device layer reports, the buttons and axes the input
// table feeds. A step naming anything else would do nothing at all, so it is a mistake in the script. An
// input verb of its own adds its row.
struct InputNames {
    const char* what;
    const char* plural;
    std::vector<std::string> (*names)(const engine::InputMapping& mapping);
};
// Keyed by the verb itself. namesOfInput reads it with at(), which throws for a verb without a
// row, so a verb may use that check only once its row is here.
const std::map<std::string, InputNames>& inputNames() {
    static const std::map<std::string, InputNames> table{
        {"key", {"key", "keys", [](const engine::InputMapping&) {
                     return std::vector<std::string>(engine::keyNames().begin(), engine::keyNames().end());
                 }}},
        {"hold", {"button", "buttons", [](const engine::InputMapping& m) { return m.buttonNames(); }}},
        {"axis", {"axis", "axes", [](const engine::InputMapping& m) { return m.axisNames(); }}},
    };
    return table;
}

} // namespace

std::string ScriptValidator::verbList() {
    std::string all;
    for (auto& [name, verb] : verbWords()) all += (all.empty() ? "" : ", ") + name;
    return all;
}

// Stops at the first problem. The frame time must be read before the steps, because the checks of
// seconds and timeouts convert to frames with dt_.
std::string ScriptValidator::checkShape() {
    if (!script_.is_object()) return "a script is one JSON object";
    static const std::set<std::string> top{"seed", "dt", "screen", "prefs", "scene", "steps", "comment"};
    for (auto it = script_.begin(); it != script_.end(); ++it)
        if (!top.count(it.key())) return "unknown key '" + it.key() + "'";
    // The JSON parser stores a non-negative whole number as unsigned, so -1 and 1.0 are both
    // refused.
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
                // The run stores whole prefs as int, so 3000000000 is refused here rather than cut
                // to 32 bits later.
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
    // Steps are counted from 0, as in the messages of a running script.
    for (size_t i = 0; i < steps.size(); ++i)
        if (std::string p = checkStep(steps[i]); !p.empty()) return "step " + std::to_string(i) + ": " + p;
    return "";
}

// An app verb is tried first and judged by its own check alone; without a check it passes. A
// built-in step must hold one verb, the keys its table row allows and, if wanted, a "comment".
std::string ScriptValidator::checkStep(const Json& s) {
    if (!s.is_object()) return "expected an object with one verb";
    if (const ScriptVerb* extra = appVerbOf(s, options_)) return extra->check ? extra->check(s) : "";
    std::string problem;
    const std::string verb = verbOf(s, problem);
    if (!problem.empty()) return problem;
    if (verb.empty()) return "no verb; expected one of " + verbList();
    const VerbWord& v = verbWords().at(verb);
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it.key() != verb && it.key() != "comment" && !v.keys.count(it.key()))
            return "unknown key '" + it.key() + "' for " + verb;
    // The row's member function gets the whole step and the verb's value; the other keys are left
    // for it to look up.
    return (this->*v.shape)(s, s[verb]);
}

// Call it only after checkShape returned "": it reads the scene, the steps and their verbs without
// testing them. It also sets registry_, which the checks of types, fields and operations use.
std::string ScriptValidator::checkNames(engine::Engine& engine) {
    registry_ = &engine.registry();
    if (script_.contains("scene") && engine.buildIndexOf(script_["scene"].get<std::string>()) < 0)
        return "scene: '" + script_["scene"].get<std::string>() + "' is not in the scene list";
    if (!script_.contains("scene") && engine.buildList().empty()) return "the scene list is empty";
    const Json& steps = script_["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        const Json& s = steps[i];
        // App verbs have no names pass; a wrong name in one shows up when the step runs, if at
        // all.
        if (appVerbOf(s, options_)) continue;
        std::string ignored;
        // The problem text can be dropped, because checkShape has already refused steps where
        // verbOf reports one or finds no verb.
        const VerbWord& v = verbWords().at(verbOf(s, ignored));
        if (!v.names) continue;
        if (std::string p = (this->*v.names)(s); !p.empty()) return "step " + std::to_string(i) + ": " + p;
    }
    return "";
}

// Known names come from the standard input mapping or the key table, not from the engine being
// run. The match is exact, including upper and lower case.
std::string ScriptValidator::namesOfInput(const Json& s) {
    const std::string verb = verbOf(s);
    const InputNames& row = inputNames().at(verb);
    const std::string name = s[verb].get<std::string>();
    const std::vector<std::string> known = row.names(engine::InputMapping::standard());
    if (std::find(known.begin(), known.end(), name) != known.end()) return "";
    std::string list;
    for (const std::string& k : known) list += (list.empty() ? "'" : ", '") + k + "'";
    // For keys the message gives a few examples instead of the full list; for buttons and axes it
    // lists every known name.
    return fmt::format("{}: unknown {} '{}'{}", verb, row.what, name,
                       verb == "key" ? " (keys are named as the keyboard reports them: 'Escape', 'Return', 'Left Shift', 'F3', 'A')"
                                     : "; the " + std::string(row.plural) + " are " + list);
}

std::string ScriptValidator::checkFrames(const Json&, const Json& v) {
    return wholeIn(v, 0, kMaxFrames) ? "" : "frames: expected a whole number from 0 to " + std::to_string(kMaxFrames);
}
// The limit in seconds is tested first, then the frames they make at this dt: the smaller dt is,
// the sooner the same seconds exceed kMaxFrames.
std::string ScriptValidator::checkSeconds(const Json&, const Json& v) {
    if (!numberIn(v, 0, kMaxSeconds)) return "seconds: expected a number from 0 to " + Json(kMaxSeconds).dump();
    return framesFor(v.get<double>(), dt_) > kMaxFrames ? "seconds: more than " + std::to_string(kMaxFrames) + " frames" : "";
}
// "equals" may hold any JSON value, since only its presence is tested. The timeout keeps a wait
// from being unbounded; 0 is refused separately, as numberIn includes its lower end.
std::string ScriptValidator::checkUntil(const Json& s, const Json& v) {
    if (!v.is_string()) return "until: expected a probe key";
    if (!s.contains("equals")) return "until: needs \"equals\"";
    if (!s.contains("timeout") || !numberIn(s["timeout"], 0, kMaxSeconds) || s["timeout"].get<double>() <= 0)
        return "until: needs \"timeout\" in seconds, above 0 and at most " + Json(kMaxSeconds).dump();
    if (framesFor(s["timeout"].get<double>(), dt_) > kMaxFrames) return "until: the timeout is more than " + std::to_string(kMaxFrames) + " frames";
    return checkProbeKey(v.get<std::string>());
}
// Takes the verb's name from the step for its message, so several verbs can share it.
std::string ScriptValidator::checkSelectorVerb(const Json& s, const Json& v) {
    if (!v.is_string() || v.get<std::string>().empty()) return verbOf(s) + ": expected a selector";
    return checkSelectorShape(v.get<std::string>());
}
std::string ScriptValidator::checkSlider(const Json& s, const Json& v) {
    if (std::string p = checkSelectorVerb(s, v); !p.empty()) return p;
    if (!s.contains("value") || !floatFits(s["value"])) return "slider: needs a number \"value\"";
    return "";
}
// Checks only the form "BEHAVIOUR.Operation"; whether type and operation exist is left to
// namesOfCall.
std::string ScriptValidator::checkCall(const Json& s, const Json& v) {
    if (!v.is_string() || v.get<std::string>().find('.') == std::string::npos) return "call: expected \"BEHAVIOUR.Operation\"";
    if (s.contains("arg")) {
        const Json& a = s["arg"];
        if (!(a.is_number() || a.is_string() || a.is_boolean()))
            return "call: arg must be a number, a text (or object selector) or a boolean";
        // Whole numbers must fit an int before the float test, which would let 3000000000 pass.
        if (a.is_number_integer() && !wholeIn(a, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            return "call: arg is a whole number beyond 32 bits";
        if (a.is_number() && !floatFits(a)) return "call: arg is beyond a float's range";
    }
    auto at = v.get<std::string>().find('@');
    return at == std::string::npos ? "" : checkSelectorShape(v.get<std::string>().substr(at + 1, v.get<std::string>().rfind('.') - at - 1));
}
std::string ScriptValidator::checkName(const Json& s, const Json& v) {
    return v.is_string() && !v.get<std::string>().empty() ? "" : verbOf(s) + ": expected a key name";
}
// At least one frame is required, unlike a wait by frames, which may be 0.
std::string ScriptValidator::checkHold(const Json& s, const Json& v) {
    if (!v.is_string() || v.get<std::string>().empty()) return "hold: expected an input button name";
    if (!s.contains("frames") || !wholeIn(s["frames"], 1, kMaxFrames))
        return "hold: needs \"frames\", a whole number from 1 to " + std::to_string(kMaxFrames);
    return "";
}
std::string ScriptValidator::checkAxis(const Json& s, const Json& v) {
    if (!v.is_string() || v.get<std::string>().empty()) return "axis: expected an axis name";
    if (!s.contains("value") || !floatFits(s["value"])) return "axis: needs a number \"value\"";
    return "";
}
// An empty list passes.
std::string ScriptValidator::checkTouches(const Json&, const Json& v) {
    if (!v.is_array()) return "touches: expected a list";
    static const std::set<std::string> phases{"began", "moved", "stationary", "ended", "cancelled"};
    for (auto& t : v) {
        // Each contains() must come before its t[...]: the touch is const, and asking a const Json
        // for a missing key is undefined behaviour.
        if (!t.is_object() || !t.contains("id") || !wholeIn(t["id"], 0, std::numeric_limits<int>::max()) ||
            !t.contains("x") || !floatFits(t["x"]) || !t.contains("y") || !floatFits(t["y"]) || !t.contains("phase") ||
            !t["phase"].is_string() || !phases.count(t["phase"].get<std::string>()))
            return "touches: each touch needs id (a whole number >= 0), phase (began, moved, stationary, ended, "
                   "cancelled), x and y";
    }
    return "";
}
// "x" and "y" are required for every action, "up" included; only the button may be left out.
std::string ScriptValidator::checkMouse(const Json& s, const Json& v) {
    static const std::set<std::string> actions{"down", "up", "click", "move"};
    if (!v.is_string() || !actions.count(v.get<std::string>())) return "mouse: expected down, up, click or move";
    if (!s.contains("x") || !floatFits(s["x"]) || !s.contains("y") || !floatFits(s["y"]))
        return "mouse: needs \"x\" and \"y\" in pixels (origin bottom-left)";
    static const std::set<std::string> buttons{"left", "right", "middle"};
    if (s.contains("button") && (!s["button"].is_string() || !buttons.count(s["button"].get<std::string>())))
        return "mouse: button is left, right or middle";
    return "";
}
std::string ScriptValidator::checkWheel(const Json&, const Json& v) {
    return floatFits(v) ? "" : "wheel: expected notches (a number; positive turns away from the player)";
}
// A control is looked up first as an axis, then as a button. An axis takes "value" and refuses
// "down", a button the reverse, so a step that mixes them up is reported.
std::string ScriptValidator::checkPad(const Json& s, const Json& v) {
    if (!v.is_string()) return "pad: expected a stick, trigger or button name";
    const std::string name = v.get<std::string>();
    if (auto axis = engine::gamepadAxisNamed(name)) {
        const bool trigger = *axis == engine::GamepadAxis::LeftTrigger || *axis == engine::GamepadAxis::RightTrigger;
        // The range test of a float comes first, so that the get<float>() below reads a number
        // that fits.
        if (!s.contains("value") || !floatFits(s["value"]) || s.contains("down"))
            return "pad: " + name + " needs \"value\"";
        const float value = s["value"].get<float>();
        // Triggers rest at 0 and go one way, sticks go both: -0.5 passes for leftx but not for
        // lefttrigger.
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
// The comparison is with the JSON boolean: neither 1 nor "true" is equal to it.
std::string ScriptValidator::checkQuit(const Json&, const Json& v) { return v == true ? "" : "quit: expected true"; }
// An empty list is refused. The first bad key ends the check, and the message doesn't give its
// place in the list.
std::string ScriptValidator::checkProbeList(const Json&, const Json& v) {
    if (!v.is_array() || v.empty()) return "probe: expected a list of keys";
    for (auto& k : v) {
        if (!k.is_string()) return "probe: keys are texts";
        if (std::string p = checkProbeKey(k.get<std::string>()); !p.empty()) return p;
    }
    return "";
}

// A key is either a whole word from the plain table or KIND:REST, split at the first colon, so
// REST may hold colons of its own. An empty REST, as in "count:", is an unknown key.
std::string ScriptValidator::checkProbeKey(const std::string& key) {
    if (plainProbes().count(key)) return "";
    auto colon = key.find(':');
    if (colon == std::string::npos || colon + 1 >= key.size()) return "unknown probe key '" + key + "'";
    std::string kind = key.substr(0, colon), rest = key.substr(colon + 1);
    if (objectProbes().count(kind)) return checkSelectorShape(rest);
    // A kind without a shape function accepts any non-empty rest.
    if (auto it = prefixedProbes().find(kind); it != prefixedProbes().end())
        return it->second.shape ? it->second.shape(rest) : "";
    return "unknown probe key '" + key + "'";
}
std::string ScriptValidator::shapeOfField(const std::string& rest) {
    return rest.find('.') == std::string::npos ? "field: expected BEHAVIOUR.field" : "";
}
std::string ScriptValidator::shapeOfCount(const std::string& rest) {
    // rfind with position 0 can match only at the start, which makes this a "starts with" test.
    // The part after '=' is not looked at.
    return rest.rfind("tag=", 0) == 0 || rest.rfind("name=", 0) == 0 ? "" : "count: expected tag=TAG or name=NAME";
}
// What can be told of a selector without the registry: a list index is a whole number.
std::string ScriptValidator::checkSelectorShape(const std::string& sel) {
    if (sel.empty()) return "empty selector";
    // selectorIndex looks for the first '[' itself, so it can take the whole selector. The rule
    // holds for plain object names too: "Crate[2]" passes, "Crate [old]" does not. Selectors with
    // '#' or '@' are exempt, as their rest is taken literally.
    if (sel[0] != '#' && sel[0] != '@' && sel.find('[') != std::string::npos && selectorIndex(sel) < 0)
        return "selector '" + sel + "': a list index is [N], N a whole number of at most nine digits";
    return "";
}

std::string ScriptValidator::namesOfUntil(const Json& s) { return namesOfProbe(s["until"].get<std::string>()); }
std::string ScriptValidator::namesOfProbeList(const Json& s) {
    for (auto& k : s["probe"])
        if (std::string p = namesOfProbe(k.get<std::string>()); !p.empty()) return p;
    return "";
}
std::string ScriptValidator::namesOfSelectorVerb(const Json& s) { return checkSelector(s[verbOf(s)].get<std::string>()); }
std::string ScriptValidator::namesOfCall(const Json& s) {
    std::string what = s["call"].get<std::string>();
    auto dot = what.rfind('.');
    std::string behaviour = what.substr(0, dot), op = what.substr(dot + 1);
    if (std::string p = checkBehaviour(behaviour); !p.empty()) return p;
    // This find can't return null, because checkBehaviour has just found the same type; keep the
    // two in this order.
    const engine::TypeInfo* t = registry_->find(behaviour.substr(0, behaviour.find('@')));
    return t->findOp(op) ? "" : "call: " + t->name + " has no operation '" + op + "'";
}
// Keys without a colon name nothing to look up. Object probes check their selector; other kinds go
// to their row's function, if it has one.
std::string ScriptValidator::namesOfProbe(const std::string& key) {
    auto colon = key.find(':');
    if (colon == std::string::npos) return "";
    std::string kind = key.substr(0, colon), rest = key.substr(colon + 1);
    if (objectProbes().count(kind)) return checkSelector(rest);
    auto it = prefixedProbes().find(kind);
    return it != prefixedProbes().end() && it->second.names ? (this->*it->second.names)(rest) : "";
}
std::string ScriptValidator::namesOfField(const std::string& rest) {
    auto dot = rest.rfind('.');
    if (std::string p = checkBehaviour(rest.substr(0, dot)); !p.empty()) return p;
    const engine::TypeInfo* t = registry_->find(rest.substr(0, rest.find('@')).substr(0, dot));
    if (t && !t->findField(rest.substr(dot + 1))) return "field: " + t->name + " has no field '" + rest.substr(dot + 1) + "'";
    return "";
}

// Tests types and fields only, since these are fixed once the types are registered. Whether an
// object with that name or tag exists isn't known until the step runs, so such selectors pass.
std::string ScriptValidator::checkSelector(const std::string& sel) {
    if (sel.empty()) return "empty selector";
    if (sel[0] == '@') return registry_->find(sel.substr(1)) ? "" : "unknown type '" + sel.substr(1) + "'";
    auto dot = sel.find('.');
    if (sel[0] == '#' || dot == std::string::npos) return "";
    const engine::TypeInfo* t = registry_->find(sel.substr(0, dot));
    if (!t) return "";  // a plain name with a dot in it
    std::string field = sel.substr(dot + 1);
    // Drops the index, so "points[2]" is looked up as "points"; without a bracket the text stays
    // whole.
    field = field.substr(0, field.find('['));
    const engine::FieldInfo* f = t->findField(field);
    if (!f) return t->name + " has no field '" + field + "'";
    // Without targets a field can't lead to an object, and resolveSelector would return null for
    // it each time.
    if (!f->targets) return t->name + "." + field + " does not refer to objects";
    return "";
}

// Takes "Type" or "Type@selector", the forms findBehaviour resolves during the run. The type is
// checked first, which callers rely on when they look it up again.
std::string ScriptValidator::checkBehaviour(const std::string& what) {
    auto at = what.find('@');
    std::string type = what.substr(0, at);
    if (!registry_->find(type)) return "unknown type '" + type + "'";
    if (at != std::string::npos) return checkSelector(what.substr(at + 1));
    return "";
}

} // namespace headless
