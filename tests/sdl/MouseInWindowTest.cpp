// A mouse player's level 1 in a real window: SDL's own mouse and key events go through the window's routing.

#include "app/GameTypes.h"
#include "app/WindowPlay.h"

#include "backend/sdl/SdlBackend.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/DataDir.h"
#include "engine/data/Settings.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/interface/Ui.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class MouseInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sr-mouse-window-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        registerGameTypes(registry);
        log.echoToStderr = false;
        engine = std::make_unique<engine::Engine>(engine::registerEngineTypes(registry), log);
        ASSERT_TRUE(engine->loadBuildList(SR_DATA_DIR));
        store = std::make_unique<engine::Store>(dir / std::string(engine::storeFileName), log);
        engine->setStore(store.get());
        prepareGameEngine(*engine);
        sdl::WindowOptions options;
        options.size = {1280, 720};
        options.vsync = false;
        options.sound = false;
        std::string error;
        backend = sdl::SdlBackend::open(*engine, options, error);
        if (!backend) GTEST_SKIP() << "no OpenGL 3.3 window here: " << error;
        window = SDL_GL_GetCurrentWindow();
        SDL_RaiseWindow(window);
        prepareLevelStart(*store, 1);
        ASSERT_TRUE(engine->enterSceneNow("GamePlay_KT7"));
        frames(3);
    }
    void TearDown() override {
        backend.reset();
        fs::remove_all(dir);
    }

    // Frames as the window's own loop runs them.
    void frames(int n) {
        // The order matters: events are pumped first so that this frame sees them, and the cursor
        // is taken or freed last, from the state the frame left behind.
        for (int i = 0; i < n; ++i) {
            backend->pumpEvents();
            engine->frame(1.f / 60.f);
            backend->updateCursorCapture();
        }
    }
    // The centre of a UI object, in window points (top-left origin).
    glm::ivec2 centre(const std::string& name) {
        engine::GameObject* go = nullptr;
        for (auto& o : engine->activeScene()->objects())
            if (o->name == name) go = o.get();
        // A missing object is reported here without stopping the test, and the point falls back to
        // the corner. If several objects share the name, the last one is used.
        EXPECT_TRUE(go && go->activeInHierarchy()) << name << " is not on screen";
        if (!go) return {0, 0};
        engine::Rect r = go->getComponent<engine::UiRect>()->rectOnScreen(engine->input().screenSize());
        // The rect's y counts from the bottom of the screen and SDL's from the top. With a height
        // of 720, a rect at y 100 that is 40 high has its centre at 120, which gives 600.
        return {static_cast<int>(r.x + r.w / 2), engine->input().screenSize().y - static_cast<int>(r.y + r.h / 2)};
    }
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    void mouseButton(bool down, glm::ivec2 at) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = at.x;
        e.button.y = at.y;
        push(e);
    }
    // Moves there, presses and lets go, a frame apart, as a hand does.
    void clickAt(glm::ivec2 at) {
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = SDL_GetWindowID(window);
        m.motion.x = at.x;
        m.motion.y = at.y;
        // The hand travels to the button.
        m.motion.xrel = 60;
        // The relative motion must not be zero: it is what would turn the view if a click on a
        // dialog also reached the aiming, and the look() check after PLAY relies on it.
        m.motion.yrel = 40;
        push(m);
        frames(1);
        // Press and release go into separate frames, so the engine meets them one after the other.
        // The three frames after the release give the dialogs time to react.
        mouseButton(true, at);
        frames(1);
        mouseButton(false, at);
        frames(3);
    }
    // Takes four frames in all: one for the press, one for the release and two to let the game
    // respond.
    void key(SDL_Keycode sym) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = SDL_GetWindowID(window);
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sym;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
            push(e);
            frames(1);
        }
        frames(2);
    }
    int cartridges() { return readInt("FPSInputControllerMobile", "bulletCount"); }
    // Yaw and pitch as a pair that can be compared whole, or an empty value when the scene has no
    // controller.
    engine::Json look() {
        engine::Component* c = engine->findObjectOfType(*registry.find("FirstPersonController"));
        return c ? engine::Json::array({c->typeInfo()->findField("yaw")->read(c), c->typeInfo()->findField("pitch")->read(c)})
                 : engine::Json();
    }
    // Both names must be registered, since the lookups are dereferenced directly. A component
    // missing from the scene fails the check and gives -1.
    int readInt(const std::string& type, const std::string& field) {
        engine::Component* c = engine->findObjectOfType(*registry.find(type));
        EXPECT_TRUE(c) << type;
        return c ? c->typeInfo()->findField(field)->read(c).get<int>() : -1;
    }
    // False for an object that is hidden and also for one that does not exist, so a false result
    // alone does not show that the name is right.
    bool active(const std::string& name) {
        for (auto& o : engine->activeScene()->objects())
            if (o->name == name) return o->activeInHierarchy();
        return false;
    }

    fs::path dir;
    engine::TypeRegistry registry;
    engine::Log log;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Store> store;
    std::unique_ptr<sdl::SdlBackend> backend;
    SDL_Window* window = nullptr;
};

