// Plays level 1 of the sniper range in the built game, once with the mouse alone and once with fingers alone,
// through the controls the scene fragment beside this file adds.

#include "frontend/GameProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

Json readJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// The sniper range scene as the game ships it, controls included.
Json sceneWithControls() { return readJson(fs::path(SR_DATA_DIR) / "GamePlay_KT7.json"); }

enum class Path { Mouse, Touch };

// The pixel motion of the look area per unit of look input.
constexpr float kLookPixelsPerUnit = 10.f;  // its sensitivity is 0.1
// Middle of the look area and of the fire button, in touch space on 1280 x 720.
const Json kLookAt = {{"x", 950}, {"y", 490}};
const Json kFireAt = {{"x", 1170}, {"y", 140}};

Json touch(const std::string& phase, float x, float y) {
    return Json{{"touches", Json::array({{{"id", 1}, {"phase", phase}, {"x", x}, {"y", y}}})}};
}

// One shot at the next bottle: aim (by the aim verb in the rehearsal, by the path's own steps when `turn` holds
// the look input), then fire the way the path fires, then wait for the bottle and for normal time.
void addShot(Json& steps, Path path, int bottlesLeft, const Json* turn) {
    steps.push_back({{"probe", {"field:FirstPersonController.yaw", "field:FirstPersonController.pitch"}}});
    if (!turn) steps.push_back({{"aim", "Bottle"}});
    const float dx = turn ? (*turn)[0].get<float>() : 0.f, dy = turn ? (*turn)[1].get<float>() : 0.f;
    if (path == Path::Mouse) {
        // The look input reaches the controller one frame after the bridge passes it on.
        if (turn) steps.push_back({{"axis", "Mouse X"}, {"value", dx}}), steps.push_back({{"axis", "Mouse Y"}, {"value", dy}});
        steps.push_back({{"frames", 1}});
        if (turn) steps.push_back({{"axis", "Mouse X"}, {"value", 0}}), steps.push_back({{"axis", "Mouse Y"}, {"value", 0}});
        steps.push_back({{"frames", 1}});
    } else {
        const float x = kLookAt["x"], y = kLookAt["y"];
        const std::vector<Json> drag = {touch("began", x, y), touch("moved", x + dx * kLookPixelsPerUnit, y + dy * kLookPixelsPerUnit),
                                        touch("stationary", x + dx * kLookPixelsPerUnit, y + dy * kLookPixelsPerUnit),
                                        touch("ended", x + dx * kLookPixelsPerUnit, y + dy * kLookPixelsPerUnit)};
        for (const Json& t : drag) {
            if (turn) steps.push_back(t);
            steps.push_back({{"frames", 1}});
        }
    }
    steps.push_back({{"probe", {"field:FirstPersonController.yaw", "field:FirstPersonController.pitch", "field:FPSInputControllerMobile.bulletCount"}}});
    if (path == Path::Mouse) {
        steps.push_back({{"hold", "Fire1"}, {"frames", 1}});
        steps.push_back({{"frames", 2}});
    } else {
        steps.push_back(touch("began", kFireAt["x"], kFireAt["y"]));
        steps.push_back({{"frames", 1}});
        steps.push_back(touch("ended", kFireAt["x"], kFireAt["y"]));
        steps.push_back({{"frames", 1}});
    }
    steps.push_back({{"until", "count:tag=BreakableGlass"}, {"equals", bottlesLeft}, {"timeout", 15}});
    steps.push_back({{"until", "timeScale"}, {"equals", 1}, {"timeout", 15}});
    steps.push_back({{"seconds", 1.5}});
}

// Level 1 from the play button to the success dialog. Without `turns` the aim verb points the rifle (the
// rehearsal that measures the turns); with them only the path's own input does.
Json levelOneScript(Path path, const std::vector<Json>* turns) {
    Json steps = Json::array();
    steps.push_back({{"until", "active:playButton"}, {"equals", true}, {"timeout", 5}});
    if (path == Path::Touch) {
        // A touch player's first tap (here on the ready panel, which takes it) brings up the touch controls.
        steps.push_back(touch("began", 640, 360));
        steps.push_back({{"frames", 1}});
        steps.push_back(touch("ended", 640, 360));
        steps.push_back({{"frames", 1}});
    }
    steps.push_back({{"click", "playButton"}});
    steps.push_back({{"seconds", 2}});
    for (int k = 0; k < 3; ++k) addShot(steps, path, 2 - k, turns ? &(*turns)[static_cast<size_t>(k)] : nullptr);
    steps.push_back({{"until", "active:SuccessPanel"}, {"equals", true}, {"timeout", 20}});
    steps.push_back({{"probe", {"active:SuccessPanel", "active:FailedPanel", "field:FPSInputControllerMobile.bulletCount"}}});
    return {{"seed", 7}, {"scene", "GamePlay_KT7"}, {"prefs", {{"CurrentLevel", 1}}}, {"steps", steps}};
}

