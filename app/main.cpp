// sniper-range: the game's one executable and its commands.

#include "GameTypes.h"

#include "backend/headless/ScriptRunner.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/SceneLoader.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

namespace {

std::filesystem::path scenesDir() {
    if (const char* env = std::getenv("SNIPER_RANGE_SCENES"); env && *env) return env;
    return SR_DATA_DIR;
}

headless::ScriptOptions scriptOptions(const std::optional<std::string>& dataDir, std::optional<unsigned long long> seed) {
    headless::ScriptOptions options;
    options.scenesDir = scenesDir();
    options.dataDir = engine::resolveDataDir(dataDir);
    options.seed = seed;
    options.registerTypes = registerGameTypes;
    options.prepareEngine = prepareGameEngine;
    return options;
}

// The headless show for machines with no display: the demo script, played and printed.
int runHeadlessDemo(const std::optional<std::string>& dataDir, std::optional<unsigned long long> seed) {
    auto script = scenesDir() / "scripts" / "demo.json";
    std::cerr << "Playing " << script.filename().string() << " headless; each line is one probe of the game.\n";
    return headless::runScript(script, scriptOptions(dataDir, seed), std::cout, std::cerr);
}

// Loads every scene of the scene list and reports the first problem of each.
int validateScenes() {
    engine::TypeRegistry registry;
    registerGameTypes(registry);
    engine::Log log;
    log.echoToStderr = false;
    engine::Engine eng(registry, log);
    if (!eng.loadBuildList(scenesDir())) {
        for (auto& line : log.captured()) std::cerr << line << "\n";
        return 1;
    }
    int failures = 0;
    for (const std::string& name : eng.buildList()) {
        std::string error;
        auto scene = engine::loadSceneFile(eng, scenesDir() / (name + ".json"), error);
        if (scene) {
            std::cout << "ok    " << name << " (" << scene->objects().size() << " objects, " << scene->templates().size()
                      << " templates)\n";
        } else {
            std::cout << "FAIL  " << name << ": " << error << "\n";
            ++failures;
        }
    }
    std::cout << (eng.buildList().size() - failures) << " passed, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Sniper Range: break every bottle, spare the walker."};
    app.require_subcommand(0, 1);
    std::optional<std::string> dataDir;
    std::optional<unsigned long long> seed;
    bool headlessFlag = false;
    app.add_option("--data-dir", dataDir, "Folder for saved progress (default: $SNIPER_RANGE_DATA, else "
                                          "$XDG_DATA_HOME/sniper-range)");
    app.add_option("--seed", seed, "Seed of the random generator");
    app.add_flag("--headless", headlessFlag, "Run without a window (the headless show)");

    auto* play = app.add_subcommand("play", "Play the game in a window");
    std::optional<int> level;
    std::string windowed;
    bool fullscreen = false;
    play->add_option("--level", level, "Start at this level (1-24)")->check(CLI::Range(1, 24));
    play->add_option("--windowed", windowed, "Window size, WxH");
    play->add_flag("--fullscreen", fullscreen, "Fill the screen");

    auto* script = app.add_subcommand("script", "Play a script headless and print JSON lines");
    std::string scriptFile;
    script->add_option("FILE", scriptFile, "The script (JSON)")->required();

    auto* validate = app.add_subcommand("validate", "Load every scene and check the data");

    for (auto* sub : {play, script, validate}) {
        sub->add_option("--data-dir", dataDir, "Folder for saved progress");
        sub->add_option("--seed", seed, "Seed of the random generator");
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    headless::installQuitSignals();
    if (*script) return headless::runScript(scriptFile, scriptOptions(dataDir, seed), std::cout, std::cerr);
    if (*validate) return validateScenes();
    // The window backend is not part of this build yet: the game shows itself headless.
    if (!headlessFlag) std::cerr << "This build has no window yet; running headless.\n";
    return runHeadlessDemo(dataDir, seed);
}
