#pragma once

#include "Image.h"
#include "Renderer.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
struct GuiDraw;
}

namespace sdl {

class UiPainter;

struct WindowOptions {
    std::string title = "Sniper Range";
    // Window size in screen points (pixels at 100 % scale).
    glm::ivec2 size{1280, 720};
    bool fullscreen = false;
    // Waits for the display's refresh when presenting (default on).
    bool vsync = true;
    // Opens no visible window (tests, benchmarks).
    bool hidden = false;
    // Feeds keyboard, mouse, touch and gamepad into the game and hands focus changes to it. Scripted runs turn it
    // off: the script is the only input, and the screen keeps the script's size.
    bool liveInput = true;
    // Installs OpenAL sound (default on).
    bool sound = true;
    // Keeps every finished frame in an offscreen picture, so that it can be captured at any time between frames
    // (screenshots, tests). Off, a frame of the window's size is drawn straight into the window: the copy into it
    // goes (about an eighth of a frame under the software renderer) and so does the picture's memory; the frame
    // can then not be captured.
    bool readableFrames = true;
    // Keeps the fullscreen choice in the engine's store under kFullscreenKey: a saved choice of fullscreen opens
    // the window fullscreen, and every change (F11, setFullscreen) is saved. Default on; tests turn it off.
    bool rememberFullscreen = true;
    // Follows the display settings as they change (vsync, frame cap; fullscreen too when it remembers that);
    // default on, off in scripted runs.
    bool followSettings = true;
    // Extra controller mappings to add to SDL's own (the data folder's gamecontrollerdb.txt); empty: none.
    std::filesystem::path controllerMappings;
};

// Store key of the window's fullscreen setting: int 1 fullscreen, 0 windowed.
inline constexpr const char* kFullscreenKey = "WindowFullscreen";

// The game in a window: SDL2 window and devices, an OpenGL 3.3 core context (through epoxy), the 3D renderer,
// the UI and GUI pass drawn with Dear ImGui, the F2 inspector and OpenAL sound. It hooks itself into the
// engine's frame (render after LateUpdate, present after the GUI pass); the caller pumps events before each
// frame. The frame is drawn into an offscreen target of the screen's size, then shown in the window, so
// screenshots can be taken at any time between frames; without readable frames a frame that fits the window
// exactly is drawn straight into it.
class SdlBackend {
public:
    // Opens the window on the engine, or returns null with one line in `error` saying why (no display, no GL 3.3
    // context, a shader the driver refuses). Nothing is left open on failure.
    static std::unique_ptr<SdlBackend> open(engine::Engine& engine, const WindowOptions& options, std::string& error);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;

    // Handles the window's events (and, with live input, feeds the devices to the engine's input). A closed
    // window asks the engine to quit.
    void pumpEvents();
    // Plays until the engine quits: events, a frame of real elapsed time, repeat. `stop` (optional) is asked
    // each frame whether to quit as the player's own quit would (a signal arrived).
    void run(const std::function<bool()>& stop = {});

    // Waits until the GPU has finished every command given so far (benchmarks).
    void finish();
    // A frame has been drawn since the window opened.
    bool hasFrame() const;
    // The last presented frame's pixels (row 0 at the top); empty when the frame went straight into the window
    // (see WindowOptions::readableFrames).
    Image capture();
    // Writes the last frame as PNG.
    bool screenshot(const std::filesystem::path& file, std::string& error);

    // Fills the screen or goes back to a window; saved in the store when the options say so.
    void setFullscreen(bool on);
    bool fullscreen() const;
    void toggleInspector();
    bool inspectorOpen() const;

    // Pixels of the drawn frame.
    glm::ivec2 frameSize() const;
    const RenderStats& stats() const;
    // The 3D renderer (its last frame's dressing and sway, a dresser of its own).
    Renderer& renderer();

    // Left-button mouse input as the window's events deliver it to the input feed, in frame pixels with the
    // origin at the top-left (tests).
    void pointerMove(glm::vec2 at);
    void pointerPress(glm::vec2 at);
    void pointerRelease(glm::vec2 at);
    // The drawing of the retained UI.
    UiPainter& ui();

    // When set, run() hands it each display frame's real seconds instead of running the engine's frame; it returns
    // false to have the engine's frame run after all (a replay shown in the window plays its own frames).
    std::function<bool(float)> frameDriver;
    // While suspended the devices feed neither the game nor the interface (held controls are let go); a key
    // press goes to keyTap instead, by its name.
    void suspendInput(bool on);
    std::function<void(const std::string&)> keyTap;
    // Frames run while set draw and show nothing.
    bool skipDrawing = false;
    // Drawn over every frame, from the frame's size in pixels; the window's own, never part of the game's frame
    // or its GUI pass (a replay's controls).
    std::function<std::vector<engine::GuiDraw>(glm::ivec2)> overlay;
    // Draws and shows the engine's state again without running a frame (a paused replay whose overlay changed).
    void redraw();

    // Captures the cursor while the game aims with it and time runs, lets it go otherwise; run() calls it after
    // every frame (a loop of its own calls it too).
    void updateCursorCapture();
    bool cursorCaptured() const;

    struct State;

private:
    SdlBackend() = default;
    void render();
    void present();

    std::unique_ptr<State> s_;
};

} // namespace sdl
