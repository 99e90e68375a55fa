#include "app/GameTypes.h"

#include "aircraft/PlaneHangar.h"
#include "backend/headless/ScriptRunner.h"
#include "enemies/ArenaRound.h"
#include "enemies/CombatFeedback.h"
#include "enemies/EnemySpawner1.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/interface/Gui.h"
#include "engine/media/Camera.h"
#include "kits/aircombat/DamageReceiver.h"
#include "kits/rifle/Rifle.h"
#include "levelplay/GameManager_KT7.h"
#include "levelplay/GameUI.h"
#include "levelplay/GlobalScripts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Json;

// The arena scene of data/, in an engine with every game type, on a memory store.
class ArenaTest : public ::testing::Test {
protected:
    ArenaTest() {
        levelplay::GlobalScripts::reset();
        rifle::Rifle::showOverlay = true;
        engine::registerEngineTypes(reg);
        registerGameTypes(reg);
        log.echoToStderr = false;
        e = std::make_unique<engine::Engine>(engine::registerEngineTypes(reg), log);
        prepareGameEngine(*e);
        e->setBuildList({"MissionSelection", "MissionOneSelection", "MissionTwoSelection", "MissionThreeSelection",
                         "MissionFourSelection", "GamePlay"},
                        SR_DATA_DIR);
    }
    ~ArenaTest() override {
        e.reset();
        levelplay::GlobalScripts::reset();
    }

    void enterArena(int levelIndex, int mode, int environment) {
        levelplay::GlobalScripts::CurrLevelIndex = levelIndex;
        e->store().setInt("Mode", mode);
        e->store().setInt("Enviroment", environment);
        ASSERT_TRUE(e->enterSceneNow("GamePlay")) << log.captured().back();
        e->frame(1.f / 60);
    }
    // The round in play, as after PLAY once the start card is up.
    void playRound() {
        for (int k = 0; k < 600 && !named("StartPanel").activeSelf(); ++k) e->frame(1.f / 60);
        levelplay::GameManager_KT7::instance->StartTheGamePlay();
        levelplay::GameManager_KT7::instance->HideAttempts();
        for (int k = 0; k < 3; ++k) e->frame(1.f / 60);
    }
    enemies::ArenaRound& round() { return *e->findObjectOfType<enemies::ArenaRound>(); }
    // Active objects named the prefix and a number, or the prefix alone.
    int activeNamed(const std::string& prefix) {
        int n = 0;
        for (auto& go : e->activeScene()->objects()) {
            const std::string& name = go->name;
            if (name.rfind(prefix, 0) != 0 || !go->activeInHierarchy()) continue;
            n += name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
        }
        return n;
    }
    engine::GameObject& named(const std::string& name) {
        for (auto& go : e->activeScene()->objects())
            if (go->name == name) return *go;
        throw std::runtime_error("no " + name);
    }
    std::string textOf(const std::string& name) {
        for (auto& go : e->activeScene()->objects())
            if (go->name == name) return go->getComponent<engine::UiText>()->text;
        return "no " + name;
    }

    engine::TypeRegistry reg;
    engine::Log log;
    std::unique_ptr<engine::Engine> e;
};

