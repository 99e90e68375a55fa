#include "WindowTestSupport.h"

#include "app/GameTypes.h"
#include "app/WindowPlay.h"

#include "backend/sdl/ScriptWindow.h"
#include "engine/EngineTypes.h"
#include "engine/input/Input.h"
#include "kits/rifle/Rifle.h"
#include "levelplay/GlobalScripts.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sdltest {

namespace {

template <typename F>
void eachPixel(const sdl::Image& image, Region r, F f) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, image.width), y1 = std::min(r.y + r.h, image.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = image.at(x, y);
            f(glm::vec3(p[0], p[1], p[2]));
        }
}

} // namespace

Region whole(const sdl::Image& image) { return {0, 0, image.width, image.height}; }

glm::vec3 meanColour(const sdl::Image& image, Region r) {
    glm::dvec3 sum(0.0);
    long n = 0;
    eachPixel(image, r, [&](glm::vec3 c) { sum += glm::dvec3(c), ++n; });
    return n ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(0.f);
}

float shareNear(const sdl::Image& image, Region r, glm::vec3 colour, float tolerance) {
    long n = 0, near = 0;
    eachPixel(image, r, [&](glm::vec3 c) {
        ++n;
        if (glm::all(glm::lessThanEqual(glm::abs(c - colour), glm::vec3(tolerance)))) ++near;
    });
    return n ? static_cast<float>(near) / static_cast<float>(n) : 0.f;
}

float shareBrighterThan(const sdl::Image& image, Region r, float level) {
    long n = 0, bright = 0;
    eachPixel(image, r, [&](glm::vec3 c) {
        ++n;
        if (c.x > level && c.y > level && c.z > level) ++bright;
    });
    return n ? static_cast<float>(bright) / static_cast<float>(n) : 0.f;
}

float luminanceSpread(const sdl::Image& image, Region r) {
    double sum = 0, sq = 0;
    long n = 0;
    eachPixel(image, r, [&](glm::vec3 c) {
        double l = 0.2126 * c.x + 0.7152 * c.y + 0.0722 * c.z;
        sum += l, sq += l * l, ++n;
    });
    if (!n) return 0.f;
    double mean = sum / n;
    return static_cast<float>(std::sqrt(std::max(0.0, sq / n - mean * mean)));
}

WindowRig::WindowRig(glm::ivec2 size, std::function<void(engine::TypeRegistry&)> registerTypes) {
    engine::registerEngineTypes(registry);
    if (registerTypes) registerTypes(registry);
    log.echoToStderr = false;
    engine = std::make_unique<engine::Engine>(registry, log);
    engine->loadBuildList(SR_DATA_DIR);
    engine->input().setScreenSize(size);
    backend = sdl::SdlBackend::open(*engine, hiddenWindow(size), error);
}

sdl::WindowOptions hiddenWindow(glm::ivec2 size) {
    sdl::WindowOptions options;
    options.size = size;
    options.hidden = true;
    options.vsync = false;
    options.liveInput = false;  // the frame keeps the asked size whatever the window manager does
    options.sound = false;
    return options;
}

bool WindowRig::enter(const std::string& scene) {
    engine->setBuildList({scene}, SR_DATA_DIR);
    return engine->enterSceneNow(scene);
}

void WindowRig::frames(int n, float seconds) {
    for (int i = 0; i < n; ++i) {
        if (backend) backend->pumpEvents();
        engine->frame(seconds);
    }
}

void freshLaunch() {
    rifle::Rifle::showOverlay = true;
    levelplay::GlobalScripts::reset();
}

HeadlessGame::HeadlessGame(int level) {
    freshLaunch();
    registerGameTypes(registry);
    log.echoToStderr = false;
    engine = std::make_unique<engine::Engine>(registry, log);
    engine->loadBuildList(SR_DATA_DIR);
    prepareGameEngine(*engine);
    prepareLevelStart(engine->store(), level);
}

HeadlessGame::~HeadlessGame() { levelplay::GlobalScripts::reset(); }

ScriptShots runScriptInWindow(const engine::Json& script, std::function<void(engine::TypeRegistry&)> registerTypes,
                              std::function<void(engine::Engine&)> prepare, bool window, std::filesystem::path folder,
                              std::filesystem::path scenesDir,
                              std::function<void(headless::ScriptOptions&)> configure) {
    ScriptShots result;
    headless::ScriptOptions options;
    options.scenesDir = scenesDir.empty() ? std::filesystem::path(SR_DATA_DIR) : scenesDir;
    options.dataDir = std::filesystem::temp_directory_path() / ("sr-sdl-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(options.dataDir);
    options.registerTypes = std::move(registerTypes);
    options.prepareEngine = std::move(prepare);
    sdl::WindowOptions hidden;
    hidden.hidden = true;
    hidden.sound = false;
    sdl::ScriptWindow shown(window, hidden);
    shown.folder = folder.empty() ? options.dataDir : folder;
    shown.attach(options);
    if (configure) configure(options);
    std::ostringstream out, err;
    result.exitCode = headless::runScriptJson(script, "test script", options, out, err);
    result.windowOpened = shown.opened();
    result.windowError = shown.error();
    result.out = out.str();
    result.err = err.str();
    result.shots = shown.shots();
    std::filesystem::remove_all(options.dataDir);
    return result;
}

std::filesystem::path sceneListOf(const std::vector<std::string>& scenes) {
    auto dir = std::filesystem::temp_directory_path() / ("sr-sdl-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const std::string& s : scenes)
        std::filesystem::copy_file(std::filesystem::path(SR_DATA_DIR) / (s + ".json"), dir / (s + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "build.json") << engine::Json{{"scenes", scenes}}.dump();
    return dir;
}

void keepForDocs(const sdl::Image& image, const std::string& name) {
    const char* dir = std::getenv("SR_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    std::string error;
    sdl::writePng(image, std::filesystem::path(dir) / (name + ".png"), error);
}

} // namespace sdltest

#if defined(__SANITIZE_ADDRESS__)
// Two small blocks the system's loader makes inside the sanitizer's own dlopen hook, while the GL driver loads its
// pieces, are never given back; a bare SDL window with a GL context shows them as well.
extern "C" const char* __lsan_default_suppressions() { return "leak:libasan.so\n"; }
// The leak checker's walk over the threads' dynamic thread-local blocks trips on the ones the GL driver's libraries
// leave behind (its tracer has crashed there at exit, depending only on how the binary happened to be laid out).
// Nothing of ours lives in thread-local storage beyond one scratch string, so the blocks are left out of the roots.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
#endif

namespace {
// Mesa's software rasteriser draws on one thread in these tests: small frames gain nothing from more, and its
// worker threads winding down at exit have been seen to trip the leak checker's own thread tracer.
const int kOneRasterThread = (setenv("LP_NUM_THREADS", "0", 0), 0);
} // namespace
