#pragma once

// The words of the script language, one row each: every built-in verb with the keys it takes, its check of the
// step's shape and of the names in it (ScriptValidator) and its run (ScriptVerbs); every probe key with its check
// and its read (ScriptProbes). A new word is one new row here and its functions in those classes.

#include "ScriptRunner.h"

#include <map>
#include <set>
#include <string>

namespace headless {

class ScriptValidator;
class ScriptVerbs;
class ScriptProbes;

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

// The frames a wait of `seconds` takes at `dt` seconds a frame (a partial frame counts whole).
double framesFor(double seconds, float dt);

struct VerbWord {
    // The keys the step takes besides the verb's own.
    std::set<std::string> keys;
    // Checks the step's shape before anything runs ("" when well formed).
    std::string (ScriptValidator::*shape)(const engine::Json& step, const engine::Json& value);
    // Checks the names in it once the registry and the scene list exist; null when it names nothing to check.
    std::string (ScriptValidator::*names)(const engine::Json& step);
    void (ScriptVerbs::*run)(const engine::Json& step);
};
// The built-in verbs by name.
const std::map<std::string, VerbWord>& verbWords();

// The built-in verb of the step ("" for none); `problem` says when it holds two.
std::string verbOf(const engine::Json& step, std::string& problem);
// The same for a step already checked.
std::string verbOf(const engine::Json& step);
// The app's verb this step names, if any.
const ScriptVerb* appVerbOf(const engine::Json& step, const ScriptOptions& options);

// Probe keys: plain keys; KIND:SELECTOR keys that read one object; KIND:REST keys of their own form.
using PlainProbe = engine::Json (ScriptProbes::*)();
using ObjectProbe = engine::Json (ScriptProbes::*)(engine::GameObject& go);
struct PrefixedProbe {
    // Checks REST before anything runs; null when any text will do.
    std::string (*shape)(const std::string& rest);
    // Checks the names in REST against the registry; null when it names nothing to check.
    std::string (ScriptValidator::*names)(const std::string& rest);
    engine::Json (ScriptProbes::*read)(const std::string& rest);
};
const std::map<std::string, PlainProbe>& plainProbes();
const std::map<std::string, ObjectProbe>& objectProbes();
const std::map<std::string, PrefixedProbe>& prefixedProbes();

// A selector's list index: "[N]" with N a whole number of at most nine digits; 0 without one, -1 when malformed.
long long selectorIndex(const std::string& field);
// The behaviour TYPE (the first of its type in the scene) or TYPE@SELECTOR names, or null.
engine::Component* findBehaviour(engine::Engine& engine, const std::string& what);

} // namespace headless