TEST_F(ArenaTest, TheLevelIndexSetsTheRoundAndTheEnvironmentItsSkyAndLeavingReturnsToTheOpener) {
    struct Case {
        int index, mode, environment;
        const char* sky;
        int kills, maxEnemies, sentries;
        bool plane;
        const char* title;
        const char* opener;
    };
    // The index holds group and level in tens: 13 is group 1, level 3, shown from one as Mission
    // 2-4, and its group picks the screen to return to. Mode 2 overrides both: index 10 is then
    // titled Free battle and goes back to the mode screen. Environment 9 gives the same sky as 3.
    const Case cases[] = {
        {10, 2, 3, "SkyNight", 7, 4, 1, true, "Free battle", "MissionSelection"},
        {0, 0, 0, "SkyForest", 5, 4, 0, false, "Mission 1-1", "MissionOneSelection"},
        {13, 0, 1, "SkyDusk", 10, 5, 2, true, "Mission 2-4", "MissionTwoSelection"},
        {29, 0, 2, "SkySnow", 18, 7, 6, true, "Mission 3-10", "MissionThreeSelection"},
        {39, 0, 9, "SkyNight", 20, 8, 6, true, "Mission 4-10", "MissionFourSelection"},
    };
    for (const Case& c : cases) {
        enterArena(c.index, c.mode, c.environment);
        SCOPED_TRACE(c.index);
        EXPECT_EQ(e->activeScene()->sky->name, c.sky);
        EXPECT_EQ(round().killTarget, c.kills);
        EXPECT_EQ(e->findObjectOfType<levelplay::GameUI>()->totalenemies, c.kills);
        EXPECT_EQ(e->findObjectOfType<enemies::EnemySpawner1>()->MaxObject, c.maxEnemies);
        EXPECT_EQ(activeNamed("Sentry"), c.sentries);
        EXPECT_EQ(activeNamed("EnemyPlane"), c.plane ? 1 : 0);
        EXPECT_EQ(textOf("StartTitle"), c.title);
        EXPECT_EQ(textOf("StartGoal"), "Kill " + std::to_string(c.kills) + " enemies");
        // Time is stopped as on a paused screen, so the check after leaving proves that Leave
        // starts it again.
        e->time().timeScale = 0.f;
        round().Leave();
        EXPECT_EQ(e->time().timeScale, 1.f) << "the screens' own waits need time to run";
        // The scene change takes effect in the next frame, so the name is read after it.
        e->frame(1.f / 60);
        EXPECT_EQ(e->activeSceneName(), c.opener);
    }
}

// Damage taken shows the band at the edge it came from, in the player's own turn, for a while.
TEST_F(ArenaTest, DamageShowsTheEdgeItCameFrom) {
    enterArena(0, 0, 0);
    playRound();
    ASSERT_EQ(e->time().timeScale, 1.f);
    engine::GameObject* player = e->find("Player");
    engine::GameObject* attacker = e->find("Scout0");
    ASSERT_TRUE(player && attacker);
    auto* health = player->getComponent<aircombat::DamageReceiver>();
    const glm::vec3 at = player->transform().position();
    const glm::vec3 right = player->transform().rotation() * glm::vec3(1, 0, 0);
    const glm::vec3 ahead = player->transform().rotation() * glm::vec3(0, 0, 1);
    const struct {
        glm::vec3 from;
        const char* shown;
    } cases[] = {{right * 5.f, "HurtRight"}, {-ahead * 5.f, "HurtBehind"}, {-right * 5.f + ahead, "HurtLeft"},
                 {ahead * 9.f, "HurtAhead"}};
    for (const auto& c : cases) {
        attacker->transform().setPosition(at + c.from);
        health->applyDamage(1, attacker);
        e->frame(1.f / 60);
        for (const char* edge : {"HurtAhead", "HurtRight", "HurtBehind", "HurtLeft"})
            EXPECT_EQ(named(edge).activeSelf(), std::string(edge) == c.shown) << c.shown << " " << edge;
        for (int k = 0; k < 90; ++k) e->frame(1.f / 60);
        EXPECT_FALSE(named(c.shown).activeSelf()) << "gone after a while";
    }
}