class PlayThrough : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        if (!GameProcess::available()) GTEST_SKIP() << "the game binary is not built";
        work = fs::temp_directory_path() / ("controls-play-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(static_cast<int>(GetParam())));
        fs::remove_all(work);
        fs::create_directories(work / "scenes");
        fs::create_directories(work / "data");
        for (auto& entry : fs::directory_iterator(SR_DATA_DIR))
            if (entry.path().extension() == ".json" && entry.path().filename() != "GamePlay_KT7.json")
                fs::create_symlink(entry.path(), work / "scenes" / entry.path().filename());
        std::ofstream(work / "scenes" / "GamePlay_KT7.json") << sceneWithControls().dump(1);
        ::setenv("SNIPER_RANGE_SCENES", (work / "scenes").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("SNIPER_RANGE_SCENES");
        if (!HasFailure()) fs::remove_all(work);
    }

    // Runs the script to its end; fails the test with the game's complaints when it does not run through.
    std::vector<Json> run(const Json& script, const std::string& label) {
        fs::remove_all(work / "data");
        fs::create_directories(work / "data");
        GameProcess game(work, work / "data", script, label);
        EXPECT_TRUE(game.started());
        EXPECT_EQ(game.wait(), 0) << game.errors();
        std::vector<Json> lines = game.lines();
        for (const Json& l : lines) EXPECT_FALSE(l.contains("error")) << label << ": " << l.dump() << "\n" << game.errors();
        return lines;
    }

    fs::path work;
};

// The probe lines that carry the controller's yaw, in order: before and after each aim.
std::vector<Json> viewProbes(const std::vector<Json>& lines) {
    std::vector<Json> out;
    for (const Json& l : lines)
        if (l.contains("field:FirstPersonController.yaw")) out.push_back(l);
    return out;
}

} // namespace

TEST_P(PlayThrough, LevelOneIsWonWithThisPathAlone) {
    const Path path = GetParam();
    // The rehearsal aims with the aim verb and fires with the path's own control; it tells how far to turn.
    const std::vector<Json> rehearsal = viewProbes(run(levelOneScript(path, nullptr), "rehearsal"));
    ASSERT_EQ(rehearsal.size(), 6u);
    const float lookSpeed = 2.f;  // the controller's default degrees per unit of look input
    std::vector<Json> turns;
    for (size_t k = 0; k < 3; ++k) {
        const float yaw0 = rehearsal[2 * k]["field:FirstPersonController.yaw"], yaw1 = rehearsal[2 * k + 1]["field:FirstPersonController.yaw"];
        const float pitch0 = rehearsal[2 * k]["field:FirstPersonController.pitch"],
                    pitch1 = rehearsal[2 * k + 1]["field:FirstPersonController.pitch"];
        float dyaw = std::remainder(yaw1 - yaw0, 360.f);
        turns.push_back(Json::array({dyaw / lookSpeed, (pitch0 - pitch1) / lookSpeed}));
    }

    const std::vector<Json> lines = run(levelOneScript(path, &turns), path == Path::Mouse ? "mouse" : "touch");
    ASSERT_FALSE(lines.empty());
    const Json* last = nullptr;
    for (const Json& l : lines)
        if (l.contains("active:SuccessPanel")) last = &l;
    ASSERT_TRUE(last) << "the run never reached the success dialog";
    EXPECT_EQ((*last)["active:SuccessPanel"], true);
    EXPECT_EQ((*last)["active:FailedPanel"], false);
    // Three shots from the level's magazine of six.
    EXPECT_EQ((*last)["field:FPSInputControllerMobile.bulletCount"], 3);

    // The real run's view matched the rehearsal's after every turn.
    const std::vector<Json> played = viewProbes(lines);
    ASSERT_EQ(played.size(), 6u);
    for (size_t k = 1; k < 6; k += 2) {
        EXPECT_NEAR(played[k]["field:FirstPersonController.yaw"].get<float>(), rehearsal[k]["field:FirstPersonController.yaw"].get<float>(), 1e-3f);
        EXPECT_NEAR(played[k]["field:FirstPersonController.pitch"].get<float>(), rehearsal[k]["field:FirstPersonController.pitch"].get<float>(), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, PlayThrough, ::testing::Values(Path::Mouse, Path::Touch),
                         [](const ::testing::TestParamInfo<Path>& p) { return p.param == Path::Mouse ? "Mouse" : "Touch"; });
