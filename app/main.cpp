// sniper-range: the game's one executable and its commands.

#include "Autoplay.h"
#include "GameLog.h"
#include "GameTypes.h"
#include "KitVerbs.h"
#include "Monkey.h"
#include "QuitSignals.h"
#include "ReplayCommand.h"
#include "ReplayKeeper.h"
#include "WindowPlay.h"

#include "backend/headless/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/data/DataDir.h"
#include "engine/data/Settings.h"
#include "levelplay/GlobalScripts.h"
#include "services/AddressOpener.h"
#include "services/CustomAnalytics.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>
#include <thread>

#include <unistd.h>

namespace {

// The scene folder: --scenes, else $SNIPER_RANGE_SCENES, else the one installed beside the executable
// (SR_SCENES_FROM_EXE is its place relative to the executable's folder; the build tree has the same layout).
std::filesystem::path scenesDir(const std::string& cliScenes) {
    if (!cliScenes.empty()) return cliScenes;
    if (const char* env = std::getenv("SNIPER_RANGE_SCENES"); env && *env) return env;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path() / SR_SCENES_FROM_EXE).lexically_normal();
}

headless::ScriptOptions scriptOptions(const std::filesystem::path& scenes, const std::filesystem::path& dataDir,
                                      std::optional<unsigned long long> seed) {
    headless::ScriptOptions options;
    options.scenesDir = scenes;
    options.dataDir = dataDir;
    options.seed = seed;
    options.registerTypes = registerGameTypes;
    options.prepareEngine = prepareGameEngine;
    options.beforeFrame = [](engine::Engine& engine) {
        if (quitSignal() != 0) engine.quit();
    };
    levelplay::registerGlobals(options.globals);
    options.sentEvents = services::sentEvents;
    addKitVerbs(options);
    addReplayVerbs(options);
    return options;
}

// The scenes a scripted run's lines went through, in order, each once where it follows itself.
std::vector<std::string> scenesVisited(const std::string& lines) {
    std::vector<std::string> scenes;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        const engine::Json probe = engine::Json::parse(line, nullptr, false);
        if (!probe.is_object() || !probe.contains("scene") || !probe["scene"].is_string()) continue;
        const std::string scene = probe["scene"].get<std::string>();
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
    }
    return scenes;
}

// A fresh temporary data folder for a run that was given none, removed with everything in it when the run ends.
class ScratchFolder {
public:
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { remove(); }

