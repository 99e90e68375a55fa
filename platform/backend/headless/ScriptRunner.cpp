/*
 * Turns a script into a headless run and an exit code. The file form reads and parses, then hands
 * on to the JSON form, which gives a Runner the work and reports an escaping std::exception as
 * EngineFailure. The Runner checks the script's shape before building an engine and its names
 * before touching the store, then sets up prefs, settings, seed, input and the first scene, and
 * only then plays the steps. Problems are worded on `err`; a failing step is also written to
 * `out`, in place of the end line.
 */
#include "ScriptRunner.h"

#include "RunSettings.h"
#include "ScriptProbes.h"
#include "ScriptValidator.h"
#include "ScriptVerbs.h"

#include "engine/EngineTypes.h"
#include "engine/base/FileRead.h"
#include "engine/data/DataDir.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/UiPointer.h"

#include <cstdlib>
#include <ostream>
#include <regex>

namespace headless {

using engine::Json;

namespace {

// One run of a script: checks it, builds the engine, the store and the settings it plays with, then runs its steps
// in order and prints the end line.
class Runner {
public:
    // Script, options and both streams are held by reference, so they must outlive the Runner.
    Runner(const Json& script, std::string label, const ScriptOptions& options, std::ostream& out, std::ostream& err)
        : script_(script), label_(std::move(label)), options_(options), out_(out), err_(err) {}

    int run() {
        ScriptValidator check(script_, options_);
        // Later code reads script keys with get<>() and no type test; that relies on this check
        // having passed.
        if (std::string problem = check.checkShape(); !problem.empty()) return bad(problem);
        engine::registerEngineTypes(registry_);
        if (options_.registerTypes) options_.registerTypes(registry_);
        // Only the variable's presence counts: an empty value turns the echo on too.
        log_.echoToStderr = std::getenv("SR_SCRIPT_LOG") != nullptr;
        engine_ = std::make_unique<engine::Engine>(registry_, log_);
        if (!engine_->loadBuildList(options_.scenesDir)) {
            err_ << label_ << ": cannot read the scene list in " << options_.scenesDir.string() << "\n";
            return EngineFailure;
        }
        // Names can be checked only now, as they need the filled registry and the loaded scene
        // list.
        if (std::string problem = check.checkNames(*engine_); !problem.empty()) return bad(problem);

        store_ = std::make_unique<engine::Store>(options_.dataDir / std::string(engine::storeFileName), log_);
        store_->load();
        store_->holdWith(options_.dataLock);
        engine_->setStore(store_.get());
        // Runs after load(), so a script's pref replaces a loaded one of the same key.
        applyPrefs();
        settings_ = openRunSettings(*engine_, options_.configDir, log_);
        // The option wins over the script's seed; with neither, the seed is 1, so runs without one
        // start alike.
        unsigned long long seed = options_.seed ? *options_.seed : script_.value("seed", 1ull);
        engine_->random().seed(seed);
        engine_->input().setScreenSize({check.screen()[0], check.screen()[1]});
        // Mouse, key and touch steps enter where a window's device events do.
        feed_ = std::make_unique<engine::InputFeed>(engine_->input());
        feed_->setShared(true);
        feed_->setUi(&engine::uiPointer(*engine_));
        // The script's scene, else the first of the scene list. checkNames has refused a script
        // that has neither.
        std::string first = script_.contains("scene") ? script_["scene"].get<std::string>()
                                                      : (engine_->buildList().empty() ? "" : engine_->buildList()[0]);
        // The first scene's file is read while the game prepares its engine.
        engine_->prefetchScene(first);
        if (options_.prepareEngine) options_.prepareEngine(*engine_);

        if (!engine_->enterSceneNow(first)) {
            auto lines = log_.captured();
            // The last captured log line, if there is one, serves as the reason.
            err_ << label_ << ": cannot start scene '" << first << "'" << (lines.empty() ? "" : ": " + lines.back()) << "\n";
            return EngineFailure;
        }

        // One instance serves the whole run, because it remembers how many events were already
        // reported.
        ScriptProbes probes(*engine_, log_, *store_, options_);
        ScriptVerbs verbs(*engine_, *feed_, probes, options_, check.dt(), out_);
        const Json& steps = script_["steps"];
        std::string lastScene = engine_->activeSceneName();
        for (size_t i = 0; i < steps.size() && !engine_->quitRequested(); ++i) {
            // Taken before the step, so that a step which quits the game leaves the name of the
            // scene it started in.
            lastScene = engine_->activeSceneName();
            try {
                verbs.run(steps[i], static_cast<int>(i));
            } catch (const StepError& e) {
                err_ << label_ << ": step " << i << ": " << e.message << "\n";
                out_ << Json{{"step", i}, {"error", e.message}}.dump() << "\n";
                return EngineFailure;
            }
        }
        // Without a quit, the last step may have changed the scene, so the name is read once more.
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

    // The script's "prefs", stored before the first scene.
    void applyPrefs() {
        if (!script_.contains("prefs")) return;
        for (auto it = script_["prefs"].begin(); it != script_["prefs"].end(); ++it) {
            const Json& v = it.value();
            // Whole numbers are tested first because is_number() holds for them as well.
            // checkShape has limited them to 32 bits, so get<int>() keeps the value.
            if (v.is_number_integer() || v.is_number_unsigned()) store_->setInt(it.key(), v.get<int>());
            else if (v.is_number()) store_->setFloat(it.key(), v.get<float>());
            else store_->setString(it.key(), v.get<std::string>());
        }
    }

    const Json& script_;
    std::string label_;
    const ScriptOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    // Members are destroyed in reverse order: the feed goes before the engine whose input it uses,
    // and the engine before the settings, store, log and registry. Keep this order when adding
    // members.
    engine::TypeRegistry registry_;
    engine::Log log_;
    std::unique_ptr<engine::Store> store_;
    std::unique_ptr<engine::Settings> settings_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::InputFeed> feed_;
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

// A file that can't be read or parsed gives BadScript, before any engine is built.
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
        // A path "/steps/3/value" captures "3" and the message starts with "step 3: "; a fault
        // elsewhere, as under "/prefs", gets only the path at the end.
        const bool inStep = std::regex_search(bad.path, step, std::regex("^/steps/(\\d+)"));
        err << file.string() << ": " << (inStep ? "step " + step[1].str() + ": " : "") << bad.message()
            << (bad.path.empty() ? "" : " (at " + bad.path + ")") << "\n";
        return BadScript;
    }
    return runScriptJson(*script, file.string(), options, out, err);
}

} // namespace headless