// The arena's crosshair and red dot take the high-contrast look the range's rifle takes: larger, yellow arms on a
// black edge (the red dot stays red); the scope's picture is the range's, which the window marks boldly.
TEST_F(ArenaTest, TheHighContrastReticleMakesTheCrosshairAndTheRedDotBolder) {
    enterArena(0, 0, 0);
    playRound();
    const glm::vec2 centre = glm::vec2(e->input().screenSize()) * 0.5f;
    // The fills drawn around the screen's centre: how far they reach, and the colours of the topmost.
    struct Mark {
        float reach = 0.f;
        std::vector<engine::Color> colors;
        int textures = 0;
    };
    auto mark = [&] {
        Mark m;
        for (const engine::GuiDraw& d : engine::gui(*e).lastPass()) {
            if (d.kind == "texture" && d.text == "ScopeOverlay") ++m.textures;
            if (d.kind != "fill" || std::abs(d.rect.x + d.rect.w * 0.5f - centre.x) > 40.f ||
                std::abs(d.rect.y + d.rect.h * 0.5f - centre.y) > 40.f)
                continue;
            m.reach = std::max({m.reach, centre.x - d.rect.x, d.rect.x + d.rect.w - centre.x});
            m.colors.push_back(d.color);
        }
        return m;
    };
    auto* feedback = e->findObjectOfType<enemies::CombatFeedback>();
    ASSERT_NE(feedback, nullptr);
    const engine::Color yellow{1.f, 0.92f, 0.15f, 1.f};
    Mark seen[2][3];
    for (const bool strong : {false, true}) {
        e->settings().setFlag(engine::setting::HighContrastReticle, strong);
        for (int sight = 0; sight < 3; ++sight) {
            // Aimed through the chosen sight (the iron sight shows the crosshair).
            feedback->SetSight(sight);
            e->input().pressButton("Fire2");
            for (int k = 0; k < 3; ++k) e->frame(1.f / 60);
            seen[strong][sight] = mark();
            e->input().releaseButton("Fire2");
            e->frame(1.f / 60);
        }
    }
    const Mark &cross = seen[0][0], &boldCross = seen[1][0], &dot = seen[0][1], &boldDot = seen[1][1];
    ASSERT_EQ(cross.colors.size(), 10u) << "four arms and a dot, each over its edge";
    EXPECT_EQ(cross.colors[5].r, 1.f);
    EXPECT_EQ(cross.colors[5].b, 1.f) << "white arms";
    EXPECT_GT(cross.colors.back().r, cross.colors.back().g) << "a red centre";
    ASSERT_EQ(boldCross.colors.size(), 10u);
    EXPECT_EQ(boldCross.colors[5], yellow);
    EXPECT_GT(boldCross.colors.back().r, boldCross.colors.back().g) << "the centre stays red";
    EXPECT_GT(boldCross.reach, cross.reach * 1.4f);
    ASSERT_EQ(dot.colors.size(), 2u) << "a dot over its edge, no arms";
    ASSERT_EQ(boldDot.colors.size(), 2u);
    EXPECT_GT(boldDot.colors.back().r, boldDot.colors.back().g) << "a red dot stays red";
    EXPECT_GT(boldDot.reach, dot.reach * 1.4f);
    for (const bool strong : {false, true}) {
        EXPECT_EQ(seen[strong][2].textures, 1) << "the scope's picture";
        EXPECT_TRUE(seen[strong][2].colors.empty()) << "and no second mark over it";
    }
}

// Losing the window's focus pauses the round on foot and in the air, as it pauses the range.
TEST_F(ArenaTest, LosingFocusPausesTheRoundOnFootAndInTheAir) {
    enterArena(10, 2, 3);
    playRound();
    e->focusChanged(false);
    EXPECT_EQ(e->time().timeScale, 0.f);
    EXPECT_TRUE(named("PausedPanel").activeSelf());
    levelplay::GameManager_KT7::instance->OnTapResume();
    e->focusChanged(true);
    named("HangarTrigger").getComponent<aircraft::PlaneHangar>()->Board();
    for (int k = 0; k < 30; ++k) e->frame(1.f / 60);
    ASSERT_EQ(e->time().timeScale, 1.f);
    engine::GameObject* plane = e->find("RERIVE PLANE");
    ASSERT_TRUE(plane);
    e->focusChanged(false);
    EXPECT_EQ(e->time().timeScale, 0.f);
    EXPECT_TRUE(named("PausedPanel").activeSelf());
    const glm::vec3 at = plane->transform().position();
    for (int k = 0; k < 30; ++k) e->frame(1.f / 60);
    EXPECT_EQ(plane->transform().position(), at) << "the plane stands still under the pause";
}

TEST_F(ArenaTest, TheNextRoundUnlocksTheNextLevelOfTheGroupAndStopsAtItsEnd) {
    enterArena(23, 0, 0);
    round().NextRound();
    EXPECT_EQ(levelplay::GlobalScripts::CurrLevelIndex, 24);
    // Index 24 is the fifth level of the third group, so the group's key holds 24 - 20 + 1 = 5.
    EXPECT_EQ(e->store().getInt("Tank3"), 5);
    e->frame(1.f / 60);
    EXPECT_EQ(e->activeSceneName(), "GamePlay");
    EXPECT_EQ(round().levelIndex, 24);
    levelplay::GlobalScripts::CurrLevelIndex = 29;
    enterArena(29, 0, 0);
    round().NextRound();
    EXPECT_EQ(levelplay::GlobalScripts::CurrLevelIndex, 29);
    // 29 is the last level of its group: the index stays, and the key holds 10 rather than moving
    // on to the next group.
    EXPECT_EQ(e->store().getInt("Tank3"), 10);
    // Free battle goes on to harder rounds and unlocks nothing.
    enterArena(10, 2, 3);
    round().NextRound();
    EXPECT_EQ(levelplay::GlobalScripts::CurrLevelIndex, 11);
    // Index 11 would belong to the second group, so this is the key that a mission round would
    // have written.
    EXPECT_FALSE(e->store().hasKey("Tank2"));
}

