// The interface at any screen size: nothing of the front end or a level is cut off or too small to read, in
// landscape, in portrait and on a large screen.

#include "WindowTestSupport.h"

#include "app/GameTypes.h"
#include "app/ReplayOverlay.h"
#include "app/WindowPlay.h"

#include "aircraft/PlaneHangar.h"

#include "engine/core/Scene.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/interface/Gui.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/Ui.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/RangeMode.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

const glm::ivec2 kSizes[] = {{1280, 720}, {720, 1280}, {1920, 1080}};
// Text smaller than this many pixels is too small to read on a phone held at arm's length.
constexpr float kSmallestText = 14.f;

std::string sizeName(glm::ivec2 s) { return fmt::format("{}x{}", s.x, s.y); }

// Every element drawn under a canvas, shown now or later (dialogs start hidden).
std::vector<engine::UiRect*> canvasElements(engine::Engine& e) {
    std::vector<engine::UiRect*> out;
    for (auto& go : e.activeScene()->objects())
        if (auto* r = go->getComponent<engine::UiRect>(); r && go->getComponentInParent<engine::UiCanvas>()) out.push_back(r);
    return out;
}

TEST(ScreenSizes, EveryElementOfEveryScreenLiesOnTheScreenAndReadsAtEachSize) {
    sdltest::HeadlessGame game;
    engine::Engine& e = *game.engine;
    const std::vector<std::string> scenes = e.buildList();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        ASSERT_TRUE(e.enterSceneNow(scene)) << scene;
        for (glm::ivec2 size : kSizes) {
            SCOPED_TRACE(scene + " at " + sizeName(size));
            const float scale = engine::uiScale(size);
            for (engine::UiRect* element : canvasElements(e)) {
                const engine::Rect r = element->rectOnScreen(size);
                const std::string& name = element->gameObject().name;
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= size.x + 0.5f && r.y + r.h <= size.y + 0.5f)
                    << name << " is cut off: [" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "]";
                if (auto* text = element->gameObject().getComponent<engine::UiText>()) {
                    EXPECT_GE(text->fontSize * scale, kSmallestText) << name << " is too small to read";
                }
            }
        }
    }
}

// One screen of the game, reached from a fresh launch with the store set up for level 1.
struct Screen {
    const char* name;
    const char* scene;
    // What a player does to get there (set-up: the screens themselves are under test, not the way to them).
    std::function<void(sdltest::WindowRig&)> reach;
};

void clickNamed(sdltest::WindowRig& rig, const char* name) {
    engine::GameObject* go = rig.engine->find(name);
    ASSERT_NE(go, nullptr) << name;
    ASSERT_TRUE(go->getComponent<engine::UiButton>()->click()) << name;
}

// Drawn in a real window at each size, every button and slider a player can use is whole on the screen and has
// its caption or track drawn inside it, where the layout puts it.
TEST(ScreenSizes, TheScreensShowWholeInLandscapePortraitAndLarge) {
    const Screen screens[] = {
        {"main-menu", "MainMenu_KT7", {}},
        {"level-selection", "Mission_KT7", {}},
        {"consent", "Startup", {}},
        {"range-ready", "GamePlay_KT7", {}},
        {"range-play", "GamePlay_KT7", [](sdltest::WindowRig& rig) {
             clickNamed(rig, "playButton");
             rig.frames(30, 0.05f);
         }},
        {"range-pause", "GamePlay_KT7", [](sdltest::WindowRig& rig) {
             clickNamed(rig, "playButton");
             rig.frames(5, 0.05f);
             clickNamed(rig, "pauseButton");
         }},
    };
    for (glm::ivec2 size : kSizes) {
        for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string(screen.name) + " at " + sizeName(size));
            sdltest::freshLaunch();
            sdltest::WindowRig rig(size, registerGameTypes);
            SR_REQUIRE_WINDOW(rig);
            prepareGameEngine(*rig.engine);
            prepareLevelStart(rig.engine->store(), 1);
            rig.engine->store().setInt("LevelOpen", 5);
            ASSERT_TRUE(rig.enter(screen.scene));
            rig.frames(3, 0.05f);
            if (screen.reach) screen.reach(rig);
            rig.frames(3, 0.05f);
            const sdl::Image shot = rig.shot();
            ASSERT_EQ(shot.width, size.x);
            ASSERT_EQ(shot.height, size.y);
            sdltest::keepForDocs(shot, std::string(screen.name) + "-" + sizeName(size));

            int shown = 0;
            for (engine::UiRect* element : canvasElements(*rig.engine)) {
                engine::GameObject& go = element->gameObject();
                auto* button = go.getComponent<engine::UiButton>();
                auto* slider = go.getComponent<engine::UiSlider>();
                const bool takesInput = button ? button->clickable() : slider && slider->interactable;
                if (!takesInput || !go.activeInHierarchy()) continue;
                const engine::Rect r = element->rectOnScreen(size).flippedY(static_cast<float>(size.y));
                const sdltest::Region region{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                                             static_cast<int>(r.h)};
                EXPECT_TRUE(region.x >= 0 && region.y >= 0 && region.x + region.w <= size.x && region.y + region.h <= size.y)
                    << go.name << " is cut off";
                EXPECT_GT(sdltest::luminanceSpread(shot, region), 12.f) << go.name << " shows nothing inside";
                ++shown;
            }
            EXPECT_GE(shown, 1);
        }
    }
    levelplay::GlobalScripts::reset();
}

