#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// The monkey: plays the whole game headless from the first scene of the build list the way a restless player
// would, with random taps on the buttons and sliders on screen and anywhere else, fingers, mouse looks, shots,
// the scope, the wheel, keys, a gamepad and lost focus, all entering through the same device routing as a
// window's events. After every frame it checks what must always hold:
//
//   time-scale     time stands still (scale 0) only behind a dialog, the play panel or a loading wait;
//   dialog-time    time never runs under a result or pause dialog;
//   still          while time stands still the rifle does not fire and the player neither moves nor turns;
//   result-dialog  a level run shows at most one result dialog;
//   scene-load     one tap (or one frame) requests at most one scene load;
//   store          the store saved to disk reads back the same, also across a quit and a new launch;
//   growth         objects, delayed calls and routines stay within fixed bounds;
//   engine         nothing throws out of the game.
//
// A quit from the main menu is followed by a new launch on the same data folder, as a player starts the app
// again. The data folder is a fresh temporary one, removed at the end. The same seed plays the same run.
struct MonkeyOptions {
    // Folder with build.json and the scene files.
    std::filesystem::path scenesDir;
    // Seconds of play: frames times frameSeconds, whatever the time scale.
    double seconds = 60.0;
    unsigned long long seed = 1;
    // Real seconds per frame.
    float frameSeconds = 1.f / 60.f;
    // Findings reported but not failing the run: a check's name, or NAME@SCENE for one scene only.
    std::vector<std::string> allow;
    // Prints every input as it starts, with the frame, scene and time scale (for following a replay).
    bool trace = false;
    // Keeps every level run and arena round as a replay file in this folder (run-NNNN-ROUND.replay), and the
    // run a failure was found in, up to that frame, as finding.replay (`sniper-range replay` plays it).
    std::filesystem::path replays;
    // Folder of the settings file; empty: a folder of the run's own inside its data folder, so that what the
    // monkey set outlives a quit and a new launch as a player's settings do.
    std::filesystem::path configDir;
};

// Runs the monkey and writes its report to `out`: 0 when every check held, 1 on the first failure (its line
// names the check, the moment, the input that led there and the command that replays it), 2 when the game
// could not be started (the reason goes to `err`).
int runMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err);
