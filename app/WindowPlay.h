#pragma once

#include "backend/headless/ScriptRunner.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// The game in a window, and scripted runs shown in one.

namespace engine {
class DataDirLock;
class Store;
}

struct WindowPlayOptions {
    std::filesystem::path scenesDir;
    std::filesystem::path dataDir;
    std::optional<unsigned long long> seed;
    // "WxH" in screen points, or empty for the default size.
    std::string windowed;
    bool fullscreen = false;
    // Into this level (1..kLevelCount) of the range instead of the main menu, once consent is given; the levels the
    // player has unlocked stay as they are.
    std::optional<int> level;
    // Asked every frame; once it says yes the game quits as on the player's request.
    std::function<bool()> stop;
    // Folder of the player's settings file.
    std::filesystem::path configDir;
    // The hold on dataDir that the store's saves follow; null when the game holds none.
    engine::DataDirLock* dataLock = nullptr;
    // The folder of the game's log files (see GameLog.h); empty: no log file.
    std::filesystem::path stateDir;
    // Every log line on the terminal too, not only warnings and errors.
    bool verbose = false;
};

// The scene `play --level` goes to, and the main menu's build index, where it goes from on a first launch.
inline constexpr const char* kLevelScene = "GamePlay_KT7";
inline constexpr int kMainMenuIndex = 2;
// Sets the store up to play `level` (1-based) as the main menu and the level selection would: "CurrentLevel" to it
// ("LevelOpen" untouched: only a win opens levels), "SoundValue" to full volume when absent, and the run's level index.
void prepareLevelStart(engine::Store& store, int level);

// Teaches every window's renderer what the game's kits mean for the picture: the scope's sway and the hidden
// rifle while it is up, the bullets' trails. Call once before opening windows.
void installGameDressing();

// "WxH" in pixels, from 160x120 to 16384x16384; nothing for anything else.
std::optional<std::pair<int, int>> parseWindowSize(const std::string& text);

// True when a display looks reachable (X11 or Wayland, or SDL told where to go).
bool displayAvailable();

// Plays in a window until the player quits; store pages open on the desktop. Without a window (no display, no OpenGL 3.3) it prints one line
// saying why and returns nothing, so the caller can fall back to the headless show.
std::optional<int> playInWindow(const WindowPlayOptions& options);

// Runs a script; with `window` the frames are shown in a real window and screenshot steps write PNG files inside
// `screenshots` (empty: the script's own folder); headless they are skipped with a line on stderr.
int runScriptMaybeWindowed(const std::filesystem::path& file, headless::ScriptOptions options, bool window,
                           const std::filesystem::path& screenshots = {});
