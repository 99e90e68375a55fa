/*
 * Runs small scenes frame by frame and checks when a spawner makes copies of a template, where it
 * puts them and what holds it back. loadWith wraps the spawner's JSON with a floor and a player,
 * frames advances the game, and copies reads the result from the active scene. Tests that load in
 * a loop need each load to start without the copies of the one before. The last test hands bad
 * settings straight to the scene loader, which must refuse them.
 */
#include "aircombat/CombatFixture.h"

#include "enemies/EnemySpawner1.h"
#include "enemies/Spawner.h"
#include "enemies/Spawner1.h"

#include "engine/media/MeshRenderer.h"

#include <set>

namespace combat_test {
namespace {

// Spawner fields refer to the id as @copy, copies() searches by the name, and Spawner1's limit
// goes by the tag, so none of them can change alone.
const char* kCopy = R"([{"name": "Copy", "id": "copy", "tag": "Crate"}])";

class SpawnerTest : public CombatTest {
protected:
    // A floor with its top at 0, the player, and one spawner (its JSON object) at height 10.
    void loadWith(const std::string& spawner, glm::vec3 player = {1000, 0, 0}) {
        // The spawner text goes in as it is at the end of the array, so it may hold several
        // objects joined by commas. The default player is 1000 units off, out of reach of a radius
        // of 10.
        load(R"([
          {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [500, 1, 500]}]},
          {"name": "Player", "tag": "Player", "transform": {"position": [)" +
                 std::to_string(player.x) + "," + std::to_string(player.y) + "," + std::to_string(player.z) + R"(]}},
          )" + spawner + "]",
             kCopy);
    }
    // fields is pasted right after Objectman, so it must start with its own comma or be empty. The
    // y of scale is not used: the JSON has 1.
    static std::string enemySpawner(const std::string& fields, glm::vec3 scale = {10, 1, 10}) {
        return R"({"name": "Spawner", "transform": {"position": [0, 10, 0], "scale": [)" + std::to_string(scale.x) + ", 1, " +
               std::to_string(scale.z) + R"(]}, "components": [{"type": "EnemySpawner1", "Objectman": ["@copy"])" + fields + "}]}";
    }
    std::vector<engine::GameObject*> copies() {
        std::vector<engine::GameObject*> out;
        for (auto& go : e->activeScene()->objects())
            if (go->name == "Copy" && !go->isMarkedForRemoval()) out.push_back(go.get());
        return out;
    }
};

TEST_F(SpawnerTest, TheXScaleIsTheRadiusInWhichAPlayerSwitchesTheSpawnerOn) {
    // The player is at the spawner's own height, so x is the whole distance. The radius 10 itself
    // is already outside.
    for (auto [distance, on] : {std::pair{9.9f, true}, std::pair{10.f, false}}) {
        loadWith(enemySpawner(""), {distance, 10, 0});
        frames(1);
        EXPECT_EQ(component<enemies::EnemySpawner1>("Spawner").OnActive, on) << distance;
    }
}

TEST_F(SpawnerTest, SpotsFallOnTheGroundWithinWholeOffsetsOfHalfTheScalesUpperBoundLeftOut) {
    struct Case {
        glm::vec3 scale;
        int low, high;
    };
    // Half the scale is cut to a whole number: 10 gives 5 and offsets -5 to 4, 7 gives 3 and -3 to
    // 2, and 1.5 gives 0, which leaves only the spawner's own spot.
    for (Case c : {Case{{10, 1, 10}, -5, 4}, Case{{1.5f, 1, 1.5f}, 0, 0}, Case{{7, 1, 3}, -3, 2}}) {
        loadWith(enemySpawner(R"(, "PlayerEnter": false, "TimeSpawn": 0, "MaxObject": 1000)", c.scale));
        // One of the 301 frames brings no copy. With 300 even draws from ten values, missing an
        // end is less likely than 1 in 10^13, so the extremes seen are the real range.
        frames(301);
        std::set<int> xs;
        for (engine::GameObject* copy : copies()) {
            glm::vec3 p = copy->transform().position();
            xs.insert(static_cast<int>(p.x));
            EXPECT_EQ(p.x, std::floor(p.x));
            EXPECT_NEAR(p.y, 0.f, 0.01f) << "on the ground";
            EXPECT_GE(p.z, -(c.scale.z >= 2 ? static_cast<int>(c.scale.z / 2) : 0));
        }
        EXPECT_EQ(copies().size(), 300u);
        EXPECT_EQ(*xs.begin(), c.low);
        EXPECT_EQ(*xs.rbegin(), c.high);
    }
}

TEST_F(SpawnerTest, AtTheLimitNothingComesUntilACopyGoesThenTheNextComesAtOnce) {
    loadWith(enemySpawner(R"(, "PlayerEnter": false, "TimeSpawn": 1, "MaxObject": 2)"));
    // At 60 frames a second this is about 2.7 s: two copies are due, a third not yet. The 200
    // frames after it pass the third second and show the limit at work.
    frames(160);
    EXPECT_EQ(copies().size(), 2u);
    auto& spawner = component<enemies::EnemySpawner1>("Spawner");
    EXPECT_EQ(spawner.ObjectsNumber, 2);
    frames(200);
    EXPECT_EQ(copies().size(), 2u);
    e->destroy(copies().front());
    // The frame after the destroy still ends one short. The replacement comes a frame later, with
    // no new wait of a second.
    frames(1);
    EXPECT_EQ(copies().size(), 1u);
    frames(1);
    EXPECT_EQ(copies().size(), 2u);
    EXPECT_EQ(spawner.spawnList.size(), 3u) << "the list keeps every copy it made";
}

