/*
 * Hooks a window into a scripted run by wrapping the run's own callbacks. Call attach before the
 * script is checked and run: checking a screenshot step switches on readable frames, and the
 * engine-preparing hook then opens the window with the options as they stand. From there each
 * frame pumps the window's events first, and screenshot steps read back the last shown frame. A
 * null backend_ means headless, and both later stages test for it.
 */
#include "ScriptWindow.h"

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/input/Input.h"

#include <iostream>
#include <stdexcept>

namespace sdl {

ScriptWindow::ScriptWindow(bool window, WindowOptions options) : window_(window), options_(std::move(options)) {
    // Without live input the devices feed the game nothing, and the frame keeps the engine's
    // screen size, letterboxed if the window differs.
    options_.liveInput = false;
    options_.vsync = false;
    // A scripted run keeps the script's window whatever a saved setting says.
    options_.rememberFullscreen = false;
    // This also means no frame cap and no settings listener, so attach applies the resolution
    // scale once by hand.
    options_.followSettings = false;
    // Frames are kept to be read only when the script takes screenshots (its screenshot steps say so when
    // checked, before the window opens).
    options_.readableFrames = false;
}

ScriptWindow::~ScriptWindow() = default;

void ScriptWindow::attach(headless::ScriptOptions& options) {
    auto previous = options.prepareEngine;
    // The hooks hold `this`, so this object must outlive the run. The earlier hook goes first so
    // that a screen size it sets is the one read below.
    options.prepareEngine = [this, previous](engine::Engine& engine) {
        if (previous) previous(engine);
        if (!window_) return;
        // The window takes the script's screen size.
        options_.size = engine.input().screenSize();
        backend_ = SdlBackend::open(engine, options_, error_);
        if (!backend_) engine.log().warning("window: " + error_ + "; the script runs headless");
        // The 3D resolution of the run's settings (the defaults unless --config-dir names a settings file).
        else backend_->renderer().setResolutionScale(engine.settings().number(engine::setting::ResolutionScale) / 100.f);
    };
    auto previousFrame = options.beforeFrame;
    // Pumping still matters without live input: closing the window asks the engine to quit.
    options.beforeFrame = [this, previousFrame](engine::Engine& engine) {
        if (previousFrame) previousFrame(engine);
        if (backend_) backend_->pumpEvents();
    };
    headless::ScriptVerb verb;
    verb.check = [this](const engine::Json& step) -> std::string {
        options_.readableFrames = true;
        const engine::Json& v = step["screenshot"];
        if (!v.is_string() || v.get<std::string>().empty()) return "screenshot: expected a file name (FILE.png)";
        if (std::string why = checkInside(v.get<std::string>()); !why.empty())
            return "screenshot: " + v.get<std::string>() + ": " + why;
        for (auto it = step.begin(); it != step.end(); ++it)
            if (it.key() != "screenshot" && it.key() != "comment") return "unknown key '" + it.key() + "' for screenshot";
        return "";
    };
    verb.run = [this](const engine::Json& step, engine::Engine&) -> engine::Json {
        const std::filesystem::path relative = step["screenshot"].get<std::string>();
        // `folder` is read at each step, so it may be set after attach.
        const std::filesystem::path file = folder / relative;
        if (!backend_) {
            std::cerr << "screenshot " << file.string() << " skipped: no window"
                      << (error_.empty() ? "" : " (" + error_ + ")") << "\n";
            return engine::Json{{"screenshot", file.string()}, {"skipped", true}};
        }
        if (!backend_->hasFrame()) throw std::runtime_error("screenshot: no frame has been drawn yet (run a frame first)");
        Image shot = backend_->capture();
        std::string why;
        if (!writePngInside(shot, folder, relative, why)) throw std::runtime_error("screenshot: " + why);
        engine::Json line{{"screenshot", file.string()}, {"width", shot.width}, {"height", shot.height}};
        // Kept only once the file is written; a failed write throws before this.
        shots_.push_back(std::move(shot));
        return line;
    };
    options.verbs["screenshot"] = std::move(verb);
}

} // namespace sdl
