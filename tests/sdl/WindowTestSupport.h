#pragma once

// Helpers for tests that draw into a real (hidden) window and look at the pixels.

#include "backend/headless/ScriptRunner.h"
#include "backend/sdl/Image.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/base/Value.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdltest {

// Pixels of a screenshot, top-left origin.
struct Region {
    int x, y, w, h;
};

// Mean colour of the region, 0..255 per channel.
glm::vec3 meanColour(const sdl::Image& image, Region r);
// Share of the region's pixels within `tolerance` (per channel, 0..255) of the colour.
float shareNear(const sdl::Image& image, Region r, glm::vec3 colour, float tolerance);
// Share of the region's pixels brighter than `level` on every channel (text drawn in white).
float shareBrighterThan(const sdl::Image& image, Region r, float level);
// Standard deviation of the luminance: near 0 for a blank picture.
float luminanceSpread(const sdl::Image& image, Region r);
Region whole(const sdl::Image& image);

// An engine with a hidden window on it; `backend` stays null (and `error` says why) when no OpenGL 3.3 context
// can be made here. Use SR_REQUIRE_WINDOW to skip then.
struct WindowRig {
    explicit WindowRig(glm::ivec2 size = {640, 360},
                       std::function<void(engine::TypeRegistry&)> registerTypes = {});
    // Enters a scene of data/ now.
    bool enter(const std::string& scene);
    // Runs frames of the given seconds each.
    void frames(int n, float seconds = 1.f / 60.f);
    sdl::Image shot() { return backend->capture(); }

    engine::TypeRegistry registry;
    engine::Log log;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<sdl::SdlBackend> backend;
    std::string error;
};

// The options of a WindowRig's window: hidden, silent, the frame at `size` whatever the window manager does.
sdl::WindowOptions hiddenWindow(glm::ivec2 size);

// Kit-wide and app-wide state as at a launch, whatever ran before in this process.
void freshLaunch();

// The game's engine with no window, as `play --level` leaves it: every game type, the built-in assets, the scene list
// of data/, and a store in memory set up to play `level`, after a fresh launch.
struct HeadlessGame {
    explicit HeadlessGame(int level = 1);
    ~HeadlessGame();
    engine::TypeRegistry registry;
    engine::Log log;
    std::unique_ptr<engine::Engine> engine;
};

// Plays a script in a hidden window through the app's runner set-up and keeps its screenshots in memory.
struct ScriptShots {
    int exitCode = -1;
    bool windowOpened = false;
    std::string windowError;
    std::string out, err;
    std::vector<sdl::Image> shots;
};
// `scenesDir` defaults to data/.
// `configure` (optional) adds to the run's options last (the game's script verbs).
ScriptShots runScriptInWindow(const engine::Json& script, std::function<void(engine::TypeRegistry&)> registerTypes,
                              std::function<void(engine::Engine&)> prepare = {}, bool window = true,
                              std::filesystem::path folder = {}, std::filesystem::path scenesDir = {},
                              std::function<void(headless::ScriptOptions&)> configure = {});

// A folder with a scene list of just these scenes of data/ (for scenes that are not in the game's list).
std::filesystem::path sceneListOf(const std::vector<std::string>& scenes);

// Keeps a copy of a screenshot for the docs when SR_SCREENSHOT_DIR is set.
void keepForDocs(const sdl::Image& image, const std::string& name);

} // namespace sdltest

#define SR_REQUIRE_WINDOW(rig)                                                                                        \
    do {                                                                                                               \
        if (!(rig).backend) GTEST_SKIP() << "no OpenGL 3.3 window here: " << (rig).error;                          \
    } while (0)