// What a screen shows that must keep clear of everything else: texts, buttons and sliders of the interface (an
// element inside another one, a button's caption, counts as part of it, its rect too), each cluster of what the
// GUI pass drew (the crosshair, the frame-time plate), the rifle in the player's hands, and an open dialog, which
// covers whatever is drawn before it.
struct Shown {
    std::string name;
    engine::Rect rect;  // pixels, top-left origin, cut to the screen
    // When it is drawn: the rifle with the scene, then the GUI pass's draws under the interface, the interface's
    // elements in the order they are painted, and the rest of the GUI pass over everything.
    int depth = 0;
    // The interface's object it stands for, if any.
    engine::GameObject* object = nullptr;
    bool dialog = false;
};

constexpr int kSceneDepth = 0, kUnderInterface = 1, kInterface = 2, kOverInterface = 1 << 30;

// The order the window paints the interface in: canvases by their sort order, each as a tree, parents first.
std::map<const engine::GameObject*, int> paintOrder(engine::Engine& e) {
    std::vector<engine::UiCanvas*> canvases = e.findObjectsOfType<engine::UiCanvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const engine::UiCanvas* a, const engine::UiCanvas* b) { return a->sortOrder < b->sortOrder; });
    std::map<const engine::GameObject*, int> order;
    std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& go) {
        order.try_emplace(&go, kInterface + static_cast<int>(order.size()));
        for (engine::Transform* child : go.transform().children())
            if (!child->gameObject().getComponent<engine::UiCanvas>()) visit(child->gameObject());
    };
    for (engine::UiCanvas* canvas : canvases) visit(canvas->gameObject());
    return order;
}

// An open dialog holds its elements, and it and they cover whatever was drawn before the dialog: meeting there
// is no overlap.
bool covered(const std::vector<Shown>& shown, const Shown& a, const Shown& b) {
    for (const Shown& d : shown) {
        if (!d.dialog) continue;
        auto partOf = [&](const Shown& s) { return s.object && s.object->transform().isChildOf(d.object->transform()); };
        if ((partOf(a) && (b.depth < d.depth || &b == &d)) || (partOf(b) && (a.depth < d.depth || &a == &d))) return true;
    }
    return false;
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    const float slack = 0.5f;
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h && b.y + slack < a.y + a.h;
}