// A script played headless (screenshots skipped): its probe lines by step number. A file name is one of
// data/scripts/; a script object is written to a file first.
std::map<int, Json> playScript(const Json& script, std::function<void(engine::Engine&)> prepare = {},
                               std::function<void(engine::Engine&)> beforeFrame = {}) {
    levelplay::GlobalScripts::reset();
    fs::path dir = fs::temp_directory_path() / ("arena-script-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path file = fs::path(SR_DATA_DIR) / "scripts" / (script.is_string() ? script.get<std::string>() : "");
    if (!script.is_string()) {
        file = dir / "script.json";
        std::ofstream(file) << script.dump();
    }
    headless::ScriptOptions options;
    options.scenesDir = SR_DATA_DIR;
    options.dataDir = dir;
    options.registerTypes = registerGameTypes;
    options.prepareEngine = [prepare](engine::Engine& e) {
        prepareGameEngine(e);
        if (prepare) prepare(e);
    };
    options.beforeFrame = beforeFrame;
    options.verbs["screenshot"] = {[](const Json&) { return std::string(); },
                                   [](const Json&, engine::Engine&) { return Json(); }};
    levelplay::registerGlobals(options.globals);
    std::ostringstream out, err;
    const int code = headless::runScript(file, options, out, err);
    fs::remove_all(dir);
    levelplay::GlobalScripts::reset();
    std::map<int, Json> steps;
    EXPECT_EQ(code, headless::RanToEnd) << err.str() << out.str();
    if (code != headless::RanToEnd) return steps;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        EXPECT_FALSE(j.contains("error")) << line;
        if (j.contains("step")) steps[j["step"].get<int>()] = j;
    }
    return steps;
}

// The scripted run of data/scripts/: free battle on the mode screen, the arena, a kill, leaving again.
TEST(ArenaScript, FreeBattleLeadsIntoTheArenaWhereAShotThroughTheFireButtonKillsAndLeavingGoesBack) {
    // The indices below are the step numbers of the script, so inserting a step there means
    // renumbering here. Indexing the map with a number that printed nothing creates an empty entry
    // rather than failing.
    std::map<int, Json> steps = playScript("arena.json");
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[4]["text:StartTitle"], "Free battle");
    EXPECT_EQ(steps[4]["global:CurrLevelIndex"], 10);
    EXPECT_EQ(steps[4]["active:menuButton"], false) << "no menu behind the start card";
    EXPECT_EQ(steps[7]["timeScale"], 1.0) << "the click on PLAY started the round";
    EXPECT_EQ(steps[7]["active:menuButton"], true);
    EXPECT_GE(steps[10]["field:GameManager.Killed"].get<int>(), 1);
    // The 7 is the kill target of free battle at level index 10, the same as in the fixture's
    // table.
    EXPECT_EQ(steps[10]["text:KilledText"], "1/7");
    // The click on the carousel's arrow stepped the gun and fired nothing.
    EXPECT_EQ(steps[13]["field:WeaponController.currentWeapon"], 1);
    EXPECT_EQ(steps[13]["field:FpsWeapon@Carbine.shotsFired"], 0);
    // Compared with step 10 instead of zero, because the rifle has already fired for the kill.
    EXPECT_EQ(steps[13]["field:FpsWeapon@Rifle.shotsFired"], steps[10]["field:FpsWeapon@Rifle.shotsFired"]);
    EXPECT_EQ(steps[16]["field:WeaponController.currentWeapon"], 2) << "Q stepped it again";
    EXPECT_EQ(steps[19]["active:PausedPanel"], true);
    EXPECT_EQ(steps[22]["scene"], "MissionSelection") << "HOME went back to the mode screen";
}

