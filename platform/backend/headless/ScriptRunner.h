#pragma once

#include "engine/base/Value.h"
#include "engine/core/Engine.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class DataDirLock;
}

namespace headless {

// A verb the app adds to the script language (the window's screenshot step, for one). A step holding the verb's
// name as a key goes to it.
struct ScriptVerb {
    // Checks the step before anything runs: "" when it is well formed, else what is wrong with it.
    std::function<std::string(const engine::Json& step)> check;
    // Runs the step. A returned object is printed as one line (with "step" and "frame" added); null prints
    // nothing. A thrown std::runtime_error fails the step with its message.
    std::function<engine::Json(const engine::Json& step, engine::Engine& engine)> run;
};

// How a scripted run is set up.
struct ScriptOptions {
    // Folder with build.json and the scene files.
    std::filesystem::path scenesDir;
    // Folder for saved progress (the store and the analytics file).
    std::filesystem::path dataDir;
    // Folder of the settings file; empty: the run's settings start from the defaults (and what the store holds
    // from older versions) and are written nowhere.
    std::filesystem::path configDir;
    // The hold on dataDir that the store's saves follow; null when the run holds none.
    engine::DataDirLock* dataLock = nullptr;
    // Overrides the script's own seed.
    std::optional<unsigned long long> seed;
    // Registers every component type of the game; called once on the run's registry.
    std::function<void(engine::TypeRegistry&)> registerTypes;
    // Called once the engine exists, before the first scene (the app hooks physics and services in here).
    std::function<void(engine::Engine&)> prepareEngine;
    // What the run reads as global:NAME (the game's app-wide records).
    std::map<std::string, std::function<engine::Json()>> globals;
    // The events the game has sent so far, oldest first; the `events` probe reports the ones not reported yet.
    // Unset: the probe reports none.
    std::function<const std::vector<std::string>&(engine::Engine&)> sentEvents;
    // Extra verbs by name; the built-in verbs keep their meaning.
    std::map<std::string, ScriptVerb> verbs;
    // Called before each frame the script runs (a window pumps its events here).
    std::function<void(engine::Engine&)> beforeFrame;
    // Frames the run may take at most; once they are spent the game quits as on the player's request and the run
    // ends there (the end line is printed). 0: no limit beyond the script's own.
    long long frameLimit = 0;
};

// Exit codes of a run.
enum ScriptExit { RanToEnd = 0, EngineFailure = 1, BadScript = 2 };

// Plays a script headless and writes one JSON object per line to `out`; problems go to `err`.
int runScript(const std::filesystem::path& file, const ScriptOptions& options, std::ostream& out, std::ostream& err);
int runScriptJson(const engine::Json& script, const std::string& label, const ScriptOptions& options,
                  std::ostream& out, std::ostream& err);

// The object a selector of the script language names in the active scene (NAME, Type.field[i], #TAG, @Type;
// see the README), or null. The app's verbs use it too.
engine::GameObject* resolveSelector(engine::Engine& engine, const std::string& selector);
// The first component of that type in the active scene, inactive objects included.
engine::Component* firstOfType(engine::Engine& engine, const engine::TypeInfo& type);


} // namespace headless
