// The interface at any screen size: nothing of the front end or a level is cut off or too small to read, in
// landscape, in portrait and on a large screen.

#include "WindowTestSupport.h"

#include "app/GameTypes.h"
#include "app/WindowPlay.h"

#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/Ui.h"
#include "levelplay/GlobalScripts.h"

#include <fmt/format.h>

#include <functional>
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

} // namespace