// The flying tour: free battle to a kill, then a walk into the hangar (the stick only), where the plane takes
// over and flies ten seconds on the throttle button.
TEST(ArenaScript, TheTourKillsThenWalksIntoTheHangarAndFliesThePlane) {
    std::map<int, Json> steps = playScript("arena-flight.json");
    ASSERT_FALSE(steps.empty());
    std::vector<Json> flight;
    bool killed = false;
    // Finds the probes by their keys instead of by number, so steps can be added to this script
    // freely. The map is ordered by step, which puts the boarding probe before the one after the
    // flight.
    for (auto& [n, j] : steps) {
        if (j.contains("field:GameManager.Killed")) killed = killed || j["field:GameManager.Killed"].get<int>() >= 1;
        if (j.contains("pos:RERIVE PLANE")) flight.push_back(j);
    }
    EXPECT_TRUE(killed);
    // Exactly two position probes are expected, and the test must stop otherwise, as both are
    // indexed next.
    ASSERT_EQ(flight.size(), 2u);
    const Json& boarded = flight[0];
    const Json& after = flight[1];
    EXPECT_EQ(boarded["active:Player"], false) << "the on-foot player is off";
    EXPECT_EQ(boarded["active:PlayHud"], false);
    EXPECT_EQ(boarded["count:name=RERIVE PLANE"], 1);
    EXPECT_EQ(boarded["count:name=Plane Camera"], 1);
    EXPECT_EQ(after["active:Player"], false);
    EXPECT_EQ(after["field:RERIVE_PLANE_SCRIPT.is_flying"], true);
    // Flying west, level, from its start: far from it, and never put back there by a crash on the way.
    const Json& from = boarded["pos:RERIVE PLANE"];
    const Json& to = after["pos:RERIVE PLANE"];
    EXPECT_NEAR(from[0].get<double>(), 203, 1);
    EXPECT_NEAR(from[1].get<double>(), 55, 1);
    // West is falling x. From about 203 the plane must get below roughly 153; a crash that put it
    // back at its start would leave x near 203 and fail here.
    EXPECT_LT(to[0].get<double>(), from[0].get<double>() - 50) << to.dump();
    EXPECT_GT(to[1].get<double>(), 20) << "still in the air";
}

// Free battle, then PLAY, by mouse clicks: the steps of a round in play, followed by `then`.
Json inRound(std::vector<Json> then) {
    Json steps = Json::array({Json{{"frames", 1}}, Json{{"mouse", "click"}, {"x", 640}, {"y", 340}},
                              Json{{"until", "scene"}, {"equals", "GamePlay"}, {"timeout", 15}}, Json{{"frames", 3}},
                              Json{{"mouse", "click"}, {"x", 640}, {"y", 231}}, Json{{"frames", 10}}});
    for (Json& step : then) steps.push_back(std::move(step));
    return Json{{"seed", 3}, {"scene", "MissionSelection"}, {"steps", steps}};
}

Json probe(std::vector<std::string> keys) { return Json{{"probe", keys}}; }
Json frames(int n) { return Json{{"frames", n}}; }
Json click(int x, int y) { return Json{{"mouse", "click"}, {"x", x}, {"y", y}}; }
Json key(const std::string& k) { return Json{{"key", k}}; }

// Where the player clicks at 1280 x 720 (origin bottom-left): the MENU and pause buttons, the menu's Resume and
// the pause dialog's RESUME.
constexpr int kMenuX = 84, kMenuY = 595, kPauseX = 1215, kPauseY = 590, kMenuResumeX = 640, kMenuResumeY = 290;
constexpr int kDialogResumeX = 840, kDialogResumeY = 235;

