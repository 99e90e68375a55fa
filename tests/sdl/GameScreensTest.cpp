// The game's own screens drawn in a real window by scripted runs, checked for what a player must see on each.

#include "WindowTestSupport.h"

#include "app/GameTypes.h"
#include "app/KitVerbs.h"
#include "app/WindowPlay.h"

#include "engine/data/Store.h"
#include "levelplay/GlobalScripts.h"

#include <string>

namespace {

using engine::Json;
using sdltest::Region;

// A region given in shares of the picture's width and height, so the checks hold at any screen size.
Region part(const sdl::Image& image, float x0, float y0, float x1, float y1) {
    // Corners become an origin and a size, both cut down to whole pixels. On a 640 by 360 picture,
    // x from 0.02 to 0.15 starts at 12 (12.8) and is 83 wide (83.2). y grows downwards from the
    // top. A very thin part can shrink to nothing on a small picture.
    return {static_cast<int>(x0 * image.width), static_cast<int>(y0 * image.height),
            static_cast<int>((x1 - x0) * image.width), static_cast<int>((y1 - y0) * image.height)};
}

// The weights add up to 1, so a grey of 100 has luminance 100 and the margins in the checks are in
// the same units as the colour channels.
float luminance(glm::vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// Plays a script in a window with the game's own types, engine preparation and kit verbs. The
// result may hold no pictures at all, so pass it through SR_REQUIRE_SHOTS before indexing its
// shots.
sdltest::ScriptShots playGame(const Json& script) {
    sdltest::freshLaunch();
    installGameDressing();
    return sdltest::runScriptInWindow(script, registerGameTypes, prepareGameEngine, true, {}, {},
                                      [](headless::ScriptOptions& o) { addKitVerbs(o); });
}

// A macro, because GTEST_SKIP and ASSERT_EQ return from the function they stand in; inside a
// helper they would leave the helper and let the test run on. The window is asked about first, so
// a machine without one skips instead of failing on the exit code. The count protects the indexing
// that follows and must match the script's screenshot steps. The run is named several times, so
// give it a variable, not a call.
#define SR_REQUIRE_SHOTS(run, n)                                                                                      \
    do {                                                                                                               \
        if (!(run).windowOpened) GTEST_SKIP() << "no OpenGL 3.3 window here: " << (run).windowError;               \
        ASSERT_EQ((run).exitCode, 0) << (run).err;                                                                     \
        ASSERT_EQ((run).shots.size(), static_cast<size_t>(n)) << (run).err;                                           \
    } while (0)

TEST(GameScreens, PlayingALevelDirectlySetsTheStoreUpAsTheFrontEndWould) {
    // An open of 0 stores nothing, so the first case reads a count that was never written and
    // expects the 0 to remain after level 5 is started.
    struct Case {
        int open, level, wantOpen;
        float volume, wantVolume;  // volume < 0: a first launch, no volume stored
    };
    // Only a win opens levels: the unlocked count stays what it was, whatever level is played.
    for (const Case& c : {Case{0, 5, 0, -1.f, 1.f}, Case{9, 3, 9, 0.f, 0.f}, Case{4, 4, 4, 0.25f, 0.25f}}) {
        // Log and store are built anew for each case, so no value stored by one case can satisfy
        // the next.
        engine::Log log;
        log.echoToStderr = false;
        engine::Store store({}, log);
        if (c.open) store.setInt("LevelOpen", c.open);
        // A volume of 0 is a real choice and is stored. The second case thus checks that a muted
        // player is not mistaken for a first launch and raised to 1.
        if (c.volume >= 0.f) store.setFloat("SoundValue", c.volume);
        prepareLevelStart(store, c.level);
        EXPECT_EQ(store.getInt("CurrentLevel"), c.level);
        EXPECT_EQ(store.getInt("LevelOpen"), c.wantOpen) << "open " << c.open << ", level " << c.level;
        // The fallback of -1 equals none of the wanted volumes, so a missing value fails here too.
        EXPECT_FLOAT_EQ(store.getFloat("SoundValue", -1.f), c.wantVolume) << "the player's own volume stays";
        // Levels count from 1 and the index from 0: level 5 gives 4.
        EXPECT_EQ(levelplay::GlobalScripts::CurrLevelIndex, c.level - 1);
    }
    // The level index is static and outlives the stores above, so it is reset for the tests that
    // run later in the same process.
    levelplay::GlobalScripts::reset();
}

TEST(GameScreens, MainMenuAndLevelSelection) {
    // Shots come back in the order of the screenshot steps. The frames after the click give the
    // new screen time to appear before it is pictured.
    const Json script = Json::parse(R"({"seed": 1, "dt": 0.02, "screen": [640, 360], "scene": "MainMenu_KT7",
      "steps": [
        {"frames": 3}, {"screenshot": "main-menu.png"},
        {"click": "Play"}, {"frames": 3}, {"screenshot": "level-selection.png"},
        {"quit": true}]})");
    auto run = playGame(script);
    SR_REQUIRE_SHOTS(run, 2);
    const sdl::Image& menu = run.shots[0];
    const sdl::Image& selection = run.shots[1];
    sdltest::keepForDocs(menu, "main-menu");
    sdltest::keepForDocs(selection, "level-selection");

    {
        SCOPED_TRACE("main menu");
        const glm::vec3 backdrop = sdltest::meanColour(menu, part(menu, 0.02f, 0.3f, 0.15f, 0.6f));
        const Region play = part(menu, 0.37f, 0.25f, 0.63f, 0.33f);
        const glm::vec3 button = sdltest::meanColour(menu, play);
        // A blue-grey button on a darker backdrop, its caption in white, the exit button red.
        EXPECT_GT(luminance(button), luminance(backdrop) + 15.f);
        // Blue must lead red: a plain grey, however bright, has equal channels and fails.
        EXPECT_GT(button.z, button.x + 15.f);
        // A small share is enough, as letters cover little of their box. Here the box is 76 by 28
        // pixels, 2128 in all, so 26 bright ones pass.
        EXPECT_GT(sdltest::shareBrighterThan(menu, part(menu, 0.44f, 0.25f, 0.56f, 0.33f), 200.f), 0.012f);
        EXPECT_GT(sdltest::shareBrighterThan(menu, part(menu, 0.3f, 0.06f, 0.7f, 0.16f), 200.f), 0.012f)
            << "the title";
        const glm::vec3 exit = sdltest::meanColour(menu, part(menu, 0.56f, 0.75f, 0.75f, 0.83f));
        EXPECT_GT(exit.x, exit.z + 30.f);
    }
    {
        SCOPED_TRACE("level selection");
        const glm::vec3 open = sdltest::meanColour(selection, part(selection, 0.24f, 0.19f, 0.32f, 0.34f));
        // The same box as the open tile's, moved right by 0.11 of the width, so the two means
        // cover like parts of two tiles.
        const glm::vec3 locked = sdltest::meanColour(selection, part(selection, 0.35f, 0.19f, 0.43f, 0.34f));
        // Level 1 is open and stands out from the locked, greyed tiles.
        EXPECT_GT(luminance(open), luminance(locked) + 15.f);
        EXPECT_GT(open.z, open.x + 15.f);
        EXPECT_GT(sdltest::shareBrighterThan(selection, part(selection, 0.26f, 0.21f, 0.30f, 0.32f), 200.f), 0.012f)
            << "the open tile's number";
        EXPECT_GT(sdltest::shareBrighterThan(selection, part(selection, 0.35f, 0.04f, 0.65f, 0.13f), 200.f), 0.012f)
            << "the title";
    }
}

TEST(GameScreens, LevelOneFromTheReadyPanelToTheWin) {
    // The slider goes back to 0 before the first shot so that the bullet camera is not pictured
    // through the scope. The probe stands right before that screenshot with no frame between them,
    // so the flag it prints belongs to the picture. Later shots wait 4 seconds and aim afresh, and
    // the last wait ends as soon as the success panel is active.
    const Json script = Json::parse(R"({"seed": 1, "dt": 0.02, "screen": [640, 360],
      "prefs": {"CurrentLevel": 1, "LevelOpen": 1}, "scene": "GamePlay_KT7",
      "steps": [
        {"frames": 3}, {"screenshot": "level-1.png"},
        {"click": "playButton"}, {"seconds": 1},
        {"click": "pauseButton"}, {"frames": 3}, {"screenshot": "pause.png"},
        {"click": "pauseResume"}, {"frames": 3},
        {"slider": "ZoomSlider", "value": 2}, {"seconds": 0.6}, {"aim": "Bottle"}, {"frames": 1},
        {"screenshot": "scope.png"},
        {"slider": "ZoomSlider", "value": 0}, {"seconds": 0.6},
        {"aim": "Bottle"}, {"fire": true}, {"frames": 5},
        {"probe": ["field:ActionCamera.actionRunning"]}, {"screenshot": "bullet-camera.png"},
        {"seconds": 4}, {"aim": "Bottle"}, {"fire": true}, {"seconds": 4}, {"aim": "Bottle"}, {"fire": true},
        {"until": "active:SuccessPanel", "equals": true, "timeout": 10}, {"frames": 3},
        {"screenshot": "success.png"},
        {"quit": true}]})");
    auto run = playGame(script);
    SR_REQUIRE_SHOTS(run, 5);
    // In the order of the script's screenshot steps. The loop indexes this by shot, so a new
    // screenshot needs a name here and a higher count above.
    const char* names[] = {"level-1", "pause", "scope", "bullet-camera", "success"};
    for (size_t i = 0; i < run.shots.size(); ++i) sdltest::keepForDocs(run.shots[i], names[i]);
    const sdl::Image &ready = run.shots[0], &pause = run.shots[1], &scope = run.shots[2], &bullet = run.shots[3],
                     &success = run.shots[4];

