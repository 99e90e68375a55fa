#include "Monkey.h"

#include "ReplayKeeper.h"

#include "GameTypes.h"
#include "QuitSignals.h"

#include "backend/headless/ScriptRunner.h"
#include "engine/base/FileRead.h"
#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/data/DataDir.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/Ui.h"
#include "engine/interface/UiPointer.h"
#include "engine/media/Audio.h"
#include "kits/rifle/Rifle.h"
#include "kits/rifle/RifleInputController.h"
#include "levelplay/GameDialogs_KT7.h"
#include "levelplay/GameManager_KT7.h"
#include "levelplay/GameUI.h"
#include "levelplay/GlobalScripts.h"
#include "physics/Collider.h"
#include "range/BreakableObject.h"
#include "services/AddressOpener.h"
#include "services/CustomAnalytics.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// Bounds of what one scene may pile up. Far above what the game reaches (the report prints the peaks), so that
// only a leak gets there.
constexpr size_t kObjectHeadroom = 1000;  // objects beyond those the scene had when it was entered
constexpr int kMostDelayedCalls = 200;
constexpr int kMostRoutines = 200;
// The store is saved and read back this often, in frames (and at every launch).
constexpr long long kStoreCheckFrames = 600;
// Distinct logged errors kept for the report.
constexpr size_t kMostErrorLines = 40;
// Of the inputs made while a level runs, this share are lucky aims on top of the usual mix.
constexpr double kShootingInPlay = 0.3;
// Screens the app is launched on, one picked per launch: landscape, full HD and a portrait phone.
constexpr glm::ivec2 kScreens[] = {{1280, 720}, {1920, 1080}, {720, 1280}};

enum class Check { TimeScale, DialogTime, Still, ResultDialog, SceneLoad, Store, Growth, Engine };
const std::vector<std::string> kCheckNames{"time-scale", "dialog-time", "still", "result-dialog", "scene-load", "store", "growth", "engine"};
const std::string& nameOf(Check c) { return kCheckNames[static_cast<size_t>(c)]; }

bool shown(const engine::Ref<GameObject>& go) {
    GameObject* g = go.get();
    return g && g->activeInHierarchy();
}

std::string readFile(const fs::path& file) {
    engine::FileReadError ignored;
    return engine::readWholeFile(file, ignored).value_or("");
}

// What holds time still in front of the player, or "" when nothing does: a dialog of the level, its play panel,
// or a loading wait (a scene change on its way). A loading bar is no reason: it fills with game time, so at a
// time scale of 0 it would wait for ever.
std::string whatHoldsTime(engine::Engine& e) {
    if (e.sceneChangePending()) return "a scene load";
    if (levelplay::GameDialogs_KT7* d = levelplay::GameDialogs_KT7::instance.get()) {
        const std::pair<const char*, const engine::Ref<GameObject>*> panels[] = {
            {"successPanel", &d->successPanel},
            {"failedPanel", &d->failedPanel},
            {"pausedPanel", &d->pausedPanel},
            {"commercialpanel", &d->commercialpanel},
        };
        for (auto& [name, panel] : panels)
            if (shown(*panel)) return name;
    }
    if (levelplay::GameManager_KT7* g = levelplay::GameManager_KT7::instance.get(); g && shown(g->PlayButton))
        return "the play panel";
    // The arena's heads-up display draws its own pause menu and death display in the GUI pass.
    if (auto* hud = e.findObjectOfType<levelplay::GameUI>(); hud && hud->Mode != 0) return "the heads-up display's menu";
    return "";
}

// The dialog under which time must stand still, or "" when none is up.
std::string dialogThatStopsTime() {
    levelplay::GameDialogs_KT7* d = levelplay::GameDialogs_KT7::instance.get();
    if (!d) return "";
    if (shown(d->successPanel)) return "successPanel";
    if (shown(d->failedPanel)) return "failedPanel";
    if (shown(d->pausedPanel)) return "pausedPanel";
    return "";
}

// Something on screen that takes a press: a button, a slider or one of the game's touch controls.
struct Control {
    std::string name;
    engine::Rect rect;
    bool slider = false;
};

std::vector<Control> controlsOnScreen(engine::Engine& e) {
    std::vector<Control> out;
    engine::Scene* scene = e.activeScene();
    if (!scene) return out;
    const glm::ivec2 screen = e.input().screenSize();
    for (auto& go : scene->objects()) {
        if (!go->activeInHierarchy() || go->isMarkedForRemoval()) continue;
        auto* rect = go->getComponent<engine::UiRect>();
        if (!rect) continue;
        const bool slider = go->getComponent<engine::UiSlider>() != nullptr;
        bool takes = slider || go->getComponent<engine::UiButton>() != nullptr;
        for (auto& c : go->components()) takes = takes || c->isScreenControl();
        if (!takes) continue;
        engine::Rect r = rect->rectOnScreen(screen);
        // The part on screen only.
        const float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
        const float x1 = std::min(r.x + r.w, static_cast<float>(screen.x)), y1 = std::min(r.y + r.h, static_cast<float>(screen.y));
        if (x1 - x0 < 1.f || y1 - y0 < 1.f) continue;
        out.push_back({go->name, {x0, y0, x1 - x0, y1 - y0}, slider});
    }
    return out;
}