// Nothing moves while a dialog that stops time is up, whichever way the player stacks the menu and the pause.
TEST(ArenaScript, TimeStandsUnderEveryDialogHoweverTheMenuAndThePauseAreStacked) {
    const std::vector<std::string> keys{"timeScale", "field:GameUI.Mode", "active:PausedPanel", "pos:Scout0",
                                        "active:Crosshair"};
    // The menu, then the pause button (hidden under the menu: the click reaches nothing), then Resume.
    std::map<int, Json> a = playScript(inRound({click(kMenuX, kMenuY), frames(2), probe(keys), click(kPauseX, kPauseY),
                                                frames(30), probe(keys), click(kMenuResumeX, kMenuResumeY), frames(3),
                                                probe(keys)}));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a[8]["field:GameUI.Mode"], 2);
    EXPECT_EQ(a[8]["active:Crosshair"], false) << "no crosshair over the menu";
    EXPECT_EQ(a[11]["active:PausedPanel"], false);
    EXPECT_EQ(a[11]["pos:Scout0"], a[8]["pos:Scout0"]);
    EXPECT_EQ(a[14]["timeScale"], 1.0);
    EXPECT_EQ(a[14]["active:PausedPanel"], false);
    EXPECT_EQ(a[14]["active:Crosshair"], true);

    // The pause dialog, then Escape: it closes the dialog, as P does, and opens no menu; RESUME runs on too.
    std::map<int, Json> b = playScript(inRound({key("P"), frames(2), probe(keys), key("Escape"), frames(30),
                                                probe(keys), key("P"), frames(2), probe(keys),
                                                click(kDialogResumeX, kDialogResumeY), frames(2), probe(keys),
                                                key("P"), frames(2), key("P"), frames(2), probe(keys)}));
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b[8]["active:PausedPanel"], true);
    EXPECT_EQ(b[8]["active:Crosshair"], false) << "no crosshair over the pause dialog";
    EXPECT_EQ(b[11]["active:PausedPanel"], false);
    EXPECT_EQ(b[11]["field:GameUI.Mode"], 0) << "the Escape that closed the dialog opened the menu";
    EXPECT_EQ(b[11]["timeScale"], 1.0);
    EXPECT_NE(b[11]["pos:Scout0"], b[8]["pos:Scout0"]);
    EXPECT_EQ(b[14]["active:PausedPanel"], true);
    EXPECT_EQ(b[14]["timeScale"], 0.0);
    EXPECT_EQ(b[17]["timeScale"], 1.0);
    EXPECT_EQ(b[17]["active:PausedPanel"], false);
    for (const char* k : {"active:PausedPanel", "timeScale", "field:GameUI.Mode"}) EXPECT_EQ(b[22][k], b[17][k]) << k;

    // Escape opens the menu and a second Escape closes it.
    std::map<int, Json> c = playScript(inRound({key("Escape"), frames(2), probe(keys), key("Escape"), frames(2),
                                                probe(keys)}));
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c[8]["field:GameUI.Mode"], 2);
    EXPECT_EQ(c[8]["timeScale"], 0.0);
    EXPECT_EQ(c[11]["field:GameUI.Mode"], 0);
    EXPECT_EQ(c[11]["timeScale"], 1.0);
}

// In the plane the throttle, the weapon bay and the yaw keys and buttons fly it and step no hidden carousel.
TEST(ArenaScript, FlyingLeavesTheGunAndSightCarouselsAlone) {
    const std::vector<std::string> keys{"field:weapontoggler1.i", "field:weapontoggler.i",
                                        "field:WeaponController.currentWeapon", "field:RERIVE_PLANE_SCRIPT.xbutton_current"};
    std::map<int, Json> steps = playScript(inRound(
        {Json{{"call", "PlaneHangar.Board"}}, frames(3), key("Left Shift"), key("B"), key("Q"), key("E"),
         Json{{"hold", "xbox y button"}, {"frames", 5}}, Json{{"hold", "xbox x button"}, {"frames", 5}}, frames(2),
         probe(keys)}));
    ASSERT_FALSE(steps.empty());
    const Json& j = steps[15];
    EXPECT_EQ(j["field:weapontoggler1.i"], 0) << j.dump();
    EXPECT_EQ(j["field:weapontoggler.i"], 0);
    EXPECT_EQ(j["field:WeaponController.currentWeapon"], 0);
    EXPECT_NE(j["field:RERIVE_PLANE_SCRIPT.xbutton_current"], nullptr) << "the plane heard them";
}

