#include "SdlBackend.h"

#include "ControllerMappings.h"
#include "Fonts.h"
#include "Inspector.h"
#include "OpenAlDevice.h"
#include "UiPainter.h"
#include "UiRenderer.h"

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/UiPointer.h"
#include "engine/media/Audio.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <future>
#include <map>

namespace sdl {

// The window system and the GL driver keep a few blocks of their own until the process ends (a bare SDL window
// with a GL context shows the same); the leak checker is told to look away while they are made.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    // Nothing to do without the leak checker; declared so that a guard on the stack counts as used.
    DriverAllocations() {}
    ~DriverAllocations() {}
#endif
};

struct SdlBackend::State {
    engine::Engine* engine = nullptr;
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool sdlStarted = false;
    ImGuiContext* imgui = nullptr;
    bool imguiSdl = false;
    std::unique_ptr<UiRenderer> ui;
    FontSet fonts;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiPainter> painter;
    RenderTarget target;
    // The frame's size in pixels, and whether this frame goes straight into the window (no target then).
    glm::ivec2 frame{1, 1};
    bool direct = false;
    // The devices feed nothing (see suspendInput).
    bool inputSuspended = false;
    Inspector inspector;
    std::unique_ptr<engine::InputFeed> feed;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    // The window holds the cursor (hidden, relative motion) while the game aims with it.
    bool cursorCaptured = false;
    // Motion in the events right after the capture changed is the cursor's warp, not the player's.
    bool skipMotion = false;
    // The window system offers no relative mouse: the free cursor aims.
    bool captureUnsupported = false;
    // Shared with the engine hooks: null once the backend is gone.
    std::shared_ptr<SdlBackend*> alive;
    bool presented = false;
    // The display settings this window follows, and its listener there.
    engine::Settings* settings = nullptr;
    int settingsListener = 0;

    ~State() {
        DriverAllocations driverAllocations;
        if (settings) settings->unlisten(settingsListener);
        if (alive) *alive = nullptr;
        target.release();
        painter.reset();
        renderer.reset();
        ui.reset();
        if (imguiSdl) ImGui_ImplSDL2_Shutdown();
        if (imgui) ImGui::DestroyContext(imgui);
        for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }

    // Waits for the display's refresh when the options and the settings both say so.
    void applyVsync() {
        const bool want = options.vsync && (!settings || settings->flag(engine::setting::Vsync));
        if (want && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
        if (!want) SDL_GL_SetSwapInterval(0);
    }

    // Seconds a frame must at least take under the frame cap setting; 0 for none.
    double frameCapSeconds() const {
        if (!settings) return 0.0;
        const std::string cap = settings->choiceName(engine::setting::FrameCap);
        const int perSecond = cap == "none" ? 0 : std::atoi(cap.c_str());
        return perSecond > 0 ? 1.0 / perSecond : 0.0;
    }

    glm::ivec2 drawableSize() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {std::max(w, 1), std::max(h, 1)};
    }
    glm::ivec2 windowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {std::max(w, 1), std::max(h, 1)};
    }
    // Where the frame lands in the window's drawable: all of it, or letterboxed when the size is fixed.
    glm::vec4 viewportInDrawable() const {
        glm::vec2 d = drawableSize(), f = frame;
        if (options.liveInput || f.x <= 0 || f.y <= 0) return {0, 0, d.x, d.y};
        float k = std::min(d.x / f.x, d.y / f.y);
        glm::vec2 size = f * k;
        return {(d.x - size.x) * 0.5f, (d.y - size.y) * 0.5f, size.x, size.y};
    }
    // A window point (SDL's coordinates, top-left origin) as a frame pixel, top-left origin.
    glm::vec2 toFrame(glm::vec2 point) const {
        glm::vec2 scale = glm::vec2(drawableSize()) / glm::vec2(windowSize());
        glm::vec2 px = point * scale;
        glm::vec4 vp = viewportInDrawable();
        glm::vec2 f = frame;
        return (px - glm::vec2(vp.x, vp.y)) * (f / glm::max(glm::vec2(vp.z, vp.w), glm::vec2(1.f)));
    }
    glm::vec2 yUp(glm::vec2 topLeft) const { return {topLeft.x, static_cast<float>(frame.y) - topLeft.y}; }
    // Draws into the window when the frame fills it and nobody reads frames back; otherwise into the target,
    // made or resized to the frame. When the target cannot be made (false, `error` says why) the frame goes into
    // the window all the same.
    bool bindFrame(std::string& error) {
        direct = !options.readableFrames && frame == drawableSize();
        bool made = true;
        if (!direct) {
            made = target.size() == frame || target.resize(frame, error);
            direct = !made;
        }
        if (direct) target.release();
        bindDrawn();
        return made;
    }
    // Binds where this frame is being drawn.
    void bindDrawn() const {
        if (direct)
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        else
            target.bind();
    }
};