TEST_F(MouseInWindow, ClicksOnTheDialogsAreNoShotsAndACapturedPressIsTheTrigger) {
    const int full = cartridges();
    EXPECT_FALSE(backend->cursorCaptured()) << "the ready panel needs a free cursor";
    // Taken before the cursor moves at all, as the reference for both the unturned view after PLAY
    // and the turned one once the mouse is captured.
    const engine::Json view = look();
    clickAt(centre("playButton"));
    EXPECT_EQ(look(), view) << "pointing at PLAY or taking the cursor turned the view";
    EXPECT_EQ(engine->time().timeScale, 1.f);
    EXPECT_FALSE(active("StartPanel"));
    EXPECT_EQ(cartridges(), full) << "the PLAY click fired";

    // A window without the input focus (a busy desktop) may not hold the cursor; a virtual display gives it.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) {
        EXPECT_TRUE(backend->cursorCaptured());
    }
    // Without capture the aiming and the shot are left out, and the rest of the test still runs.
    if (backend->cursorCaptured()) {
        // Captured, the mouse aims, and a press is the trigger wherever the hidden cursor is.
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = SDL_GetWindowID(window);
        m.motion.xrel = 30;
        push(m);
        frames(2);
        EXPECT_NE(look(), view) << "the captured mouse does not aim";
        // The position is the middle of the 1280 by 720 window, away from the dialog buttons, and
        // one press must cost exactly one cartridge.
        mouseButton(true, {640, 360});
        frames(1);
        mouseButton(false, {640, 360});
        frames(3);
        EXPECT_EQ(cartridges(), full - 1);
    }

    key(SDLK_p);
    EXPECT_EQ(engine->time().timeScale, 0.f);
    EXPECT_TRUE(active("PausedPanel"));
    EXPECT_FALSE(backend->cursorCaptured()) << "the pause dialog needs a free cursor";
    // Counted anew because the shot above depends on capture: the magazine may hold either full or
    // one less here.
    const int paused = cartridges();
    clickAt(centre("pauseResume"));
    EXPECT_EQ(engine->time().timeScale, 1.f);
    EXPECT_EQ(cartridges(), paused) << "the Resume click fired";

    // Restart is reached from a second pause. The count must return to full even if a cartridge
    // was spent before.
    key(SDLK_p);
    clickAt(centre("pauseRestart"));
    frames(3);
    EXPECT_TRUE(active("StartPanel")) << "Restart builds the level again";
    EXPECT_EQ(cartridges(), full);

    // The success dialog (opened by the game's own operation) and its Next button, by the mouse.
    clickAt(centre("playButton"));
    engine::Component* dialogs = engine->findObjectOfType(*registry.find("GameDialogs_KT7"));
    ASSERT_TRUE(dialogs);
    // Opening the dialog by its operation saves playing the level to its end; only the way out of
    // it is under test.
    ASSERT_TRUE(engine->callOperation(*dialogs, "Dia_Success"));
    frames(3);
    ASSERT_TRUE(active("SuccessPanel"));
    EXPECT_FALSE(backend->cursorCaptured());
    clickAt(centre("successNext"));
    frames(5);
    // The default of 0 makes a missing key fail as well as a level that did not move on.
    EXPECT_EQ(store->getInt("CurrentLevel", 0), 2) << "Next moves on to level 2";
    EXPECT_TRUE(active("StartPanel"));
    EXPECT_EQ(cartridges(), readInt("FPSInputControllerMobile", "bulletCount"));
}