// What must not change while time stands still: the shots fired and where the player stands and looks.
struct Stillness {
    bool taken = false;
    int shots = 0;
    glm::vec3 body{0.f}, eye{0.f};
    glm::quat bodyTurn{1.f, 0.f, 0.f, 0.f}, view{1.f, 0.f, 0.f, 0.f};
};

Stillness stillness(engine::Engine& e) {
    Stillness s;
    rifle::Rifle* gun = rifle::findActiveRifle(e);
    if (!gun) return s;
    s.taken = true;
    for (rifle::Rifle* r : e.findObjectsOfType<rifle::Rifle>()) s.shots += r->shotsFired;
    const engine::Transform& root = *gun->transform().root();
    s.body = root.position();
    s.bodyTurn = root.rotation();
    const engine::Transform& eye = gun->camera ? gun->camera->transform() : gun->transform();
    s.eye = eye.position();
    s.view = eye.rotation();
    return s;
}

// The angle of the turn from a to b, in degrees. From the turn's sine, not its cosine: near no turn at all the
// cosine cannot tell float noise from a hundredth of a degree.
float degreesBetween(glm::quat a, glm::quat b) {
    const glm::quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    return glm::degrees(2.f * std::atan2(glm::length(glm::vec3(d.x, d.y, d.z)), std::abs(d.w)));
}

// What moved between two looks at a still game and by how much, or nothing.
std::optional<std::pair<std::string, std::string>> whatMoved(const Stillness& before, const Stillness& after) {
    if (!before.taken || !after.taken) return std::nullopt;
    if (after.shots != before.shots) return {{"the rifle fired", fmt::format("{} shot(s)", after.shots - before.shots)}};
    if (float d = glm::distance(before.body, after.body); d > 1e-4f) return {{"the player moved", fmt::format("{:.3f} m", d)}};
    if (float d = degreesBetween(before.bodyTurn, after.bodyTurn); d > 0.01f) return {{"the player turned", fmt::format("{:.2f} degrees", d)}};
    if (float d = glm::distance(before.eye, after.eye); d > 1e-4f) return {{"the view moved", fmt::format("{:.3f} m", d)}};
    if (float d = degreesBetween(before.view, after.view); d > 0.01f) return {{"the view turned", fmt::format("{:.2f} degrees", d)}};
    return std::nullopt;
}

// One press, drag or wait of the monkey: what it does before each of the next frames.
struct Gesture {
    std::string label;
    std::deque<std::function<void()>> frames;
};

class Monkey {
public:
    Monkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err), rng_(options.seed) {}

    ~Monkey() {
        app_.reset();
        services::setOpener(previousOpener_);
        if (!dataDir_.empty()) {
            std::error_code ec;
            fs::remove_all(dataDir_, ec);
        }
    }

    int run();

