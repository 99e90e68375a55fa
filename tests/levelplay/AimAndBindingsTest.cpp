#include "LevelplayFixture.h"

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/media/Camera.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace levelplay_test {
namespace {

class AimAndBindingsTest : public LevelplayTest {
protected:
    // The range's level 1 at 60 frames a second, after a set-up click on PLAY, then these steps.
    void play(const std::string& steps, double dt = 1.0 / 60.0) {
        Json all = Json::parse(R"([{"frames": 2}, {"click": "playButton"}, {"frames": 5}])");
        for (auto& s : Json::parse(steps)) all.push_back(s);
        Json script = {{"scene", "GamePlay_KT7"}, {"dt", dt}, {"prefs", {{"CurrentLevel", 1}}}, {"steps", all}};
        ASSERT_EQ(runScript(script), headless::RanToEnd) << errors;
    }
};

// One mouse count moves the picture by the same pixels at every scope step as it does unscoped: a world point
// at the screen's centre is followed from one frame to the next.
TEST_F(AimAndBindingsTest, OneMouseCountMovesThePictureAlikeAtEveryScopeStep) {
    struct Move {
        float pixels;
        float fov;
    };
    std::vector<Move> moves;
    std::optional<glm::vec3> lastCentre;
    beforeFrame = [&](engine::Engine& e) {
        engine::Camera* cam = engine::mainCamera(e);
        if (!cam) return;
        const glm::vec2 centre = glm::vec2(e.input().screenSize()) * 0.5f;
        if (lastCentre) {
            const glm::vec3 at = cam->worldToScreenPoint(*lastCentre);
            const float moved = glm::length(glm::vec2(at) - centre);
            if (moved > 0.01f) moves.push_back({moved, cam->fieldOfView});
        }
        const engine::Ray ray = cam->screenPointToRay(centre);
        lastCentre = ray.origin + ray.direction * 100.f;
    };
    // The first move brings the pointer from the corner (a long motion); each later one is one count to the right.
    std::string steps = R"([{"mouse": "move", "x": 640, "y": 360}, {"frames": 5},
      {"mouse": "move", "x": 641, "y": 360}, {"frames": 5},
      {"mouse": "click", "x": 641, "y": 360, "button": "right"}, {"frames": 90},
      {"probe": ["field:Rifle.zoomIndex"]},
      {"mouse": "move", "x": 642, "y": 360}, {"frames": 5})";
    for (int x = 643; x < 646; ++x)
        steps += R"(, {"wheel": 1}, {"frames": 90}, {"probe": ["field:Rifle.zoomIndex"]}, {"mouse": "move", "x": )" +
                 std::to_string(x) + R"(, "y": 360}, {"frames": 5})";
    play(steps + "]");

    // The view settles into place in the first frames; the counts start after the long move.
    auto longMove = std::find_if(moves.begin(), moves.end(), [](const Move& m) { return m.pixels > 100.f; });
    ASSERT_NE(longMove, moves.end());
    moves.erase(moves.begin(), longMove + 1);
    ASSERT_EQ(moves.size(), 5u) << "one count unscoped and one at each of four steps";
    std::set<int> stepsSeen;
    for (auto& l : lines)
        if (l.contains("field:Rifle.zoomIndex")) stepsSeen.insert(l["field:Rifle.zoomIndex"].get<int>());
    EXPECT_EQ(stepsSeen, (std::set<int>{0, 1, 2, 3}));
    const float unscoped = moves[0].pixels;
    EXPECT_GT(unscoped, 0.1f);
    for (size_t i = 1; i < moves.size(); ++i) {
        EXPECT_LT(moves[i].fov, 31.f);
        EXPECT_NEAR(moves[i].pixels / unscoped, 1.f, 0.05f) << "at a view of " << moves[i].fov << " degrees";
    }
}

TEST_F(AimAndBindingsTest, FireReboundToAnotherKeyFiresWithItAndNoLongerWithTheOldButton) {
    prepareMore = [](engine::Engine& e) {
        engine::ControlSettings c;
        // Space was jump's: jump takes the left button in exchange.
        EXPECT_EQ(engine::rebind(c, "fire", engine::BindingSlot::Key, "Space").swapped, std::vector<std::string>{"jump"});
        e.input().setControls(c);
    };
    play(R"([{"probe": ["field:Rifle.magazineCount"]},
      {"mouse": "click", "x": 640, "y": 360}, {"frames": 90},
      {"probe": ["field:Rifle.magazineCount"]},
      {"key": "Space"}, {"frames": 90},
      {"probe": ["field:Rifle.magazineCount"]}])");
    const int full = step(3)["field:Rifle.magazineCount"].get<int>();
    EXPECT_EQ(step(6)["field:Rifle.magazineCount"], full) << "the left button no longer fires";
    EXPECT_EQ(step(9)["field:Rifle.magazineCount"], full - 1) << "Space fires";
}

// A script's pad steps enter where the controller's events do: the right stick turns the player by the same
// angle a second at 60 and at 120 frames a second, and Start pauses.
TEST_F(AimAndBindingsTest, TheGamepadTurnsPerSecondOfPlayAndStartPauses) {
    std::vector<double> turned;
    for (double hz : {60.0, 120.0}) {
        play(R"([{"probe": ["euler:Player"]}, {"pad": "rightx", "value": 0.5}, {"seconds": 0.5},
          {"pad": "rightx", "value": 0}, {"frames": 2}, {"probe": ["euler:Player"]},
          {"pad": "start", "down": true}, {"frames": 2}, {"pad": "start", "down": false}, {"frames": 2},
          {"probe": ["timeScale"]}])", 1.0 / hz);
        turned.push_back(step(8)["euler:Player"][1].get<double>() - step(3)["euler:Player"][1].get<double>());
        EXPECT_EQ(step(13)["timeScale"], 0) << hz << " Hz";
        fs::remove_all(dir);
        dir.clear();
    }
    // Half-way: 60 degrees a second, for half a second.
    EXPECT_NEAR(turned[0], 30.0, 1.0);
    EXPECT_NEAR(turned[1], turned[0], 0.5);
}

// The start card names the controls of the device the player last touched, as it is bound.
TEST_F(AimAndBindingsTest, TheStartCardNamesTheControlsOfTheDeviceInHand) {
    prepareMore = [](engine::Engine& e) {
        engine::ControlSettings c;
        engine::rebind(c, "pause", engine::BindingSlot::Key, "K");
        e.input().setControls(c);
    };
    Json script = {{"scene", "GamePlay_KT7"}, {"prefs", {{"CurrentLevel", 1}}}, {"steps", Json::parse(R"([
      {"frames": 2}, {"probe": ["text:StartKeys"]},
      {"pad": "north", "down": true}, {"frames": 2}, {"probe": ["text:StartKeys"]},
      {"touches": [{"id": 0, "phase": "began", "x": 100, "y": 100}]}, {"frames": 2}, {"probe": ["text:StartKeys"]}])")}};
    ASSERT_EQ(runScript(script), headless::RanToEnd) << errors;
    EXPECT_EQ(step(1)["text:StartKeys"], "Right button\nMouse wheel\nLeft button\nK");
    EXPECT_EQ(step(4)["text:StartKeys"], "LT\nRB/LB\nRT\nStart");
    EXPECT_EQ(step(7)["text:StartKeys"], "Scope button\nZoom slider\nFIRE button\nII button");
}

} // namespace
} // namespace levelplay_test