engine::Rect around(const engine::Rect& a, const engine::Rect& b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// The camera whose picture is on the screen.
engine::Camera* viewOf(engine::Engine& e) {
    engine::Camera* camera = e.findObjectOfType<engine::Camera>();
    for (engine::Camera* c : e.findObjectsOfType<engine::Camera>())
        if (c->enabled && c->gameObject().activeInHierarchy()) camera = c;
    return camera;
}

std::vector<Shown> shownOnScreen(engine::Engine& e, glm::ivec2 size, const char* rifleName, const char* dialogName) {
    std::vector<Shown> out;
    const std::map<const engine::GameObject*, int> painted = paintOrder(e);
    auto rectOf = [&](engine::GameObject& go) {
        return go.getComponent<engine::UiRect>()->rectOnScreen(size).flippedY(static_cast<float>(size.y));
    };
    auto counts = [](engine::GameObject& go) {
        if (!go.activeInHierarchy() || !go.getComponentInParent<engine::UiCanvas>() || !go.getComponent<engine::UiRect>())
            return false;
        if (auto* t = go.getComponent<engine::UiText>(); t && !t->text.empty()) return true;
        return go.getComponent<engine::UiButton>() != nullptr || go.getComponent<engine::UiSlider>() != nullptr;
    };
    // Each counted element under the outermost counted one it lies in, which takes in its rect.
    std::map<engine::GameObject*, size_t> outermost;
    for (auto& go : e.activeScene()->objects()) {
        if (!counts(*go)) continue;
        engine::GameObject* holder = go.get();
        for (engine::Transform* t = go->transform().parent(); t; t = t->parent())
            if (counts(t->gameObject())) holder = &t->gameObject();
        const engine::Rect r = rectOf(*go);
        auto [at, fresh] = outermost.try_emplace(holder, out.size());
        if (fresh) out.push_back({holder->name, r, painted.at(holder), holder});
        else out[at->second].rect = around(out[at->second].rect, r);
    }
    if (engine::GameObject* d = dialogName ? e.find(dialogName) : nullptr)
        out.push_back({"dialog " + d->name, rectOf(*d), painted.at(d), d, true});
    // The GUI pass's draws, merged where they touch: the crosshair's marks are one thing, a plate and its text another.
    std::vector<Shown> drawn;
    for (const engine::GuiDraw& d : engine::gui(e).lastPass()) {
        if (d.kind == "texture") continue;  // the scope's picture covers the screen on purpose
        Shown next{"gui " + d.kind + (d.text.empty() ? "" : " '" + d.text + "'"), d.rect,
                   d.underInterface ? kUnderInterface : kOverInterface};
        bool merged = false;
        for (Shown& s : drawn)
            if ((overlaps(s.rect, next.rect) || s.rect == next.rect) && s.depth == next.depth) {
                s.rect = around(s.rect, next.rect);
                if (!d.text.empty() && s.name.find('\'') == std::string::npos) s.name = next.name;  // named by its words
                merged = true;
                break;
            }
        if (!merged) drawn.push_back(next);
    }
    out.insert(out.end(), drawn.begin(), drawn.end());
    if (engine::GameObject* rifle = rifleName ? e.find(rifleName) : nullptr) {
        std::optional<engine::Rect> box;
        for (engine::MeshRenderer* part : rifle->getComponentsInChildren<engine::MeshRenderer>()) {
            const engine::Bounds b = part->worldBounds();
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z};
                const glm::vec3 at = viewOf(e)->worldToScreenPoint(p, size);
                const engine::Rect dot{std::clamp(at.x, 0.f, float(size.x)), std::clamp(size.y - at.y, 0.f, float(size.y)), 0.f, 0.f};
                box = box ? around(*box, dot) : dot;
            }
        }
        if (box) out.push_back({"the rifle", *box, kSceneDepth});
    }
    return out;
}

void showFrameTime(engine::Engine& e) {
    for (engine::Behaviour* d : e.findObjectsOfType<engine::Behaviour>())
        if (d->typeName() == "fpsDisplay") d->setEnabled(true);
}

// A key pressed and let go on the keyboard, a frame each.
void pressKey(engine::Engine& e, const char* key) {
    engine::InputFeed feed(e.input());
    for (bool down : {true, false}) {
        feed.key(key, down);
        feed.flush();
        e.frame(0.05f);
    }
}

// The range's level under way after its ready card's PLAY.
void playRange(engine::Engine& e) { ASSERT_TRUE(e.find("playButton")->getComponent<engine::UiButton>()->click()); }

// The arena's round under way after its start card's PLAY.
void playArena(engine::Engine& e) {
    for (int k = 0; k < 600 && !(e.find("playButton") && e.find("playButton")->activeInHierarchy()); ++k) e.frame(0.05f);
    ASSERT_TRUE(e.find("playButton")->getComponent<engine::UiButton>()->click());
}