private:
    // One launch of the app: what a player's start of the program makes.
    struct App {
        engine::TypeRegistry registry;
        engine::Log log;
        std::unique_ptr<engine::Store> store;
        std::unique_ptr<engine::Engine> engine;
        std::unique_ptr<engine::InputFeed> feed;
    };

    engine::Engine& e() { return *app_->engine; }
    engine::InputFeed& feed() { return *app_->feed; }

    // ---------------------------------------------------------------- randomness

    int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    float between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    // One of a list (an array or a vector) that is not empty.
    template <typename List>
    const auto& any(const List& list) {
        return list[static_cast<size_t>(pick(0, static_cast<int>(std::size(list)) - 1))];
    }
    glm::vec2 pointIn(const engine::Rect& r) { return {between(r.x, r.x + r.w), between(r.y, r.y + r.h)}; }
    engine::Rect screen() {
        const glm::vec2 s = e().input().screenSize();
        return {0.f, 0.f, s.x - 1.f, s.y - 1.f};
    }
    glm::vec2 anywhere() { return pointIn(screen()); }
    static std::string at(glm::vec2 p) { return fmt::format("({:.0f}, {:.0f})", p.x, p.y); }

    // ---------------------------------------------------------------- launches

    bool makeDataDir() {
        std::string problem;
        const std::optional<fs::path> scratch = engine::makeScratchFolder("sniper-range-monkey", problem);
        if (!scratch) {
            err_ << problem << "\n";
            return false;
        }
        dataDir_ = *scratch;
        std::error_code ec;
        fs::create_directories(dataDir_ / "readback", ec);
        if (ec) {
            err_ << "cannot make a temporary data folder: " << ec.message() << "\n";
            return false;
        }
        return true;
    }

    // Starts the app on the first scene of the build list, as a player's launch does. False when it cannot.
    bool launch() {
        levelplay::GlobalScripts::reset();
        app_ = std::make_unique<App>();
        App& a = *app_;
        registerGameTypes(a.registry);
        a.log.echoToStderr = false;
        a.log.addSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) noteError(std::string(line));
        });
        a.engine = std::make_unique<engine::Engine>(a.registry, a.log);
        if (!a.engine->loadBuildList(options_.scenesDir) || a.engine->buildList().empty()) {
            err_ << "cannot read the scene list in " << options_.scenesDir.string() << "\n";
            return false;
        }
        a.store = std::make_unique<engine::Store>(dataDir_ / std::string(engine::storeFileName), a.log);
        storeLoaded_ = a.store->load();
        a.engine->setStore(a.store.get());
        a.engine->random().seed(options_.seed + static_cast<unsigned long long>(launches_));
        a.engine->input().setScreenSize(any(kScreens));
        a.feed = std::make_unique<engine::InputFeed>(a.engine->input());
        a.feed->setUi(&engine::uiPointer(*a.engine));
        prepareGameEngine(*a.engine);
        if (!options_.replays.empty()) {
            ReplayKeeper& keeper = ReplayKeeper::attach(*a.engine);
            keeper.folder = options_.replays;
            keeper.keepEveryRun = true;
            keeper.seed = options_.seed;
        }
        a.engine->hooks().sceneEntered.push_back([this](engine::Scene&) { entered_ = true; });
        captured_ = false;
        focused_ = true;
        standingFrames_ = 0;
        mouseAt_ = glm::vec2(a.engine->input().screenSize()) * 0.5f;
        gesture_ = {};
        ++launches_;
        const std::string first = a.engine->buildList().front();
        if (!a.engine->enterSceneNow(first)) {
            auto lines = a.log.captured();
            err_ << "cannot start the scene " << first << (lines.empty() ? "" : ": " + lines.back()) << "\n";
            return false;
        }
        return true;
    }

    // The player quit: the app starts again, and the store the quit saved must load as it was. True when the
    // run must stop.
    bool relaunch() {
        const std::string saved = readFile(dataDir_ / std::string(engine::storeFileName));
        app_.reset();
        if (!launch()) {
            failed_ = true;
            out_ << fmt::format("FAIL engine at {:.2f} s, frame {}: the app did not start again after a quit\n", playSeconds(), frame_);
            return true;
        }
        ++storeChecks_;
        if (!storeLoaded_) return fail(Check::Store, "the store saved at quit did not load in the next launch");
        if (!app_->store->save()) return fail(Check::Store, "the store could not be saved after a new launch");
        if (readFile(app_->store->file()) != saved)
            return fail(Check::Store, "the next launch read back a store other than the one saved at quit");
        return false;
    }

    // ---------------------------------------------------------------- input, as the window's devices give it

    void moveMouse(glm::vec2 to) {
        // A captured cursor stays put and looks; a free one points and never looks (as in the window).
        if (captured_) {
            feed().mouseMoved(mouseAt_, to - mouseAt_);
        } else {
            feed().mouseMoved(to, glm::vec2(0.f));
            mouseAt_ = to;
        }
    }
    void mouseButton(int button, bool down, glm::vec2 where) {
        if (!captured_) {
            feed().mouseMoved(where, glm::vec2(0.f));
            mouseAt_ = where;
        }
        feed().mouseButton(button, down);
    }
    int newFinger() { return nextFinger_ = nextFinger_ % 1000 + 1; }

    // The window takes the cursor while the game aims with it and time runs, and lets it go otherwise.
    void updateCursorCapture() {
        const bool want = feed().mapping().captureCursorWhileAiming && e().input().cursorCaptureRequested() &&
                          e().time().timeScale > 0.f && focused_;
        if (want == captured_) return;
        captured_ = want;
        feed().setCursorCaptured(want);
    }

    void idle(Gesture& g, int frames) {
        for (int i = 0; i < frames; ++i) g.frames.emplace_back([] {});
    }

    // A press and release on one point, by the mouse or a finger, held for some frames.
    Gesture tapAt(glm::vec2 p, const std::string& what) {
        Gesture g;
        const int hold = pick(1, 8);
        if (chance(0.35)) {
            const int id = newFinger();
            g.label = fmt::format("finger tap on {} at {}", what, at(p));
            g.frames.emplace_back([this, id, p] { feed().finger(id, engine::TouchPhase::Began, p); });
            idle(g, hold);
            g.frames.emplace_back([this, id, p] { feed().finger(id, engine::TouchPhase::Ended, p); });
        } else {
            g.label = fmt::format("mouse tap on {} at {}", what, at(p));
            g.frames.emplace_back([this, p] { mouseButton(0, true, p); });
            idle(g, hold);
            g.frames.emplace_back([this, p] { mouseButton(0, false, p); });
        }
        return g;
    }

    Gesture tapControl(const std::vector<Control>& controls) {
        if (controls.empty()) return tapAt(anywhere(), "the screen");
        const Control& c = any(controls);
        return tapAt(pointIn(c.rect), "'" + c.name + "'");
    }

    // A press on a slider (or any control) dragged about and let go, by the mouse or a finger.
    Gesture drag(const std::vector<Control>& controls) {
        std::vector<const Control*> sliders;
        for (auto& c : controls)
            if (c.slider) sliders.push_back(&c);
        const Control* c = !sliders.empty() ? any(sliders) : controls.empty() ? nullptr : &any(controls);
        const engine::Rect r = c ? c->rect : screen();
        const glm::vec2 start = pointIn(r);
        const bool finger = chance(0.4);
        const int id = finger ? newFinger() : 0;
        Gesture g;
        g.label = fmt::format("{} drag on {} from {}", finger ? "finger" : "mouse", c ? "'" + c->name + "'" : "the screen", at(start));
        if (finger) g.frames.emplace_back([this, id, start] { feed().finger(id, engine::TouchPhase::Began, start); });
        else g.frames.emplace_back([this, start] { mouseButton(0, true, start); });
        glm::vec2 p = start;
        const int steps = pick(2, 30);
        // Now and then past the ends, as a hurried thumb goes.
        const engine::Rect reach{r.x - r.w * 0.25f, r.y - r.h * 0.25f, r.w * 1.5f, r.h * 1.5f};
        for (int i = 0; i < steps; ++i) {
            p = glm::mix(p, pointIn(reach), 0.5f);
            if (finger) g.frames.emplace_back([this, id, p] { feed().finger(id, engine::TouchPhase::Moved, p); });
            else g.frames.emplace_back([this, p] { moveMouse(p); });
        }
        if (finger) g.frames.emplace_back([this, id, p] { feed().finger(id, engine::TouchPhase::Ended, p); });
        else g.frames.emplace_back([this, p] { mouseButton(0, false, p); });
        return g;
    }

    // Two fingers at once, on controls or anywhere, moving a little, lifted in either order.
    Gesture twoFingers(const std::vector<Control>& controls) {
        auto spot = [&] { return controls.empty() || chance(0.3) ? anywhere() : pointIn(any(controls).rect); };
        const glm::vec2 a = spot(), b = spot();
        const int ia = newFinger(), ib = newFinger();
        Gesture g;
        g.label = fmt::format("two fingers at {} and {}", at(a), at(b));
        g.frames.emplace_back([this, ia, a] { feed().finger(ia, engine::TouchPhase::Began, a); });
        g.frames.emplace_back([this, ib, b] { feed().finger(ib, engine::TouchPhase::Began, b); });
        glm::vec2 pa = a, pb = b;
        for (int i = pick(1, 40); i > 0; --i) {
            pa += glm::vec2(between(-12.f, 12.f), between(-12.f, 12.f));
            pb += glm::vec2(between(-12.f, 12.f), between(-12.f, 12.f));
            g.frames.emplace_back([this, ia, ib, pa, pb] {
                feed().finger(ia, engine::TouchPhase::Moved, pa);
                feed().finger(ib, engine::TouchPhase::Moved, pb);
            });
        }
        // Now and then the system takes both away (a call comes in).
        const engine::TouchPhase end = chance(0.1) ? engine::TouchPhase::Canceled : engine::TouchPhase::Ended;
        auto lift = [this, end](int id, glm::vec2 p) { return [this, end, id, p] { feed().finger(id, end, p); }; };
        const bool firstUpFirst = chance(0.5);
        g.frames.emplace_back(firstUpFirst ? lift(ia, pa) : lift(ib, pb));
        g.frames.emplace_back(firstUpFirst ? lift(ib, pb) : lift(ia, pa));
        return g;
    }

    // The left button held where the cursor is: the trigger while the game has the cursor.
    Gesture fire() {
        Gesture g;
        g.label = fmt::format("left button held at {}", at(mouseAt_));
        g.frames.emplace_back([this] { mouseButton(0, true, mouseAt_); });
        idle(g, pick(0, 40));
        g.frames.emplace_back([this] { mouseButton(0, false, mouseAt_); });
        return g;
    }

    // A lucky aim: the reticle lands on a standing bottle (as the autoplay bot lines it up), then the trigger.
    // Without it a random hand would hardly ever win a level, and the success path would go untried.
    Gesture aimedShot() {
        std::vector<range::BreakableObject*> standing;
        for (range::BreakableObject* b : e().findObjectsOfType<range::BreakableObject>())
            if (!b->broken) standing.push_back(b);
        if (standing.empty() || !rifle::findActiveRifle(e())) return fire();
        range::BreakableObject* bottle = any(standing);
        auto* box = bottle->gameObject().getComponent<engine::BoxCollider>();
        const glm::vec3 point = box ? box->bounds().center() : bottle->transform().position();
        Gesture g;
        g.label = fmt::format("aimed shot at a bottle at ({:.1f}, {:.1f}, {:.1f})", point.x, point.y, point.z);
        g.frames.emplace_back([this, point] {
            // Luck needs the game running: with time standing still the hand turns nothing.
            if (e().time().timeScale > 0.f) {
                rifle::aimActiveRifle(e(), point);
                if (ReplayKeeper* keeper = ReplayKeeper::of(e())) keeper->noteAim(point);
            }
            mouseButton(0, true, mouseAt_);
        });
        idle(g, pick(0, 3));
        g.frames.emplace_back([this] { mouseButton(0, false, mouseAt_); });
        return g;
    }

    Gesture scope() {
        Gesture g;
        g.label = "right click (scope)";
        g.frames.emplace_back([this] { mouseButton(1, true, mouseAt_); });
        idle(g, pick(0, 3));
        g.frames.emplace_back([this] { mouseButton(1, false, mouseAt_); });
        return g;
    }

    Gesture wheel() {
        const float notches = static_cast<float>(pick(1, 4) * (chance(0.5) ? 1 : -1));
        Gesture g;
        g.label = fmt::format("wheel {:+.0f}", notches);
        g.frames.emplace_back([this, notches] { feed().mouseWheel(notches); });
        return g;
    }

    // The mouse wanders for a while: a look while the game has the cursor, pointing otherwise.
    Gesture look() {
        Gesture g;
        const int frames = pick(5, 90);
        g.label = fmt::format("mouse moved for {} frames", frames);
        const glm::vec2 screen = e().input().screenSize();
        glm::vec2 p = mouseAt_, v(between(-15.f, 15.f), between(-15.f, 15.f));
        for (int i = 0; i < frames; ++i) {
            v = glm::clamp(v + glm::vec2(between(-3.f, 3.f), between(-3.f, 3.f)), glm::vec2(-40.f), glm::vec2(40.f));
            p = glm::clamp(p + v, glm::vec2(0.f), screen - 1.f);
            g.frames.emplace_back([this, p] { moveMouse(p); });
        }
        return g;
    }

    Gesture key() {
        static const char* const keys[] = {"P", "Escape", "Return", "Space", "Tab", "W", "A", "S", "D",
                                           "Up", "Down", "Left", "Right", "F", "1"};
        const std::string name = any(keys);
        const int hold = pick(1, 45);
        Gesture g;
        g.label = fmt::format("key {} held for {} frames", name, hold);
        g.frames.emplace_back([this, name] {
            // The window moves the interface's focus on Tab and hands every key to the feed.
            if (name == "Tab") engine::uiPointer(e()).moveFocus({0.f, 1.f});
            feed().key(name, true);
        });
        idle(g, hold - 1);
        g.frames.emplace_back([this, name] { feed().key(name, false); });
        return g;
    }

    Gesture gamepad() {
        using B = engine::GamepadButton;
        using A = engine::GamepadAxis;
        Gesture g;
        const int hold = pick(1, 40);
        if (chance(0.55)) {
            static const B buttons[] = {B::South, B::East, B::West, B::North, B::Start, B::Back, B::LeftShoulder,
                                        B::RightShoulder, B::DpadUp, B::DpadDown, B::DpadLeft, B::DpadRight};
            const B b = any(buttons);
            g.label = fmt::format("gamepad button {} held for {} frames", static_cast<int>(b), hold);
            g.frames.emplace_back([this, b] {
                feed().gamepadButton(b, true);
                // The window's d-pad also steps the interface's focus.
                if (b == B::DpadUp) engine::uiPointer(e()).moveFocus({0.f, -1.f});
                if (b == B::DpadDown) engine::uiPointer(e()).moveFocus({0.f, 1.f});
                if (b == B::DpadLeft) engine::uiPointer(e()).moveFocus({-1.f, 0.f});
                if (b == B::DpadRight) engine::uiPointer(e()).moveFocus({1.f, 0.f});
            });
            idle(g, hold - 1);
            g.frames.emplace_back([this, b] { feed().gamepadButton(b, false); });
        } else {
            static const A axes[] = {A::LeftX, A::LeftY, A::RightX, A::RightY, A::LeftTrigger, A::RightTrigger};
            const A a = any(axes);
            const bool trigger = a == A::LeftTrigger || a == A::RightTrigger;
            const float v = trigger ? between(0.f, 1.f) : between(-1.f, 1.f);
            g.label = fmt::format("gamepad axis {} at {:.2f} for {} frames", static_cast<int>(a), v, hold);
            g.frames.emplace_back([this, a, v] { feed().gamepadAxis(a, v); });
            idle(g, hold - 1);
            g.frames.emplace_back([this, a] { feed().gamepadAxis(a, 0.f); });
        }
        return g;
    }

    // The window loses focus for a while (another program in front), as the window's devices report it.
    Gesture loseFocus() {
        const int away = pick(1, 120);
        Gesture g;
        g.label = fmt::format("focus lost for {} frames", away);
        g.frames.emplace_back([this] {
            feed().releaseAll();
            engine::uiPointer(e()).cancel();
            focused_ = false;
            e().focusChanged(false);
        });
        idle(g, away);
        g.frames.emplace_back([this] {
            focused_ = true;
            e().focusChanged(true);
        });
        return g;
    }

    Gesture wait() {
        Gesture g;
        const int frames = pick(10, 900);
        g.label = fmt::format("no input for {} frames", frames);
        idle(g, frames);
        return g;
    }

    void nextGesture() {
        const std::vector<Control> controls = controlsOnScreen(e());
        // A hand in a running level mostly shoots; otherwise the weights are out of 100.
        const bool inPlay = e().time().timeScale > 0.f && rifle::findActiveRifle(e());
        const int roll = inPlay && chance(kShootingInPlay) ? 55 : pick(0, 99);
        Gesture g = roll < 30   ? tapControl(controls)
                    : roll < 38 ? tapAt(anywhere(), "the screen")
                    : roll < 44 ? drag(controls)
                    : roll < 46 ? twoFingers(controls)
                    : roll < 54 ? fire()
                    : roll < 60 ? aimedShot()
                    : roll < 64 ? scope()
                    : roll < 68 ? wheel()
                    : roll < 76 ? look()
                    : roll < 86 ? key()
                    : roll < 90 ? gamepad()
                    : roll < 92 ? loseFocus()
                                : wait();
        ++gestures_;
        if (options_.trace)
            out_ << fmt::format("frame {} ({}, scale {}): {}\n", frame_, e().activeSceneName(), e().time().timeScale, g.label);
        gesture_ = std::move(g);
    }

    // ---------------------------------------------------------------- checks

    double playSeconds() const { return static_cast<double>(frame_) * options_.frameSeconds; }

    bool allowed(Check check, const std::string& scene) const {
        for (const std::string& a : options_.allow)
            if (a == nameOf(check) || a == nameOf(check) + "@" + scene) return true;
        return false;
    }

    // Reports a finding (`what` names it, `detail` gives this occurrence's figures); true when the run must stop
    // (it was not allowed).
    bool fail(Check check, const std::string& what, const std::string& detail = "") {
        // A doubled load is the tap's, in the scene it was made in (the frame after it runs the new one).
        const std::string scene = check == Check::SceneLoad ? inputScene_ : app_ && app_->engine ? e().activeSceneName() : std::string();
        const std::string where = fmt::format("at {:.2f} s, frame {} (launch {}, scene {}, last input: {})", playSeconds(),
                                              frame_, launches_, scene.empty() ? "none" : scene,
                                              gesture_.label.empty() ? "none" : gesture_.label);
        if (allowed(check, scene)) {
            auto [it, first] = allowedFindings_.try_emplace({nameOf(check), scene, what}, 0);
            if (first) out_ << fmt::format("allowed {} {}: {}{}\n", nameOf(check), where, what, detail.empty() ? "" : " (" + detail + ")");
            ++it->second;
            return false;
        }
        failed_ = true;
        out_ << fmt::format("FAIL {} {}: {}{}\n", nameOf(check), where, what, detail.empty() ? "" : " (" + detail + ")");
        out_ << fmt::format("replay: sniper-range monkey --seconds {} --seed {}\n", options_.seconds, options_.seed);
        if (ReplayKeeper* keeper = app_ && app_->engine ? ReplayKeeper::of(*app_->engine) : nullptr;
            keeper && !options_.replays.empty() && keeper->recording()) {
            const std::filesystem::path file = options_.replays / "finding.replay";
            std::string why;
            if (keeper->saveRunSoFar(file, why)) out_ << fmt::format("replay of the run: sniper-range replay {}\n", file.string());
            else out_ << fmt::format("no replay of the run: {}\n", why);
        }
        return true;
    }

    void noteError(std::string line) {
        const std::string data = dataDir_.string();
        for (size_t p; !data.empty() && (p = line.find(data)) != std::string::npos;) line.replace(p, data.size(), "DATA");
        auto it = errors_.find(line);
        if (it != errors_.end()) ++it->second.count;
        else if (errors_.size() < kMostErrorLines) errors_.emplace(line, ErrorLine{1, frame_});
    }

    // Saves the store and reads the file into a second store, which must save the very same bytes.
    bool checkStore() {
        ++storeChecks_;
        engine::Store& live = *app_->store;
        if (!live.save()) return fail(Check::Store, "the store could not be saved");
        const std::string saved = readFile(live.file());
        const fs::path scratch = dataDir_ / "readback";
        std::error_code ec;
        fs::remove_all(scratch, ec);
        fs::create_directories(scratch, ec);
        const fs::path copy = scratch / std::string(engine::storeFileName);
        std::ofstream(copy, std::ios::binary) << saved;
        engine::Log quiet;
        quiet.echoToStderr = false;
        engine::Store fresh(copy, quiet);
        if (!fresh.load())
            return fail(Check::Store, "the saved store does not load", quiet.captured().empty() ? "" : quiet.captured().back());
        fresh.save();
        if (readFile(copy) != saved) return fail(Check::Store, "the saved store reads back different values");
        for (auto& entry : fs::directory_iterator(dataDir_, ec))
            if (entry.path().filename().string().find(".corrupt") != std::string::npos)
                return fail(Check::Store, "the game set its store aside as unreadable", entry.path().filename().string());
        return false;
    }

    // Every check after one frame; true when the run must stop.
    bool checkFrame(unsigned long long syncLoads, unsigned long long frameLoads, const Stillness& before) {
        engine::Engine& eng = e();
        engine::Scene* scene = eng.activeScene();
        const bool sameScene = !entered_;
        if (entered_ && scene) {
            entered_ = false;
            sceneObjects_ = scene->objects().size();
            ++scenesEntered_[eng.activeSceneName()];
            resultsShown_ = 0;
            successShown_ = failedShown_ = false;
            if (eng.activeSceneName() == levelplay::scenes::GamePlay_KT7) ++levelRuns_;
        }

        if (syncLoads > 1 && fail(Check::SceneLoad, "one tap requested more than one scene load", fmt::format("{}", syncLoads))) return true;
        if (frameLoads > 1 && fail(Check::SceneLoad, "one frame requested more than one scene load", fmt::format("{}", frameLoads)))
            return true;

        const float scale = eng.time().timeScale;
        if (before.taken && sameScene && scale <= 0.f)
            if (auto moved = whatMoved(before, stillness(eng)); moved && fail(Check::Still, "while time stood still " + moved->first, moved->second))
                return true;
        if (scale <= 0.f && whatHoldsTime(eng).empty() &&
            fail(Check::TimeScale, "time stands still (scale 0) with no dialog, play panel or loading wait in front"))
            return true;
        if (const std::string dialog = dialogThatStopsTime(); scale > 0.f && !dialog.empty() && !eng.sceneChangePending() &&
                                                               fail(Check::DialogTime, "time runs under the " + dialog, fmt::format("scale {}", scale)))
            return true;

        if (levelplay::GameDialogs_KT7* d = levelplay::GameDialogs_KT7::instance.get()) {
            const bool success = shown(d->successPanel), failed = shown(d->failedPanel);
            if (success && !successShown_) ++resultsShown_, ++wins_;
            if (failed && !failedShown_) ++resultsShown_, ++losses_;
            successShown_ = success;
            failedShown_ = failed;
            if (resultsShown_ > 1 && fail(Check::ResultDialog, "more than one result dialog in one level run", fmt::format("{}", resultsShown_)))
                return true;
        }

        if (scene) {
            const size_t objects = scene->objects().size();
            const engine::Engine::Counters counters = eng.counters();
            const int routines = eng.scheduler().liveRoutineCount();
            peakObjects_ = std::max(peakObjects_, objects);
            peakDelayedCalls_ = std::max(peakDelayedCalls_, counters.delayedCalls);
            peakRoutines_ = std::max(peakRoutines_, routines);
            if (objects > sceneObjects_ + kObjectHeadroom &&
                fail(Check::Growth, fmt::format("more than {} objects beyond those the scene was entered with", kObjectHeadroom),
                     fmt::format("{} now, {} at entry", objects, sceneObjects_)))
                return true;
            if (counters.delayedCalls > kMostDelayedCalls &&
                fail(Check::Growth, fmt::format("more than {} delayed calls waiting", kMostDelayedCalls), fmt::format("{}", counters.delayedCalls)))
                return true;
            if (routines > kMostRoutines &&
                fail(Check::Growth, fmt::format("more than {} routines running", kMostRoutines), fmt::format("{}", routines)))
                return true;
        }

        if (frame_ % kStoreCheckFrames == 0 && checkStore()) return true;
        return false;
    }

    // What the engine keeps for a reader (log lines, sounds played, analytics events) is read here and let go,
    // so an hour of play measures the game, not those lists.
    void drain() {
        app_->log.takeCaptured();
        if (auto* rec = engine::audio(e()).recorder()) rec->takeEvents();
        services::sentEvents(e()).clear();
    }

    void report() {
        out_ << fmt::format("{:.0f} s of play in {} frames, {} launch{}, {} inputs, {} store read-backs\n", playSeconds(), frame_,
                            launches_, launches_ == 1 ? "" : "es", gestures_, storeChecks_);
        std::string scenes;
        for (auto& [name, n] : scenesEntered_) scenes += fmt::format("{}{} {}", scenes.empty() ? "" : ", ", name, n);
        out_ << "scenes entered: " << (scenes.empty() ? "none" : scenes) << "\n";
        out_ << fmt::format("level runs: {} ({} won, {} lost), addresses opened: {}\n", levelRuns_, wins_, losses_, addresses_);
        out_ << fmt::format("peaks: {} objects, {} delayed calls, {} routines\n", peakObjects_, peakDelayedCalls_, peakRoutines_);
        if (!errors_.empty()) {
            out_ << "errors logged (distinct lines, first frame):\n";
            for (auto& [line, seen] : errors_) out_ << fmt::format("  {}x (frame {}) {}\n", seen.count, seen.firstFrame, line);
        }
        for (auto& [key, n] : allowedFindings_)
            out_ << fmt::format("allowed {} in {}: {} (seen in {} frame{})\n", std::get<0>(key), std::get<1>(key), std::get<2>(key), n,
                                n == 1 ? "" : "s");
        out_ << (failed_ ? "a check failed\n" : "every check held\n");
    }

    struct ErrorLine {
        long long count = 0;
        long long firstFrame = 0;
    };

    const MonkeyOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::mt19937_64 rng_;
    fs::path dataDir_;
    std::unique_ptr<App> app_;
    services::Opener previousOpener_;

    Gesture gesture_;
    // The scene the last input was made in.
    std::string inputScene_;
    glm::vec2 mouseAt_{0.f};
    bool captured_ = false;
    bool focused_ = true;
    int nextFinger_ = 0;
    // Frames in a row that began with time standing still.
    int standingFrames_ = 0;

    long long frame_ = 0;
    int launches_ = 0;
    long long gestures_ = 0;
    long long storeChecks_ = 0;
    bool storeLoaded_ = true;
    bool entered_ = false;
    bool failed_ = false;
    size_t sceneObjects_ = 0;
    int resultsShown_ = 0;
    bool successShown_ = false, failedShown_ = false;
    int levelRuns_ = 0, wins_ = 0, losses_ = 0;
    long long addresses_ = 0;
    size_t peakObjects_ = 0;
    int peakDelayedCalls_ = 0, peakRoutines_ = 0;
    std::map<std::string, int> scenesEntered_;
    std::map<std::string, ErrorLine> errors_;
    std::map<std::tuple<std::string, std::string, std::string>, long long> allowedFindings_;
};