    // The range under its sky: blue above, sand below, the player's rifle dark at the lower right.
    auto rangeShows = [](const sdl::Image& shot) {
        // Both checks compare channels within one patch, so they test hue and not brightness. The
        // sand is taken at the left, clear of the rifle.
        const glm::vec3 sky = sdltest::meanColour(shot, part(shot, 0.2f, 0.02f, 0.8f, 0.12f));
        const glm::vec3 sand = sdltest::meanColour(shot, part(shot, 0.05f, 0.75f, 0.3f, 0.85f));
        EXPECT_GT(sky.z, sky.x + 20.f);
        EXPECT_GT(sand.x, sand.z + 30.f);
    };
    {
        SCOPED_TRACE("level 1, ready panel");
        rangeShows(ready);
        const glm::vec3 rifle = sdltest::meanColour(ready, part(ready, 0.75f, 0.85f, 0.85f, 0.98f));
        // Taken at the same height as the rifle patch, so the two differ in what is drawn there
        // and not in their distance down the picture.
        const glm::vec3 sand = sdltest::meanColour(ready, part(ready, 0.05f, 0.85f, 0.3f, 0.98f));
        EXPECT_LT(luminance(rifle), luminance(sand) - 60.f) << "the rifle in front of the camera";
        const glm::vec3 panel = sdltest::meanColour(ready, part(ready, 0.31f, 0.42f, 0.4f, 0.52f));
        EXPECT_LT(luminance(panel), 70.f) << "the dark ready panel";
        EXPECT_GT(sdltest::shareBrighterThan(ready, part(ready, 0.42f, 0.25f, 0.58f, 0.32f), 200.f), 0.012f)
            << "its title, the level";
        // Matched by colour because brightness could not tell gold from white: this gold has a
        // luminance of about 218, which would also pass a limit of 200. White is 140 away in blue,
        // far outside the tolerance of 40.
        EXPECT_GT(sdltest::shareNear(ready, part(ready, 0.4f, 0.32f, 0.6f, 0.38f), glm::vec3(255.f, 217.f, 115.f), 40.f), 0.012f)
            << "the level's goal, in gold";
        EXPECT_GT(sdltest::shareBrighterThan(ready, part(ready, 0.36f, 0.42f, 0.64f, 0.56f), 180.f), 0.012f)
            << "the controls";
        EXPECT_GT(sdltest::shareBrighterThan(ready, part(ready, 0.44f, 0.66f, 0.56f, 0.71f), 200.f), 0.012f)
            << "its play button's caption";
    }
    {
        SCOPED_TRACE("pause dialog");
        const glm::vec3 panel = sdltest::meanColour(pause, part(pause, 0.27f, 0.35f, 0.33f, 0.45f));
        EXPECT_LT(luminance(panel), 70.f);
        EXPECT_GT(sdltest::shareBrighterThan(pause, part(pause, 0.42f, 0.26f, 0.58f, 0.35f), 200.f), 0.012f)
            << "the title";
        for (float x : {0.28f, 0.44f, 0.59f})
            EXPECT_GT(sdltest::shareBrighterThan(pause, part(pause, x, 0.64f, x + 0.13f, 0.71f), 200.f), 0.012f)
                << "a button's caption at " << x;
    }
    {
        SCOPED_TRACE("scope");
        // Black outside a round view: the screen's sides and corners (but for the HUD's words at the top left),
        // while the view inside shows the range.
        EXPECT_GT(sdltest::shareNear(scope, part(scope, 0.f, 0.f, 0.2f, 1.f), glm::vec3(0.f), 8.f), 0.95f);
        // For a circle as tall as a 640 by 360 picture the radius is 180. The patch's nearest
        // corner, about (192, 28), lies 128 across and 152 up from the centre, some 199 away, so
        // the patch is wholly outside.
        EXPECT_GT(sdltest::shareNear(scope, part(scope, 0.25f, 0.f, 0.3f, 0.08f), glm::vec3(0.f), 8.f), 0.9f)
            << "a top corner of the circle's square";
        // Off both centre lines, so the crosshair does not darken the mean.
        const glm::vec3 inside = sdltest::meanColour(scope, part(scope, 0.35f, 0.6f, 0.45f, 0.8f));
        EXPECT_GT(luminance(inside), 120.f);
        // The crosshair's thick posts reach in from the circle's edge at mid-height.
        const Region post = part(scope, 0.26f, 0.49f, 0.31f, 0.51f);
        EXPECT_GT(sdltest::shareNear(scope, post, glm::vec3(0.f), 40.f), 0.3f);
    }
    {
        SCOPED_TRACE("bullet camera");
        // A match on the exact text, without spaces, so a change in how probes are printed breaks
        // it.
        EXPECT_NE(run.out.find("\"field:ActionCamera.actionRunning\":true"), std::string::npos) << run.out;
        rangeShows(bullet);
        // Seen from the action camera the rifle is out of the picture: sand where it was.
        const glm::vec3 lowRight = sdltest::meanColour(bullet, part(bullet, 0.6f, 0.9f, 0.66f, 0.98f));
        EXPECT_GT(luminance(lowRight), 150.f);
        // A picture of one flat colour has no spread, so this asks for a scene with some contrast.
        EXPECT_GT(sdltest::luminanceSpread(bullet, sdltest::whole(bullet)), 15.f);
    }
    {
        SCOPED_TRACE("success dialog");
        // The same patch as in the pause dialog, which must be dark there and green here, so one
        // dialog cannot pass for the other.
        const glm::vec3 panel = sdltest::meanColour(success, part(success, 0.27f, 0.35f, 0.33f, 0.45f));
        EXPECT_GT(panel.y, panel.x + 25.f) << "the green success panel";
        EXPECT_GT(panel.y, panel.z + 25.f);
        EXPECT_GT(sdltest::shareBrighterThan(success, part(success, 0.38f, 0.26f, 0.62f, 0.35f), 200.f), 0.012f)
            << "the title";
        EXPECT_GT(sdltest::shareBrighterThan(success, part(success, 0.59f, 0.64f, 0.72f, 0.71f), 200.f), 0.012f)
            << "the next button's caption";
    }
}

} // namespace
