// sniper-range: the game's one executable and its commands.

#include "Autoplay.h"
#include "GameTypes.h"
#include "Monkey.h"
#include "WindowPlay.h"
#include "KitVerbs.h"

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
    addKitVerbs(options);
    return options;
}

// The headless show for machines with no display: the demo script, played and printed.
int runHeadlessDemo(const std::optional<std::string>& dataDir, std::optional<unsigned long long> seed) {
    auto script = scenesDir() / "scripts" / "demo.json";
    std::cerr << "Playing " << script.filename().string() << " headless; each line is one probe of the game.\n";
    return headless::runScript(script, scriptOptions(dataDir, seed), std::cout, std::cerr);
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
    bool scriptWindow = false;
    script->add_flag("--window", scriptWindow, "Show the run in a window at the script's frame time (screenshot steps write PNGs)");

    auto* validate = app.add_subcommand("validate", "Load every scene, check the level data and win every level with the bot");

    auto* autoplay = app.add_subcommand("autoplay", "A bot plays the sniper levels headless and prints a play-by-play");
    std::string levels = "1-24";
    autoplay->add_option("--levels", levels, "Levels to play, A-B or N (default 1-24)");

    auto* monkey = app.add_subcommand("monkey", "Plays the whole game headless with random input, checking it every frame");
    MonkeyOptions monkeyOptions;
    monkey->add_option("--seconds", monkeyOptions.seconds, "Seconds of play (default 60)")->check(CLI::Range(0.001, 7 * 24 * 3600.0));
    monkey->add_option("--allow", monkeyOptions.allow, "Report this check's findings (CHECK or CHECK@SCENE) without failing");
    monkey->add_flag("--trace", monkeyOptions.trace, "Print every input as it starts");
    monkey->add_option("--seed", seed, "Seed of the random generator");

    for (auto* sub : {play, script, validate, autoplay}) {
        sub->add_option("--data-dir", dataDir, "Folder for saved progress");
        sub->add_option("--seed", seed, "Seed of the random generator");
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    headless::installQuitSignals();
    if (*script) return runScriptMaybeWindowed(scriptFile, scriptOptions(dataDir, seed), scriptWindow);
    if (*validate) return runValidate(scenesDir(), std::cout, std::cerr);
    if (*monkey) {
        monkeyOptions.scenesDir = scenesDir();
        monkeyOptions.seed = seed.value_or(1);
        return runMonkey(monkeyOptions, std::cout, std::cerr);
    }
    if (*autoplay) {
        auto range = parseLevelRange(levels);
        if (!range) {
            std::cerr << "--levels: expected A-B or N within 1-24, got '" << levels << "'\n";
            return 2;
        }
        AutoplayOptions options;
        options.scenesDir = scenesDir();
        if (dataDir) options.dataDir = engine::resolveDataDir(dataDir);
        options.seed = seed.value_or(1);
        options.firstLevel = range->first;
        options.lastLevel = range->second;
        return runAutoplay(options, std::cout, std::cerr);
    }
    if (!headlessFlag) {
        if (displayAvailable()) {
            WindowPlayOptions options{scenesDir(), engine::resolveDataDir(dataDir), seed, windowed, fullscreen, level};
            if (auto code = playInWindow(options)) return *code;
        } else {
            std::cerr << "No display found.\n";
        }
        std::cerr << "Running headless instead.\n";
    }
    return runHeadlessDemo(dataDir, seed);
}
