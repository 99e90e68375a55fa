// The same script or bot run with the same seed prints the same bytes, however often it runs.

#include "FrontendFixture.h"
#include "GameProcess.h"

namespace {

using Json = nlohmann::json;

TEST(DeterminismTest, ALevelPlayedTwiceByOneScriptPrintsTheSameBytes) {
    if (!GameProcess::available()) GTEST_SKIP() << "the game executable is not built";
    TempDir work;
    Json steps = Json::parse(R"([
      {"frames": 2},
      {"click": "playButton"},
      {"seconds": 1},
      {"probe": ["time", "pos:@GirlAnimations", "anim:@GirlAnimations", "events", "audio"]}
    ])");
    // Probing after every shot puts events, audio and positions into the output step by step, so
    // runs that drift apart differ near the shot where it began.
    for (int shot = 0; shot < 6; ++shot) {
        steps.push_back({{"aim", "Bottle"}});
        steps.push_back({{"fire", true}});
        steps.push_back({{"seconds", 1.5}});
        steps.push_back({{"probe", {"time", "timeScale", "field:Rifle.magazineCount", "count:tag=BreakableGlass",
                                    "pos:@GirlAnimations", "events", "audio", "log"}}});
    }
    steps.push_back({{"seconds", 4}});
    steps.push_back({{"probe", {"time", "scene", "active:SuccessPanel", "active:FailedPanel", "gui", "events", "log"}}});
    const Json script = {{"scene", "GamePlay_KT7"}, {"prefs", {{"CurrentLevel", 5}, {"LevelOpen", 5}}}, {"steps", steps}};

    std::vector<std::string> outputs;
    for (int run = 0; run < 2; ++run) {
        // A new data folder for each run keeps what the first run saved from changing the second.
        // The script is rewritten with the same contents at the same path.
        TempDir data;
        const fs::path file = work.path() / "level.json";
        std::ofstream(file) << script.dump(1);
        GameProcess game(work.path(), {"script", file.string(), "--seed", "77", "--data-dir", data.path().string()},
                         "level" + std::to_string(run));
        ASSERT_EQ(game.wait(), 0) << game.errors();
        outputs.push_back(game.output());
    }
    // Two empty or cut-short outputs would also be equal, so a minimum length is required before
    // they are compared.
    EXPECT_GT(outputs[0].size(), 1000u) << outputs[0];
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(DeterminismTest, TheBotPlayingTwiceWithOneSeedPrintsTheSameBytes) {
    if (!GameProcess::available()) GTEST_SKIP() << "the game executable is not built";
    TempDir work;
    std::vector<std::string> outputs;
    for (int run = 0; run < 2; ++run) {
        // The label carries the run number, so each run has its own output files. Levels 9-11 are
        // three levels, hence the "3 of 3" expected below; losing the same way twice would not
        // pass.
        GameProcess bot(work.path(), {"autoplay", "--levels", "9-11", "--seed", "5"}, "bot" + std::to_string(run));
        ASSERT_EQ(bot.wait(), 0) << bot.errors();
        outputs.push_back(bot.output());
    }
    EXPECT_NE(outputs[0].find("3 of 3 levels won"), std::string::npos) << outputs[0];
    EXPECT_EQ(outputs[0], outputs[1]);
}

} // namespace