    // Makes the folder; false, with `problem` saying why, when it cannot be made.
    bool make(std::string_view prefix, std::string& problem) {
        std::optional<std::filesystem::path> folder = engine::makeScratchFolder(prefix, problem);
        if (folder) path_ = std::move(*folder);
        return folder.has_value();
    }
    void remove() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
        path_.clear();
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The headless show for machines with no display: the demo script, played, then a few lines on what it did (its
// probes, one JSON line each, with `json`). Without --data-dir it plays in a fresh temporary folder, so the
// player's own progress is neither read nor changed.
int runHeadlessDemo(headless::ScriptOptions options, bool dataDirGiven, bool json) {
    auto script = options.scenesDir / "scripts" / "demo.json";
    ScratchFolder scratch;
    if (!dataDirGiven) {
        std::string problem;
        if (!scratch.make("sniper-range-show", problem)) {
            std::cerr << "sniper-range: " << problem << "\n";
            return 2;
        }
        options.dataDir = scratch.path();
        options.dataLock = nullptr;
    }
    if (json) {
        std::cerr << "Playing " << script.filename().string() << " headless; each line is one probe of the game.\n";
        return headless::runScript(script, options, std::cout, std::cerr);
    }
    std::cout << "Playing the front end's show headless (" << script.filename().string() << ")...\n" << std::flush;
    std::ostringstream probes;
    const int code = headless::runScript(script, options, probes, std::cerr);
    scratch.remove();
    const std::vector<std::string> scenes = scenesVisited(probes.str());
    std::string path;
    for (const std::string& scene : scenes) path += (path.empty() ? "" : " > ") + scene;
    std::cout << "Went through " << (path.empty() ? std::string("no scene") : path) << ".\n";
    std::cout << (code == 0 ? "It played to the end: the game works on this machine.\n"
                            : "It did not play to the end (exit code " + std::to_string(code) + "); see above.\n");
    if (dataDirGiven) std::cout << "Its progress was saved in " << options.dataDir.string() << ".\n";
    else std::cout << "Its progress lived in a temporary folder, now removed; your own progress was not touched.\n";
    std::cout << "To play, run `sniper-range play` where there is a display. `--headless --json` prints the show's "
                 "probes as JSON lines.\n";
    return code;
}

// One copy of the game per data folder: a second one says so and waits for the first to close. False when a
// signal stopped the wait.
bool holdDataDir(engine::DataDirLock& lock, const std::filesystem::path& dir) {
    bool said = false;
    while (lock.tryHold(dir) == engine::DataDirLock::Result::Busy) {
        if (!said) {
            std::cerr << "Another copy of the game is using " << dir.string() << "; waiting for it to close.\n";
            said = true;
        }
        if (quitSignal() != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// A seed as typed: decimal digits only, within 64 bits.
std::optional<unsigned long long> parseSeed(const std::string& text) {
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Command-line mistakes: one line and exit code 2; --help prints the help and exits 0.
int commandLineError(CLI::App& app, const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "sniper-range: " << e.what() << " (see --help)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Sniper Range: break every bottle, spare the walker."};
    app.require_subcommand(0, 1);
    std::optional<std::string> dataDir;
    std::optional<std::string> configDir;
    std::optional<std::string> seedText;
    std::string scenes;
    bool headlessFlag = false;
    bool verbose = false;
    bool json = false;
    const auto notEmpty = [](const std::string& v) { return v.empty() ? std::string("expected a folder, got nothing") : std::string(); };
    app.add_option("--data-dir", dataDir, "Folder for saved progress (play: default $SNIPER_RANGE_DATA, else "
                                          "$XDG_DATA_HOME/sniper-range; script, autoplay and the headless show: a "
                                          "fresh temporary one)")->check(notEmpty);
    const char* configHelp = "Folder for the settings file (play: default $XDG_CONFIG_HOME/sniper-range; every other "
                             "command: settings of its own, at their defaults, unless this is given)";
    app.add_option("--config-dir", configDir, configHelp)->check(notEmpty);
    const auto seedCheck = [](const std::string& v) {
        return parseSeed(v) ? std::string() : "expected a whole number from 0 to 18446744073709551615, got '" + v + "'";
    };
    app.add_option("--seed", seedText, "Seed of the random generator (0 to 18446744073709551615)")->check(seedCheck);
    app.add_option("--scenes", scenes, "Folder with build.json and the scene files (default: $SNIPER_RANGE_SCENES, "
                                       "else the game's own)")->check(CLI::ExistingDirectory);
    app.add_flag("--headless", headlessFlag, "Run without a window (the headless show)");
    app.add_flag("--json", json, "The headless show prints its probes as JSON lines");
    app.add_flag("--verbose", verbose, "Print every log line of the game on the terminal, not only warnings and errors");

    auto* play = app.add_subcommand("play", "Play the game in a window");
    std::optional<int> level;
    std::string windowed;
    bool fullscreen = false;
    play->add_option("--level", level, "Start at this level (" + allLevels() + ")")
        ->check(CLI::Range(1, levelplay::kLevelCount));
    play->add_option("--windowed", windowed, "Window size, WxH")->check([](const std::string& v) {
        return parseWindowSize(v) ? std::string() : "expected WxH in pixels from 160x120 to 16384x16384, got '" + v + "'";
    });
    play->add_flag("--fullscreen", fullscreen, "Fill the screen");
    play->add_flag("--verbose", verbose, "Print every log line on the terminal, not only warnings and errors");

    auto* script = app.add_subcommand("script", "Play a script headless and print JSON lines");
    std::string scriptFile;
    script->add_option("FILE", scriptFile, "The script (JSON)")->required();
    bool scriptWindow = false;
    script->add_flag("--window", scriptWindow, "Show the run in a window at the script's frame time (screenshot steps write PNGs)");
    std::string screenshots;
    script->add_option("--screenshots", screenshots, "Folder the screenshot steps write in (default: the script's folder)")
        ->check(CLI::ExistingDirectory);

    auto* validate = app.add_subcommand("validate", "Load every scene, check the level data and win every level with the bot");

    auto* autoplay = app.add_subcommand("autoplay", "A bot plays the sniper levels headless and prints a play-by-play");
    std::string levels = allLevels();
    autoplay->add_option("--levels", levels, "Levels to play, A-B or N (default " + allLevels() + ")");
    std::string modeText = "classic";
    autoplay->add_option("--mode", modeText, "The way the levels play: classic (the default) or marksman");

    auto* monkey = app.add_subcommand("monkey", "Plays the whole game headless with random input, checking it every frame");
    MonkeyOptions monkeyOptions;
    monkey->add_option("--seconds", monkeyOptions.seconds, "Seconds of play (default 60)")->check(CLI::Range(0.001, 7 * 24 * 3600.0));
    monkey->add_option("--allow", monkeyOptions.allow, "Report this check's findings (CHECK or CHECK@SCENE) without failing");
    monkey->add_flag("--trace", monkeyOptions.trace, "Print every input as it starts");
    monkey->add_option("--replays", monkeyOptions.replays, "Keep every level run and arena round as a replay in this folder, "
                                                           "and the run a failure was found in as finding.replay");

    auto* replay = app.add_subcommand("replay", "Play a recorded run again (headless unless --window) and print how it ended");
    std::string replayFile;
    replay->add_option("FILE", replayFile, "The replay (a .replay file of the data folder's replays folder)")->required();
    bool replayWindow = false;
    replay->add_flag("--window", replayWindow, "Show the run in a window at its own pace");

    // validate, the monkey and replay never read or save a player's progress: no data folder to name.
    for (auto* sub : {play, script, autoplay}) sub->add_option("--data-dir", dataDir, "Folder for saved progress")->check(notEmpty);
    for (auto* sub : {play, script, validate, autoplay, monkey, replay}) {
        sub->add_option("--config-dir", configDir, "Folder for the settings file")->check(notEmpty);
        sub->add_option("--seed", seedText, "Seed of the random generator")->check(seedCheck);
        sub->add_option("--scenes", scenes, "Folder with build.json and the scene files")->check(CLI::ExistingDirectory);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return commandLineError(app, e);
    }
    const std::optional<unsigned long long> seed = seedText ? parseSeed(*seedText) : std::nullopt;
    std::optional<std::pair<int, int>> range;
    if (*autoplay && !(range = parseLevelRange(levels))) {
        std::cerr << "sniper-range: --levels: expected A-B or N within " << allLevels() << ", got '" << levels << "' (see --help)\n";
        return 2;
    }
    // The same for one named before the command.
    for (const auto* own : {validate, monkey, replay}) {
        if (*own && dataDir) {
            std::cerr << "sniper-range: --data-dir: " << own->get_name()
                      << " never reads or saves a player's progress and takes no data folder (see --help)\n";
            return 2;
        }
    }
    const std::optional<levelplay::RangeMode> mode = levelplay::parseRangeMode(modeText);
    if (*autoplay && !mode) {
        std::cerr << "sniper-range: --mode: expected classic or marksman, got '" << modeText << "' (see --help)\n";
        return 2;
    }

    installQuitSignals();
    // Nobody is at the screen in these runs: store pages are recorded on standard error, never opened. Play in a
    // window opens them on the desktop.
    services::setOpener(services::recordingOpener(std::cerr));
    const std::filesystem::path sceneFolder = scenesDir(scenes);
    // Whatever ran, a signal that stopped it gives the conventional exit code.
    const auto finish = [](int code) { return quitSignal() != 0 ? quitSignalExitCode(quitSignal()) : code; };
    // Only a player's game reads and writes the player's settings unless a folder is named.
    const std::filesystem::path config = configDir ? std::filesystem::path(*configDir) : std::filesystem::path();
    if (*validate) return finish(runValidate(sceneFolder, std::cout, std::cerr, [] { return quitSignal() != 0; }, config));
    if (*replay) {
        ReplayOptions options{sceneFolder, replayFile, replayWindow, [] { return quitSignal() != 0; }};
        return finish(runReplay(options, std::cout, std::cerr));
    }

    // Only a player's game in a window plays in the player's data folder unless --data-dir names one; the script,
    // the bot and the headless show then play in a fresh folder of their own, and the monkey always does.
    engine::DataDirLock lock;
    const std::filesystem::path data = engine::resolveDataDir(dataDir);
    const bool windowPlay = !*script && !*autoplay && !*monkey && !headlessFlag && displayAvailable();
    if ((windowPlay || (dataDir && !*monkey)) && !holdDataDir(lock, data)) return finish(1);

    // Every save follows the folder held: it never lands in a folder another copy holds.
    const auto held = [&]() { return lock.held() ? &lock : nullptr; };
    headless::ScriptOptions scripted = scriptOptions(sceneFolder, data, seed);
    scripted.dataLock = held();
    scripted.configDir = config;
    if (*script) {
        ScratchFolder scratch;
        if (!dataDir) {
            std::string problem;
            if (!scratch.make("sniper-range-script", problem)) {
                std::cerr << "sniper-range: " << problem << "\n";
                return 2;
            }
            scripted.dataDir = scratch.path();
        }
        return finish(runScriptMaybeWindowed(scriptFile, scripted, scriptWindow, screenshots));
    }
    if (*monkey) {
        MonkeyOptions monkeyRun = monkeyOptions;
        monkeyRun.scenesDir = sceneFolder;
        monkeyRun.seed = seed.value_or(1);
        monkeyRun.configDir = config;
        return finish(runMonkey(monkeyRun, std::cout, std::cerr));
    }
    if (*autoplay) {
        AutoplayOptions options;
        options.scenesDir = sceneFolder;
        if (dataDir) options.dataDir = data;
        options.seed = seed.value_or(1);
        options.dataLock = held();
        options.configDir = config;
        options.firstLevel = range->first;
        options.lastLevel = range->second;
        options.mode = *mode;
        options.stop = [] { return quitSignal() != 0; };
        return finish(runAutoplay(options, std::cout, std::cerr));
    }
    if (!headlessFlag) {
        if (displayAvailable()) {
            WindowPlayOptions options;
            options.scenesDir = sceneFolder;
            options.dataDir = data;
            options.seed = seed;
            options.windowed = windowed;
            options.fullscreen = fullscreen;
            options.level = level;
            options.stop = [] { return quitSignal() != 0; };
            // The game's log goes to the player's state folder: only a player's own play writes there.
            options.stateDir = gameStateDir().value_or(std::filesystem::path());
            options.verbose = verbose;
            options.configDir = engine::resolveConfigDir(configDir);
            options.dataLock = held();
            if (auto code = playInWindow(options)) return finish(*code);
        } else {
            std::cerr << "No display found.\n";
        }
        std::cerr << "Running headless instead.\n";
    }
    return finish(runHeadlessDemo(scripted, dataDir.has_value(), json));
}