namespace {

int mouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

bool padButton(Uint8 b, engine::GamepadButton& out) {
    using G = engine::GamepadButton;
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = G::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = G::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = G::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = G::North; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = G::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = G::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = G::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: out = G::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = G::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = G::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = G::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = G::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = G::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = G::DpadRight; return true;
    default: return false;
    }
}

bool padAxis(Uint8 a, engine::GamepadAxis& out, float& sign) {
    using A = engine::GamepadAxis;
    sign = 1.f;
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = A::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = A::LeftY, sign = -1.f; return true;  // SDL's y grows downwards
    case SDL_CONTROLLER_AXIS_RIGHTX: out = A::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = A::RightY, sign = -1.f; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = A::LeftTrigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = A::RightTrigger; return true;
    default: return false;
    }
}

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::open(engine::Engine& engine, const WindowOptions& options, std::string& error) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->s_ = std::make_unique<State>();
    State& s = *backend->s_;
    s.engine = &engine;
    s.options = options;
    DriverAllocations driverAllocations;
    // The UI's typeface is baked while the window and its context open.
    std::string fontNote;
    std::future<bool> fontsBaked = std::async(std::launch::async, [&s, &fontNote] { return s.fonts.load(fontNote); });

    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
        SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    s.sdlStarted = true;
    if (!options.controllerMappings.empty() && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        std::string problem;
        const int added = loadControllerMappings(options.controllerMappings, problem);
        if (added < 0) engine.log().warning("controllers: " + problem + "; SDL's own mappings only");
        else if (added > 0)
            engine.log().info("controllers: " + options.controllerMappings.string() +
                              " maps pads SDL did not know: " + std::to_string(added));
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With readable frames the world is drawn offscreen with its own depth buffer, and the window's frame only
    // takes the finished picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.readableFrames ? 0 : 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    bool fullscreen = options.fullscreen;
    if (options.rememberFullscreen && engine.store().getInt(kFullscreenKey, 0) != 0) fullscreen = true;
    if (options.rememberFullscreen && options.followSettings && engine.settings().flag(engine::setting::Fullscreen))
        fullscreen = true;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const glm::ivec2 size = glm::max(options.size, glm::ivec2(1));
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (!s.window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Small enough for any desktop, big enough that the UI stays readable and its buttons hittable.
    SDL_SetWindowMinimumSize(s.window, std::min(size.x, 320), std::min(size.y, 180));
    s.gl = SDL_GL_CreateContext(s.window);
    if (!s.gl) {
        error = std::string("cannot make an OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(s.window, s.gl);
    const int version = epoxy_gl_version();
    if (version < 33) {
        error = "OpenGL 3.3 is needed; the driver offers " + std::to_string(version / 10) + "." + std::to_string(version % 10);
        return nullptr;
    }
    if (options.followSettings) s.settings = &engine.settings();
    s.applyVsync();

    s.renderer = std::make_unique<Renderer>();
    std::string why;
    bool rendererReady;
    {
        // Shader compilation allocates inside the driver too.
        rendererReady = s.renderer->init(why);
    }
    if (!rendererReady) {
        error = "the renderer cannot start: " + why;
        return nullptr;
    }

    IMGUI_CHECKVERSION();
    if (!fontsBaked.get()) engine.log().warning("ui: " + fontNote);
    s.imgui = ImGui::CreateContext(s.fonts.atlas());
    ImGui::SetCurrentContext(s.imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the inspector's layout is not worth a file in the working folder
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    io.FontDefault = s.fonts.base();
    s.imguiSdl = ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl);
    if (!s.imguiSdl) {
        error = "the UI layer cannot start on this window";
        return nullptr;
    }
    // The atlas goes to the driver now; its pixels on our side (10 MB for the ladder of sizes) are then let go.
    s.ui = std::make_unique<UiRenderer>();
    if (!s.ui->init(why)) {
        error = "the UI layer cannot start on this OpenGL context: " + why;
        return nullptr;
    }
    io.Fonts->ClearTexData();
    s.painter = std::make_unique<UiPainter>(s.fonts, s.renderer->textures());

    const glm::ivec2 frame = options.liveInput ? s.drawableSize() : glm::max(engine.input().screenSize(), glm::ivec2(1));
    s.frame = frame;
    if (!s.bindFrame(why)) {
        error = "cannot draw offscreen: " + why;
        return nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (options.liveInput) engine.input().setScreenSize(frame);
    s.feed = std::make_unique<engine::InputFeed>(engine.input());
    s.feed->setUi(&engine::uiPointer(engine));

    if (options.sound) {
        auto device = std::make_unique<OpenAlDevice>(engine.log());
        engine::audio(engine).setDevice(std::move(device));
    }

    if (s.settings) {
        s.renderer->setResolutionScale(s.settings->number(engine::setting::ResolutionScale) / 100.f);
        s.settingsListener = s.settings->listen([&s, raw = backend.get()](const std::string& key) {
            if (key == engine::setting::Vsync) s.applyVsync();
            if (key == engine::setting::ResolutionScale)
                s.renderer->setResolutionScale(s.settings->number(key) / 100.f);
            if (key == engine::setting::Fullscreen && s.options.rememberFullscreen &&
                raw->fullscreen() != s.settings->flag(key))
                raw->setFullscreen(s.settings->flag(key));
        });
    }

    s.alive = std::make_shared<SdlBackend*>(backend.get());
    std::weak_ptr<SdlBackend*> weak = s.alive;
    engine.hooks().render.push_back([weak] {
        if (auto p = weak.lock(); p && *p) (*p)->render();
    });
    engine.hooks().endFrame.push_back([weak] {
        if (auto p = weak.lock(); p && *p) (*p)->present();
    });
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    engine.log().info(std::string("window: OpenGL ") + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                      " on " + (renderer ? renderer : "?") + ", frame " + std::to_string(frame.x) + "x" + std::to_string(frame.y));
    return backend;
}

SdlBackend::~SdlBackend() = default;

void SdlBackend::suspendInput(bool on) {
    State& s = *s_;
    if (on == s.inputSuspended) return;
    if (on) {
        s.feed->releaseAll();
        s.feed->flush();
    }
    s.inputSuspended = on;
}

void SdlBackend::render() {
    if (skipDrawing) return;
    State& s = *s_;
    SDL_GL_MakeCurrent(s.window, s.gl);
    std::string why;
    if (s.options.liveInput) s.frame = s.drawableSize();
    if (!s.bindFrame(why)) s.engine->log().error("window: " + why + "; the frame is drawn straight into the window");
    if (s.options.liveInput) s.engine->input().setScreenSize(s.frame);
    s.renderer->draw(*s.engine, s.frame);
}

void SdlBackend::present() {
    if (skipDrawing) return;
    State& s = *s_;
    SDL_GL_MakeCurrent(s.window, s.gl);
    ImGui::SetCurrentContext(s.imgui);
    s.bindDrawn();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui draws in frame pixels; the mouse comes in window points.
    const glm::ivec2 frame = s.frame;
    io.DisplaySize = ImVec2(static_cast<float>(frame.x), static_cast<float>(frame.y));
    io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
    if (io.MousePos.x > -FLT_MAX) {
        glm::vec2 m = s.toFrame({io.MousePos.x, io.MousePos.y});
        io.MousePos = ImVec2(m.x, m.y);
    }
    ImGui::NewFrame();
    s.painter->scopeOffset = s.renderer->aimOffset();
    s.painter->draw(*s.engine, ImGui::GetBackgroundDrawList(), frame);
    if (overlay) s.painter->drawOver(*s.engine, ImGui::GetBackgroundDrawList(), overlay(frame));
    s.inspector.draw(*s.engine);
    ImGui::Render();
    s.ui->draw(*ImGui::GetDrawData(), ImVec2(static_cast<float>(frame.x), static_cast<float>(frame.y)));

    // Show the frame: drawn in the window already, or copied into it from the target.
    if (!s.direct) {
        const glm::ivec2 drawable = s.drawableSize();
        const glm::vec4 vp = s.viewportInDrawable();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, drawable.x, drawable.y);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target.framebuffer());
        glBlitFramebuffer(0, 0, frame.x, frame.y, static_cast<GLint>(vp.x), static_cast<GLint>(vp.y),
                          static_cast<GLint>(vp.x + vp.z), static_cast<GLint>(vp.y + vp.w), GL_COLOR_BUFFER_BIT,
                          vp.z == frame.x && vp.w == frame.y ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    SDL_GL_SwapWindow(s.window);
    s.presented = true;
}

void SdlBackend::redraw() {
    render();
    present();
}

void SdlBackend::pumpEvents() {
    State& s = *s_;
    engine::Engine& eng = *s.engine;
    ImGui::SetCurrentContext(s.imgui);
    const bool live = s.options.liveInput && !s.inputSuspended;
    engine::InputFeed& feed = *s.feed;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        const ImGuiIO& io = ImGui::GetIO();
        // Whatever is done on the inspector is the inspector's: ImGui's own answer comes a frame late, so the
        // pointer's place is checked against the window too.
        int px = 0, py = 0;
        SDL_GetMouseState(&px, &py);
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) px = e.button.x, py = e.button.y;
        if (e.type == SDL_MOUSEMOTION) px = e.motion.x, py = e.motion.y;
        const bool inspectorMouse = s.inspector.open && (io.WantCaptureMouse || s.inspector.covers(static_cast<float>(px), static_cast<float>(py)));
        const bool inspectorKeys = s.inspector.open && io.WantCaptureKeyboard;
        switch (e.type) {
        case SDL_QUIT: eng.quit(); break;
        case SDL_WINDOWEVENT:
            if (!live) break;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                feed.releaseAll();
                engine::uiPointer(eng).cancel();
                eng.focusChanged(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                eng.focusChanged(true);
            } else if (e.window.event == SDL_WINDOWEVENT_LEAVE && !s.cursorCaptured) {
                engine::uiPointer(eng).cancel();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F11) setFullscreen(!fullscreen());
            else if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F2) toggleInspector();
            if (s.inputSuspended && down && !e.key.repeat && keyTap)
                if (const char* tapped = SDL_GetKeyName(e.key.keysym.sym); tapped && *tapped) keyTap(tapped);
            if (!live || inspectorKeys) break;
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            if (name && *name) feed.key(name, down);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (!live || e.motion.which == SDL_TOUCH_MOUSEID) break;
            glm::vec2 at = s.toFrame({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            glm::vec2 scale = glm::vec2(s.drawableSize()) / glm::vec2(s.windowSize());
            // A free cursor points at the dialogs; only a captured one (or one the game never captures) looks.
            const bool looks = s.cursorCaptured || !s.feed->mapping().captureCursorWhileAiming || s.captureUnsupported;
            glm::vec2 motion = s.skipMotion || inspectorMouse || !looks ? glm::vec2(0.f) : glm::vec2(e.motion.xrel, -e.motion.yrel) * scale;
            feed.mouseMoved(s.yUp(at), motion);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (!live || e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (inspectorMouse && down) break;
            const int button = mouseIndex(e.button.button);
            glm::vec2 at = s.toFrame({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            if (!s.cursorCaptured) feed.mouseMoved(s.yUp(at), glm::vec2(0.f));
            if (button >= 0) feed.mouseButton(button, down);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (live && !inspectorMouse) feed.mouseWheel(e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!live) break;
            const glm::vec2 frame = s.frame;
            const glm::vec2 at = glm::vec2(e.tfinger.x, e.tfinger.y) * frame;
            const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
            const engine::TouchPhase phase = e.type == SDL_FINGERDOWN   ? engine::TouchPhase::Began
                                             : e.type == SDL_FINGERUP ? engine::TouchPhase::Ended
                                                                      : engine::TouchPhase::Moved;
            // The feed decides whether the finger is the interface's or the game's.
            feed.finger(id, phase, s.yUp(at));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                s.pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = s.pads.find(e.cdevice.which); it != s.pads.end()) {
                SDL_GameControllerClose(it->second);
                s.pads.erase(it);
                feed.releaseAll();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Suspended, a pad's press goes to keyTap as "Pad " and the button's name ("Pad a", "Pad b").
            if (s.inputSuspended && down && keyTap)
                if (const char* tapped = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                    keyTap(std::string("Pad ") + tapped);
            if (!live) break;
            engine::GamepadButton b;
            // The south button presses the focused interface button, the d-pad moves the focus (the feed
            // decides both).
            if (padButton(e.cbutton.button, b)) feed.gamepadButton(b, down);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (!live) break;
            engine::GamepadAxis a;
            float sign = 1.f;
            if (!padAxis(e.caxis.axis, a, sign)) break;
            feed.gamepadAxis(a, std::clamp(static_cast<float>(e.caxis.value) / 32767.f, -1.f, 1.f) * sign);
            break;
        }
        default: break;
        }
    }
    s.skipMotion = false;
    if (live) feed.flush(eng.time().unscaledDeltaTime);
}

void SdlBackend::updateCursorCapture() {
    State& s = *s_;
    if (!s.options.liveInput) return;
    engine::Engine& eng = *s.engine;
    // Captured while the game runs and aims with the mouse; free whenever time stands still, so every dialog
    // gets a free cursor, and while the inspector is open.
    const bool want = s.feed->mapping().captureCursorWhileAiming && eng.input().cursorCaptureRequested() &&
                      eng.time().timeScale > 0.f && !s.inspector.open &&
                      (SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    if (want == s.cursorCaptured) return;
    if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) != 0 && want) {
        if (!s.captureUnsupported) eng.log().warning(std::string("window: cannot capture the mouse (") + SDL_GetError() + "); the free cursor aims");
        s.captureUnsupported = true;
        return;
    }
    s.cursorCaptured = want;
    s.feed->setCursorCaptured(want);
    // Whatever motion SDL piled up across the switch is the warp of the cursor, never a look.
    SDL_GetRelativeMouseState(nullptr, nullptr);
    s.skipMotion = true;
}

bool SdlBackend::cursorCaptured() const { return s_->cursorCaptured; }

void SdlBackend::run(const std::function<bool()>& stop) {
    State& s = *s_;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!s.engine->quitRequested()) {
        if (stop && stop()) {
            s.engine->quit();
            break;
        }
        pumpEvents();
        if (s.engine->quitRequested()) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
        if (!frameDriver || !frameDriver(dt)) s.engine->frame(dt);
        updateCursorCapture();
        // The frame cap: the rest of the frame's share of a second is slept away.
        if (const double least = s.frameCapSeconds(); least > 0.0) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            if (spent < least) SDL_Delay(static_cast<Uint32>((least - spent) * 1000.0));
        }
        // Minimised, the game goes on (paused by its own focus handling) without spinning a core.
        if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED) SDL_Delay(50);
    }
}

Image SdlBackend::capture() {
    State& s = *s_;
    Image img;
    const glm::ivec2 size = s.target.size();
    // A frame drawn straight into the window is gone once shown.
    if (s.direct || size.x <= 0 || size.y <= 0) return img;
    SDL_GL_MakeCurrent(s.window, s.gl);
    img.width = size.x;
    img.height = size.y;
    std::vector<std::uint8_t> raw(static_cast<size_t>(size.x) * size.y * 4);
    // The software rasteriser has been seen handing out tiles still being drawn; wait for the frame to settle.
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    img.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y)
        std::copy_n(&raw[static_cast<size_t>(size.y - 1 - y) * row], row, &img.rgba[static_cast<size_t>(y) * row]);
    // The frame is opaque; what alpha the UI blending left behind is not part of the picture.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

void SdlBackend::finish() {
    SDL_GL_MakeCurrent(s_->window, s_->gl);
    glFinish();
}

bool SdlBackend::hasFrame() const { return s_->presented; }

bool SdlBackend::screenshot(const std::filesystem::path& file, std::string& error) {
    if (!s_->presented) {
        error = "no frame has been drawn yet";
        return false;
    }
    if (s_->direct) {
        error = "this window does not keep its frames";
        return false;
    }
    return writePng(capture(), file, error);
}

void SdlBackend::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(s_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        s_->engine->log().warning(std::string("window: cannot change fullscreen (") + SDL_GetError() + ")");
    if (s_->options.rememberFullscreen) {
        // Saved with the rest of the store when the game quits or loses focus.
        s_->engine->store().setInt(kFullscreenKey, on ? 1 : 0);
        if (s_->settings) s_->settings->setFlag(engine::setting::Fullscreen, on);
    }
}

bool SdlBackend::fullscreen() const { return (SDL_GetWindowFlags(s_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void SdlBackend::toggleInspector() { s_->inspector.open = !s_->inspector.open; }

bool SdlBackend::inspectorOpen() const { return s_->inspector.open; }

glm::ivec2 SdlBackend::frameSize() const { return s_->frame; }

const RenderStats& SdlBackend::stats() const { return s_->renderer->stats(); }
Renderer& SdlBackend::renderer() { return *s_->renderer; }

void SdlBackend::pointerMove(glm::vec2 at) { s_->feed->mouseMoved(s_->yUp(at), glm::vec2(0.f)); }
void SdlBackend::pointerPress(glm::vec2 at) {
    pointerMove(at);
    s_->feed->mouseButton(0, true);
}
void SdlBackend::pointerRelease(glm::vec2 at) {
    pointerMove(at);
    s_->feed->mouseButton(0, false);
}
UiPainter& SdlBackend::ui() { return *s_->painter; }

} // namespace sdl