// The arena answers a shot: the flash and the streak, the kick, the hit marker and its sound, then the body's
// fall; aiming shows the chosen sight.
TEST(ArenaScript, AShotFlashesKicksAndMarksItsHitAndTheBodyFalls) {
    const std::vector<std::string> shot{"count:name=MuzzleFlash", "count:name=TracerStreak", "active:HitMarker",
                                        "field:CombatFeedback.kick", "audio"};
    const std::vector<std::string> sight{"active:RedDot", "active:ScopePicture", "active:CrosshairLines",
                                         "field:CombatFeedback.aimBlend"};
    auto aim = [](const char* upDown) { return Json{{"mouse", upDown}, {"x", 640}, {"y", 360}, {"button", "right"}}; };
    std::map<int, Json> steps = playScript(inRound(
        {frames(20), Json{{"hold", "Fire1"}, {"frames", 1}}, frames(1), probe(shot), frames(40),
         probe({"count:name=DeadSoldier", "euler:DeadSoldier", "active:HitMarker", "field:CombatFeedback.kick"}),
         key("E"), aim("down"), frames(20), probe(sight), aim("up"), key("E"), aim("down"), frames(20), probe(sight),
         aim("up"), frames(20), probe(sight)}));
    ASSERT_FALSE(steps.empty());
    const Json& fired = steps[9];
    EXPECT_EQ(fired["count:name=MuzzleFlash"], 1) << fired.dump();
    EXPECT_EQ(fired["count:name=TracerStreak"], 1);
    EXPECT_EQ(fired["active:HitMarker"], true);
    EXPECT_GT(fired["field:CombatFeedback.kick"].get<double>(), 0.5);
    EXPECT_NE(fired["audio"].dump().find("HitTick"), std::string::npos);
    const Json& after = steps[11];
    EXPECT_EQ(after["count:name=DeadSoldier"], 1);
    EXPECT_NEAR(after["euler:DeadSoldier"][0].get<double>(), 276, 1) << "lying on its back";
    EXPECT_EQ(after["active:HitMarker"], false);
    EXPECT_EQ(after["field:CombatFeedback.kick"], 0.0);
    EXPECT_EQ(steps[15]["active:RedDot"], true);
    EXPECT_EQ(steps[15]["active:CrosshairLines"], false);
    EXPECT_EQ(steps[15]["field:CombatFeedback.aimBlend"], 1.0);
    EXPECT_EQ(steps[20]["active:ScopePicture"], true);
    EXPECT_EQ(steps[20]["active:RedDot"], false);
    EXPECT_EQ(steps[23]["active:ScopePicture"], false);
    EXPECT_EQ(steps[23]["active:CrosshairLines"], true);
}

// In the air: the flight display reads the plane, the cannons fire with the bay open, and H lands the player by
// the hangar, on foot again and not boarding at once.
TEST(ArenaScript, ThePlaneShowsItsFlightFiresItsCannonsAndLandsBackOnFoot) {
    const std::vector<std::string> air{"active:FlightHud", "text:FlightSpeed", "text:FlightThrust", "text:FlightEnemy",
                                       "field:FlightHud.speedKmh", "text:FlightAmmo"};
    std::map<int, Json> steps = playScript(inRound(
        {Json{{"call", "PlaneHangar.Board"}}, frames(3), probe(air), Json{{"hold", "xbox y button"}, {"frames", 240}},
         frames(240), probe(air), key("B"), Json{{"hold", "Fire1"}, {"frames", 30}}, frames(30),
         probe({"field:Launcher@PlaneCannons.shotsFired", "text:FlightAmmo"}), key("H"), frames(30),
         probe({"active:Player", "active:FlightHud", "active:PlayHud", "count:name=RERIVE PLANE", "pos:Player",
                "field:PlaneHangar.boarded"})}));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[8]["active:FlightHud"], true);
    EXPECT_EQ(steps[8]["text:FlightSpeed"], "SPEED 0 km/h");
    EXPECT_GT(steps[11]["field:FlightHud.speedKmh"].get<double>(), 50);
    EXPECT_EQ(steps[11]["text:FlightThrust"], "THRUST 100%");
    EXPECT_EQ(steps[11]["text:FlightAmmo"], "CANNONS STOWED");
    EXPECT_EQ(steps[11]["text:FlightEnemy"].get<std::string>().rfind("ENEMY ", 0), 0u) << steps[11].dump();
    EXPECT_GE(steps[15]["field:Launcher@PlaneCannons.shotsFired"].get<int>(), 4);
    EXPECT_EQ(steps[15]["text:FlightAmmo"].get<std::string>().rfind("CANNONS 1", 0), 0u) << steps[15].dump();
    const Json& landed = steps[18];
    EXPECT_EQ(landed["active:Player"], true);
    EXPECT_EQ(landed["active:PlayHud"], true);
    EXPECT_EQ(landed["active:FlightHud"], false);
    EXPECT_EQ(landed["count:name=RERIVE PLANE"], 0);
    EXPECT_EQ(landed["field:PlaneHangar.boarded"], false) << "outside the hangar: no boarding at once";
    EXPECT_NEAR(landed["pos:Player"][0].get<double>(), -33, 1);
}