// At each of the three sizes nothing the player reads or presses lies over anything else: the range in play
// (Classic and Marksman) and the arena on foot and in the air, both paused and the arena's menu open (the dialog
// covers what lies beneath it, nothing lies over it), the consent screen, the main menu, the level selection, the
// shooter picker, a mission list and the mode screen, each with the frame-time display on.
TEST(ScreenSizes, NothingOnAScreenOverlapsAnythingElse) {
    struct Case {
        const char* name;
        const char* scene;
        const char* rifle;
        std::function<void(engine::Engine&)> reach;
        // Shown among the rest (a case that lost them would pass for nothing).
        std::vector<std::string> among = {};
        // The range's way to play (Marksman adds its wind and breath plates to the HUD).
        levelplay::RangeMode mode = levelplay::RangeMode::Classic;
        // The dialog open over the screen, covering what lies beneath it.
        const char* dialog = nullptr;
        // A replay of the round is watched: the window's overlay (paused and fast, its longest words) is on top.
        bool replay = false;
    };
    // Paused with the key a player presses, the frame-time display still on beneath the dialog.
    auto paused = [](std::function<void(engine::Engine&)> play, const char* key = "P") {
        return [play, key](engine::Engine& e) {
            play(e);
            for (int i = 0; i < 5; ++i) e.frame(0.05f);
            pressKey(e, key);
        };
    };
    const Case cases[] = {
        {"range", "GamePlay_KT7", "SniperRifle", playRange, {"the rifle"}},
        {"range in Marksman", "GamePlay_KT7", "SniperRifle", playRange, {"the rifle"}, levelplay::RangeMode::Marksman},
        {"range in Marksman, replayed", "GamePlay_KT7", "SniperRifle", playRange, {"the rifle", "replay fill"},
         levelplay::RangeMode::Marksman, nullptr, true},
        {"arena on foot", "GamePlay", "Rifle", playArena,
         {"the rifle", "GunCaption", "gunsForward", "SightCaption", "sightsBack", "AmmoText", "KilledText",
          "HealthText", "ObjectiveText", "menuButton", "pauseButton"}},
        {"arena in the air", "GamePlay", nullptr, [](engine::Engine& e) {
             playArena(e);
             auto* hangar = e.findObjectOfType<aircraft::PlaneHangar>();
             ASSERT_NE(hangar, nullptr);
             hangar->Board();
         }, {"FlightSpeed", "FlightThrust", "FlightEnemy", "FlightHelp", "FlightHelpKeys"}},
        {"range paused", "GamePlay_KT7", "SniperRifle", paused(playRange), {"dialog PausedPanel", "ObjectiveText"},
         levelplay::RangeMode::Classic, "PausedPanel"},
        {"arena paused", "GamePlay", "Rifle", paused(playArena), {"dialog PausedPanel", "KilledText"},
         levelplay::RangeMode::Classic, "PausedPanel"},
        {"arena menu", "GamePlay", "Rifle", paused(playArena, "Escape"), {"dialog MenuPanel", "KilledText"},
         levelplay::RangeMode::Classic, "MenuPanel"},
        {"consent", "Startup", nullptr, {}},
        {"main menu", "MainMenu_KT7", nullptr, {}},
        {"shooter picker", "HorseSelection", nullptr, {}},
        {"mission list", "MissionOneSelection", nullptr, {}},
        {"level selection", "Mission_KT7", nullptr, {}},
        {"mode screen", "MissionSelection", nullptr, {}},
    };
    for (const Case& c : cases) {
        for (glm::ivec2 size : kSizes) {
            SCOPED_TRACE(std::string(c.name) + " at " + sizeName(size));
            sdltest::HeadlessGame game;
            engine::Engine& e = *game.engine;
            e.input().setScreenSize(size);
            levelplay::setRangeMode(e.store(), c.mode);
            ASSERT_TRUE(e.enterSceneNow(c.scene));
            for (int i = 0; i < 3; ++i) e.frame(0.05f);
            if (c.reach) c.reach(e);
            showFrameTime(e);
            for (int i = 0; i < 10; ++i) e.frame(0.05f);
            std::vector<Shown> shown = shownOnScreen(e, size, c.rifle, c.dialog);
            if (c.replay) {
                // Each plate with what is on it is one thing, as for the GUI pass.
                std::vector<Shown> plates;
                for (const engine::GuiDraw& d : replayOverlay(size, {75.0, 118.0, true, true, false})) {
                    if (!plates.empty() && overlaps(plates.back().rect, d.rect)) plates.back().rect = around(plates.back().rect, d.rect);
                    else plates.push_back({"replay " + d.kind, d.rect, kOverInterface});
                }
                EXPECT_EQ(plates.size(), 2u);
                shown.insert(shown.end(), plates.begin(), plates.end());
            }
            EXPECT_GE(shown.size(), 3u);
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const Shown& s) { return s.name.find(" ms (") != std::string::npos; }))
                << "the frame-time display is not on the screen";
            for (const std::string& name : c.among)
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.name == name; }))
                    << name << " is not on the screen";
            // The gun in hand is in the picture, not pushed past its edge: where the hand holds it is on the screen.
            if (c.rifle) {
                const glm::vec3 held = viewOf(e)->worldToScreenPoint(e.find(c.rifle)->transform().position(), size);
                EXPECT_TRUE(held.z > 0.f && held.x >= 0.f && held.x <= float(size.x) && held.y >= 0.f && held.y <= float(size.y))
                    << "the rifle is held at " << held.x << ", " << held.y << ", out of sight";
            }
            for (size_t i = 0; i < shown.size(); ++i)
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(overlaps(shown[i].rect, shown[j].rect) && !covered(shown, shown[i], shown[j]))
                        << shown[i].name << " [" << shown[i].rect.x << ", " << shown[i].rect.y << ", " << shown[i].rect.w
                        << ", " << shown[i].rect.h << "] overlaps " << shown[j].name << " [" << shown[j].rect.x << ", "
                        << shown[j].rect.y << ", " << shown[j].rect.w << ", " << shown[j].rect.h << "]";
        }
    }
    levelplay::GlobalScripts::reset();
}

} // namespace