// F2's inspector lets the cursor go while it is open, and a click on it is no shot, even the first one after the
// cursor was let go.
TEST_F(MouseInWindow, TheInspectorFreesTheCursorAndKeepsItsClicks) {
    const int full = cartridges();
    clickAt(centre("playButton"));
    key(SDLK_F2);
    ASSERT_TRUE(backend->inspectorOpen());
    EXPECT_FALSE(backend->cursorCaptured());
    mouseButton(true, {100, 100});
    frames(1);
    mouseButton(false, {100, 100});
    frames(3);
    clickAt({150, 120});
    EXPECT_EQ(cartridges(), full) << "a click on the inspector fired";
    EXPECT_FALSE(backend->cursorCaptured());
    key(SDLK_F2);
    EXPECT_FALSE(backend->inspectorOpen());
}

// The settings dialog over the pause dialog, worked by the mouse as a player does: a tab, a slider dragged, Back.
TEST_F(MouseInWindow, SettingsOpenFromThePauseDialogTakeADraggedSliderAndGoBackToThePause) {
    clickAt(centre("playButton"));
    // How far one motion of the captured mouse turns the view at the standard sensitivity.
    const auto turnOf = [&](int pixels) {
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = SDL_GetWindowID(window);
        m.motion.xrel = pixels;
        const double before = look()[0].get<double>();
        push(m);
        frames(2);
        return look()[0].get<double>() - before;
    };
    const bool captured = backend->cursorCaptured();
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) {
        EXPECT_TRUE(captured);
    }
    double standard = 0.0;
    if (captured) {
        turnOf(5);  // the first motion after the capture may be the cursor's warp, dropped
        standard = turnOf(20);
        EXPECT_NE(standard, 0.0);
    }
    key(SDLK_p);
    ASSERT_TRUE(active("PausedPanel"));
    clickAt(centre("pauseSettings"));
    ASSERT_TRUE(active("SettingsDialog"));
    EXPECT_EQ(engine->time().timeScale, 0.f);
    clickAt(centre("SettingsTabControls"));
    ASSERT_TRUE(active("Setting.mouseSensitivity.Slider"));

    // Press on the knob (the standard 1x, near the left end) and drag it three quarters along the track.
    engine::GameObject* track = nullptr;
    for (auto& o : engine->activeScene()->objects())
        if (o->name == "Setting.mouseSensitivity.Slider" && o->activeInHierarchy()) track = o.get();
    ASSERT_TRUE(track);
    const glm::ivec2 screen = engine->input().screenSize();
    const engine::Rect r = track->getComponent<engine::UiRect>()->rectOnScreen(screen);
    const float from = 1.f, to = 7.5f;
    const auto along = [&](float value) {
        const float t = (value - 0.1f) / (10.f - 0.1f);
        return glm::ivec2(static_cast<int>(r.x + r.w * t), screen.y - static_cast<int>(r.y + r.h / 2));
    };
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = SDL_GetWindowID(window);
    m.motion.x = along(from).x;
    m.motion.y = along(from).y;
    push(m);
    frames(1);
    mouseButton(true, along(from));
    frames(1);
    for (int step = 1; step <= 4; ++step) {
        const glm::ivec2 at = along(from + (to - from) * static_cast<float>(step) / 4.f);
        m.motion.x = at.x;
        m.motion.y = at.y;
        m.motion.xrel = 10;
        push(m);
        frames(1);
    }
    mouseButton(false, along(to));
    frames(2);
    const float sensitivity = engine->settings().number(engine::setting::MouseSensitivity);
    EXPECT_NEAR(sensitivity, to, 0.2f);
    EXPECT_EQ(engine->time().timeScale, 0.f) << "the drag let the range run";

    clickAt(centre("SettingsBack"));
    EXPECT_FALSE(active("SettingsDialog"));
    EXPECT_TRUE(active("PausedPanel")) << "Back returns to the pause dialog";
    EXPECT_EQ(engine->time().timeScale, 0.f);

    // Escape closes the dialog alone, too: the range stays paused under its own.
    clickAt(centre("pauseSettings"));
    ASSERT_TRUE(active("SettingsDialog"));
    key(SDLK_ESCAPE);
    EXPECT_FALSE(active("SettingsDialog"));
    EXPECT_TRUE(active("PausedPanel"));
    EXPECT_EQ(engine->time().timeScale, 0.f);

    clickAt(centre("pauseResume"));
    EXPECT_EQ(engine->time().timeScale, 1.f);
    // The same motion now turns the view by the new sensitivity.
    if (captured && backend->cursorCaptured()) {
        turnOf(5);
        EXPECT_NEAR(turnOf(20), standard * sensitivity, std::abs(standard * sensitivity) * 0.05);
    }
}

} // namespace