// Aimed down any sight, one mouse count or one frame of the right stick moves the picture by as many pixels as
// unaimed, as through the range's scope (a world point at the screen's centre is followed from one frame to the
// next); with the fit off, the look slows by the fixed half instead.
TEST(ArenaScript, AimingDownASightFitsTheLookToTheZoom) {
    for (const auto& [fitted, pad] : {std::pair{true, false}, {false, false}, {true, true}}) {
        SCOPED_TRACE(std::string(fitted ? "fitted" : "fixed") + (pad ? ", stick" : ", mouse"));
        struct Move {
            float pixels;
            float fov;
        };
        std::vector<Move> moves;
        std::optional<glm::vec3> lastCentre;
        auto follow = [&](engine::Engine& e) {
            engine::Camera* cam = engine::mainCamera(e);
            if (!cam || e.activeScene()->name != "GamePlay") return;
            const glm::vec2 centre = glm::vec2(e.input().screenSize()) * 0.5f;
            if (lastCentre) {
                const float moved = glm::length(glm::vec2(cam->worldToScreenPoint(*lastCentre)) - centre);
                if (moved > 0.01f) moves.push_back({moved, cam->fieldOfView});
            }
            const engine::Ray ray = cam->screenPointToRay(centre);
            lastCentre = ray.origin + ray.direction * 100.f;
        };
        // The first move brings the pointer from the corner (a long motion); each later one is one count. The
        // right button is pressed and let go where the pointer is.
        int x = 640;
        auto move = [&x] { return Json{{"mouse", "move"}, {"x", x++}, {"y", 360}}; };
        auto aim = [&x](const char* upDown) { return Json{{"mouse", upDown}, {"x", x - 1}, {"y", 360}, {"button", "right"}}; };
        std::vector<Json> steps{move(), frames(5)};
        auto nudge = [&] {
            if (!pad) return steps.push_back(move());
            for (Json step : {Json{{"pad", "rightx"}, {"value", 0.5}}, frames(1), Json{{"pad", "rightx"}, {"value", 0}}})
                steps.push_back(step);
        };
        nudge();
        steps.push_back(frames(5));
        for (int sight = 0; sight < 3; ++sight) {
            if (sight > 0) steps.push_back(key("E"));
            steps.push_back(aim("down"));
            steps.push_back(frames(60));
            nudge();
            for (Json step : {frames(5), aim("up"), frames(30)}) steps.push_back(step);
        }
        playScript(inRound(steps), [fitted](engine::Engine& e) { e.settings().setFlag(engine::setting::ZoomFittedAim, fitted); },
                   follow);

        auto longMove = std::find_if(moves.begin(), moves.end(), [](const Move& m) { return m.pixels > 100.f; });
        ASSERT_NE(longMove, moves.end());
        moves.erase(moves.begin(), longMove + 1);
        ASSERT_EQ(moves.size(), 4u) << "one nudge unaimed and one through each sight";
        const float unaimed = moves[0].pixels;
        EXPECT_GT(unaimed, 0.5f);
        std::vector<float> views;
        for (size_t i = 1; i < moves.size(); ++i) {
            views.push_back(std::round(moves[i].fov));
            // Fixed, half the turn of a count shows as much larger as the view is narrower.
            const float expected = fitted ? 1.f
                                          : 0.5f * std::tan(glm::radians(moves[0].fov) * 0.5f) /
                                                std::tan(glm::radians(moves[i].fov) * 0.5f);
            EXPECT_NEAR(moves[i].pixels / unaimed / expected, 1.f, 0.05f) << "at a view of " << moves[i].fov << " degrees";
        }
        EXPECT_EQ(views, (std::vector<float>{45.f, 32.f, 16.f}));
    }
}

// A soldier running at the player stops at arm's length, and the player cannot walk through him.
TEST(ArenaScript, SoldiersAndThePlayerCollide) {
    const std::vector<std::string> where{"pos:Scout0", "pos:Player"};
    std::map<int, Json> steps = playScript(inRound(
        {frames(600), probe(where), Json{{"axis", "Vertical"}, {"value", 1}}, frames(120),
         Json{{"axis", "Vertical"}, {"value", 0}}, probe(where)}));
    ASSERT_FALSE(steps.empty());
    for (int step : {7, 11}) {
        const Json& j = steps[step];
        const double dx = j["pos:Scout0"][0].get<double>() - j["pos:Player"][0].get<double>();
        const double dz = j["pos:Scout0"][2].get<double>() - j["pos:Player"][2].get<double>();
        EXPECT_GT(std::hypot(dx, dz), 0.7) << j.dump();
        EXPECT_GT(dz, 0.) << "the scout is still in front " << j.dump();
    }
    EXPECT_LT(steps[7]["pos:Scout0"][2].get<double>(), 2.) << "he came all the way";
}

} // namespace