int Monkey::run() {
    if (!(options_.seconds > 0.0) || !(options_.frameSeconds > 0.f)) {
        err_ << "monkey: the run needs seconds and a frame time above 0\n";
        return 2;
    }
    for (const std::string& a : options_.allow)
        if (std::find(kCheckNames.begin(), kCheckNames.end(), a.substr(0, a.find('@'))) == kCheckNames.end()) {
            err_ << "--allow: '" << a << "' names no check; the checks are " << fmt::format("{}", fmt::join(kCheckNames, ", ")) << "\n";
            return 2;
        }
    if (!makeDataDir()) return 2;
    // Store pages and web addresses are counted, never opened.
    previousOpener_ = services::setOpener([this](const std::string&) { ++addresses_; });
    out_ << fmt::format("monkey: seed {}, {} s of play at {:.4f} s a frame\n", options_.seed, options_.seconds,
                        options_.frameSeconds);
    out_.flush();
    if (!launch()) return 2;

    const auto frames = static_cast<long long>(std::ceil(options_.seconds / options_.frameSeconds - 1e-9));
    bool stop = false;
    while (!stop && frame_ < frames) {
        if (quitSignal() != 0) {
            out_ << fmt::format("stopped by a signal after {:.2f} s of play\n", playSeconds());
            e().quit();
            report();
            return 1;
        }
        try {
            if (gesture_.frames.empty()) nextGesture();
            const unsigned long long before = e().counters().sceneLoadRequests;
            inputScene_ = e().activeSceneName();
            auto input = std::move(gesture_.frames.front());
            gesture_.frames.pop_front();
            input();
            const unsigned long long afterInput = e().counters().sceneLoadRequests;
            ++frame_;
            if (!e().quitRequested()) {
                feed().flush();
                // A frame that starts with time standing still must leave the player as it was; not the first such
                // frame, which may still carry out what the last running frame read.
                const bool standing = e().time().timeScale <= 0.f && !e().sceneChangePending();
                standingFrames_ = standing ? standingFrames_ + 1 : 0;
                const Stillness still = standingFrames_ > 1 ? stillness(e()) : Stillness{};
                e().frame(options_.frameSeconds);
                updateCursorCapture();
                stop = checkFrame(afterInput - before, e().counters().sceneLoadRequests - afterInput, still);
                if (!stop) drain();
            }
            // The player quit (the main menu's exit): start the app again on the same data folder.
            if (!stop && e().quitRequested()) stop = relaunch();
        } catch (const std::exception& ex) {
            stop = fail(Check::Engine, std::string("the game threw: ") + ex.what());
        }
    }
    if (!failed_ && app_ && app_->engine && !e().quitRequested()) {
        // A last read-back, then the quit a player ends with.
        checkStore();
        e().quit();
    }
    report();
    return failed_ ? 1 : 0;
}

} // namespace

int runMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
    Monkey monkey(options, out, err);
    return monkey.run();
}
