/*
 * Plays a replay file through a new engine, headless or in a window, and reports how it ended. The
 * file is loaded and checked before a window opens. After that the keeper supplies one recorded
 * frame per step and the loop here decides only when to take it, so pausing, double speed and
 * skipping alter the pace and not the frames played. When the loop ends, the result is printed and
 * compared with the one in the file's header, which sets the exit code.
 */
#include "ReplayCommand.h"

#include "GameTypes.h"
#include "ReplayKeeper.h"
#include "WindowPlay.h"

#include "backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/procedural/Procedural.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    engine::TypeRegistry registry;
    registerGameTypes(registry);
    engine::Log log;
    log.echoToStderr = false;
    engine::Engine eng(registry, log);
    if (!eng.loadBuildList(options.scenesDir)) {
        err << "cannot read the scene list in " << options.scenesDir.string() << "\n";
        return 2;
    }
    prepareGameEngine(eng);
    ReplayKeeper& keeper = ReplayKeeper::attach(eng);
    std::string why;
    std::optional<engine::Replay> replay = keeper.load(options.file, why);
    if (!replay) {
        err << "sniper-range: " << options.file.string() << ": refused: " << why << "\n";
        return 2;
    }
    // Copied out now because the replay itself is moved into play() further down. A header without
    // a result gives null, which later counts as nothing to compare with.
    const engine::Json recorded = replay->header.value("result", engine::Json());
    // load() refuses a replay without frames, so there is a first one to read.
    const glm::ivec2 screen = replay->frames.front().input->screenSize;
    eng.input().setScreenSize(screen);

    std::unique_ptr<sdl::SdlBackend> window;
    if (options.window && displayAvailable()) {
        installGameDressing();
        sdl::WindowOptions w;
        w.title = "Sniper Range - replay";
        // Each side is raised on its own: a run recorded at 100 by 300 gets a window of 160 by
        // 300.
        w.size = glm::max(screen, glm::ivec2(160, 120));
        w.liveInput = false;
        w.rememberFullscreen = false;
        std::string error;
        window = sdl::SdlBackend::open(eng, w, error);
        if (!window) err << "No window: " << error << "; playing headless.\n";
    }
    // In the window, keys and pad buttons as for a replay watched from a dialog (replayControlOf), and the same
    // overlay; leaving skips to the end, then closes.
    bool paused = false, fast = false, skip = false, close = false;
    if (window) {
        window->suspendInput(true);
        window->keyTap = [&](const std::string& key) {
            switch (replayControlOf(key)) {
            case ReplayControl::Pause:
                if (!keeper.done()) paused = !paused;
                break;
            case ReplayControl::Faster:
                if (!keeper.done()) fast = !fast;
                break;
            case ReplayControl::Skip: skip = true; break;
            // Leaving still plays the remaining frames, undrawn and unpaced, so the result printed
            // is that of the whole run; close then passes over the wait on the end screen.
            case ReplayControl::Leave: skip = close = true; break;
            case ReplayControl::None: break;
            }
            // No frames are stepped while paused, so a redraw is asked for to show what the key
            // changed.
            if (paused && !skip) window->redraw();
        };
        window->overlay = [&](glm::ivec2 frame) {
            return replayOverlay(frame, {keeper.playedSeconds(), keeper.runSeconds(), paused, fast, keeper.done()});
        };
    }
    keeper.play(std::move(*replay));
    auto next = std::chrono::steady_clock::now();
    while (!eng.quitRequested()) {
        if (options.stop && options.stop()) break;
        if (window) window->pumpEvents();
        if (eng.quitRequested()) break;
        if (window && paused && !skip) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            // The schedule moves along with the pause; otherwise the frames after it would rush to
            // catch up with the time spent paused.
            next = std::chrono::steady_clock::now();
            continue;
        }
        if (window) window->skipDrawing = skip;
        if (!keeper.step()) break;
        if (window && !skip) {
            // At the run's own pace, or twice it.
            next += std::chrono::microseconds(static_cast<long long>(eng.time().frameSeconds * (fast ? 0.5e6 : 1e6)));
            std::this_thread::sleep_until(next);
        }
    }
    const engine::Json ended = ReplayKeeper::resultOf(eng);
    // The end stays on screen until the window is closed or Escape pressed.
    if (window) {
        window->skipDrawing = false;
        // The overlay says it has ended.
        window->redraw();
        while (!close && !eng.quitRequested() && !(options.stop && options.stop())) {
            window->pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    const engine::Json& result = ended;
    // Compared as whole JSON values, before the file and round names are added to the printed
    // copy.
    const bool same = recorded.is_null() || recorded == result;
    engine::Json line = result;
    line["replay"] = options.file.filename().string();
    line["round"] = keeper.playingReplay().header.value("round", std::string());
    // A file name may hold bytes that are not valid UTF-8; they are replaced here, where dump()
    // would throw by default.
    out << line.dump(-1, ' ', false, engine::Json::error_handler_t::replace) << "\n";
    out << engine::Json{{"end", true}, {"frame", eng.time().frameCount}, {"scene", eng.activeSceneName()}}.dump() << "\n";
    if (!same) {
        err << "sniper-range: " << options.file.string() << ": the replay ended other than its run: "
            << recorded.dump() << "\n";
        return 1;
    }
    return 0;
}