TEST_F(SpawnerTest, AwayFromThePlayerTheTimerWaitsAndTheFirstFrameBackSpawns) {
    loadWith(enemySpawner(R"(, "TimeSpawn": 1, "MaxObject": 10)"), {0, 10, 0});
    frames(60);
    EXPECT_EQ(copies().size(), 1u) << "one second after the start";
    auto& spawner = component<enemies::EnemySpawner1>("Spawner");
    const float last = spawner.timetemp;
    object("Player").transform().setPosition({50, 10, 0});
    // 2.5 s pass with the player 50 units off, but timetemp stays put, so the one-second wait has
    // long run out when the player returns.
    frames(150);
    EXPECT_FALSE(spawner.OnActive);
    EXPECT_EQ(spawner.timetemp, last);
    EXPECT_EQ(copies().size(), 1u);
    object("Player").transform().setPosition({0, 10, 0});
    frames(1);
    EXPECT_EQ(copies().size(), 2u);
}

TEST_F(SpawnerTest, SpawnerCountsFramesDropsCopiesFromTwentyUpAndStretchesThem) {
    loadWith(R"({"name": "Spawner", "transform": {"position": [0, 0, 0]},
                 "components": [{"type": "MeshRenderer", "mesh": "Cube"},
                                {"type": "Spawner", "Objectman": "@copy", "enemyCount": 3, "radiun": 3}]})");
    // A copy is due every tenth frame: none after 9, one after 10, three after 30.
    frames(9);
    EXPECT_FALSE(component<engine::MeshRenderer>("Spawner").enabled);
    EXPECT_TRUE(copies().empty());
    frames(1);
    ASSERT_EQ(copies().size(), 1u);
    frames(20);
    ASSERT_EQ(copies().size(), 3u);
    for (engine::GameObject* copy : copies()) {
        const glm::vec3 p = copy->transform().position(), s = copy->transform().localScale;
        EXPECT_EQ(p.y, 20.f);
        EXPECT_GE(p.x, -3.f);
        EXPECT_LE(p.x, 2.f);
        EXPECT_GE(s.x, 5.f);
        EXPECT_LE(s.x, 19.f);
        EXPECT_EQ(s.y, 1.f);
        EXPECT_EQ(s.z, 1.f);
    }
    // Full: the frame count runs on, so a copy follows in the first frame there is room.
    frames(30);
    EXPECT_EQ(copies().size(), 3u);
    e->destroy(copies().front());
    frames(1);
    frames(1);
    EXPECT_EQ(copies().size(), 3u);
    // And while time stands still, no frame counts.
    e->destroy(copies().front());
    e->time().timeScale = 0.f;
    frames(30);
    EXPECT_EQ(copies().size(), 2u);
}

TEST_F(SpawnerTest, Spawner1PutsCopiesOneUnitAboveTheSurfaceBelowTwiceItsHeightPlusAHundred) {
    for (bool terrain : {true, false}) {
        const std::string marker = terrain ? R"({"name": "Ground", "components": [{"type": "Terrain"}]},)" : "";
        loadWith(marker + R"({"name": "Spawner", "transform": {"position": [4, 5, 6]},
                 "components": [{"type": "Spawner1", "Objectman": "@copy", "enemyCount": 2, "timeSpawn": 0.5}]})");
        frames(30);
        ASSERT_EQ(copies().size(), 1u) << terrain;
        const glm::vec3 p = copies().front()->transform().position();
        EXPECT_EQ(p.x, 4.f);
        EXPECT_EQ(p.z, 6.f);
        // With a Terrain in the scene the copy stands at 0 + 1. Without one it comes at 2 * 5 +
        // 100 + 1 = 111, although the floor is there in both runs.
        EXPECT_NEAR(p.y, terrain ? 1.f : 111.f, 0.01f);
        EXPECT_EQ(logCount("No Terrain"), terrain ? 0 : 1);
        frames(60);
        EXPECT_EQ(copies().size(), 2u) << "its limit, counted by the template's tag";
    }
}

// Settings past what a round can play refuse the scene with one line naming the object, the field and the value.
TEST_F(SpawnerTest, ValuesNoRoundCanPlayRefuseTheScene) {
    struct Case {
        std::string object, expected;
    };
    // Left open inside levels after one good, empty level, so a case that uses it adds the faulty
    // level at index 1 and closes the brackets itself.
    const std::string round = R"({"name": "Round", "components": [{"type": "ArenaRound", "levels": [{}, )";
    for (const Case& c : {
             Case{enemySpawner("", {1e20f, 1, 10}), "scale"},
             Case{enemySpawner("", {10, 1, -1e20f}), "scale"},
             Case{enemySpawner(R"(, "TimeSpawn": -1)"), "TimeSpawn"},
             Case{enemySpawner(R"(, "MaxObject": 1000000000)"), "MaxObject"},
             Case{round + R"({"MaxEnemies": 1000000000, "SpawnSeconds": 0}]}]})", "levels/1/MaxEnemies"},
             Case{round + R"({"SpawnSeconds": 0}]}]})", "levels/1/SpawnSeconds"},
             Case{round + R"({"EnemyHitPoints": 0}]}]})", "levels/1/EnemyHitPoints"},
             Case{round + R"({"Sentries": -2}]}]})", "levels/1/Sentries"},
         }) {
        engine::Json doc{{"objects", engine::Json::array({engine::Json::parse(c.object)})}, {"templates", Json::parse(kCopy)}};
        doc["objects"][0]["id"] = "object";
        std::string error;
        EXPECT_FALSE(engine::loadSceneJson(*e, doc, "test.json", error)) << c.object;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

} // namespace
} // namespace combat_test
