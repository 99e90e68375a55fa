// Ratings of won runs, the best results kept beside the progress, and where they show.

#include "LevelplayFixture.h"

#include "app/GameTypes.h"
#include "levelplay/BestResults.h"
#include "levelplay/RunRating.h"

namespace levelplay_test {
namespace {

using levelplay::ArenaRun;
using levelplay::RangeRun;

TEST(RatingTable, RangeStarsTurnOnMissesAndTheTimeLeft) {
    struct Case {
        RangeRun run;
        int stars;
        int score;
    };
    // 3 bottles, 120 s limit; the edges of each star.
    const Case cases[] = {
        {{3, 3, 3, 60.f, 120.f}, 3, 1000 + 300 + 600},           // no miss, exactly half left
        {{3, 3, 3, 59.9f, 120.f}, 2, 1000 + 300 + 590},          // a tenth under half
        {{3, 4, 2, 119.f, 120.f}, 2, 1000 + 200 + 1190 - 250},   // one miss, plenty of time
        {{3, 4, 2, 30.f, 120.f}, 2, 1000 + 200 + 300 - 250},     // one miss, exactly a quarter left
        {{3, 4, 2, 29.9f, 120.f}, 1, 1000 + 200 + 290 - 250},    // one miss, under a quarter
        {{3, 5, 1, 119.f, 120.f}, 1, 1000 + 100 + 1190 - 500},   // two misses
        {{3, 2, 4, 100.f, 120.f}, 3, 1000 + 400 + 1000},         // one bullet broke two bottles: no miss
        {{3, 9, 0, 0.5f, 120.f}, 1, 0},                          // six misses: the score stops at 0
    };
    for (const Case& c : cases) {
        const levelplay::Rating r = levelplay::rateRangeRun(c.run);
        EXPECT_EQ(r.stars, c.stars) << c.run.shots << " shots, " << c.run.secondsLeft << " s left";
        EXPECT_EQ(r.score, c.score) << c.run.shots << " shots, " << c.run.secondsLeft << " s left";
    }
}

TEST(RatingTable, ArenaStarsTurnOnHealthAndTheParOfTwelveSecondsAKill) {
    struct Case {
        ArenaRun run;
        int stars;
        int score;
    };
    // 7 kills asked for: par 84 s.
    const Case cases[] = {
        {{7, 7, 50, 100, 84.f}, 3, 700 + 500},               // half the health, exactly on par
        {{7, 7, 49, 100, 40.f}, 2, 700 + 490 + 440},         // a point under half
        {{7, 7, 100, 100, 84.5f}, 2, 700 + 1000},            // past par, within twice it
        {{7, 7, 25, 100, 168.f}, 2, 700 + 250},              // a quarter, exactly twice the par
        {{7, 7, 24, 100, 10.f}, 1, 700 + 240 + 740},         // under a quarter
        {{7, 7, 100, 100, 168.5f}, 1, 700 + 1000},           // past twice the par
        {{7, 7, 130, 100, 10.f}, 3, 700 + 1000 + 740},       // health above its start counts as full
    };
    for (const Case& c : cases) {
        const levelplay::Rating r = levelplay::rateArenaRun(c.run);
        EXPECT_EQ(r.stars, c.stars) << c.run.health << " health, " << c.run.seconds << " s";
        EXPECT_EQ(r.score, c.score) << c.run.health << " health, " << c.run.seconds << " s";
    }
    EXPECT_EQ(levelplay::arenaRatingRule(7), "\u2605\u2605\u2605 half your health, within 84 s   \u2605\u2605\u2606 a quarter of it, within 168 s");
}

TEST(BestResultsTest, EachBestIsKeptOnItsOwnAndABadValueCostsOnlyItself) {
    engine::Log log;
    engine::Store store("unused", log);
    // The first win is a new best.
    EXPECT_TRUE(levelplay::keepBest(store, "L3", {1500, 2}, 40.f));
    // A lower score with more stars and a faster time: the stars and the time move, the score stays.
    EXPECT_FALSE(levelplay::keepBest(store, "L3", {1400, 3}, 30.f));
    // A higher score that is slower and has fewer stars: only the score moves.
    EXPECT_TRUE(levelplay::keepBest(store, "L3", {1600, 1}, 50.f));
    const levelplay::BestResult b = levelplay::readBest(store, "L3");
    EXPECT_EQ(b.score, 1600);
    EXPECT_EQ(b.stars, 3);
    EXPECT_FLOAT_EQ(b.seconds, 30.f);
    EXPECT_EQ(store.getInt("BestScore.L3"), 1600);
    EXPECT_EQ(store.getInt("BestStars.L3"), 3);
    EXPECT_FLOAT_EQ(store.getFloat("BestTime.L3"), 30.f);
    EXPECT_EQ(levelplay::bestLine(b), "\u2605\u2605\u2605 1600");

    // Another mode keeps its own results.
    EXPECT_FALSE(levelplay::readBest(store, "L3", "Marksman.").any());
    EXPECT_TRUE(levelplay::keepBest(store, "L3", {900, 1}, 80.f, "Marksman."));
    EXPECT_EQ(store.getInt("Marksman.BestScore.L3"), 900);
    EXPECT_EQ(levelplay::readBest(store, "L3").score, 1600);

    // Values of the wrong kind or out of range count as none, each on its own.
    store.setString("BestScore.L4", "lots");
    store.setInt("BestStars.L4", 7);
    store.setFloat("BestTime.L4", 12.5f);
    const levelplay::BestResult bad = levelplay::readBest(store, "L4");
    EXPECT_EQ(bad.score, 0);
    EXPECT_EQ(bad.stars, 0);
    EXPECT_FLOAT_EQ(bad.seconds, 12.5f);
    EXPECT_TRUE(levelplay::keepBest(store, "L4", {1200, 2}, 20.f));
    EXPECT_EQ(store.getInt("BestScore.L4"), 1200);
    EXPECT_EQ(store.getInt("BestStars.L4"), 2);
    EXPECT_FLOAT_EQ(store.getFloat("BestTime.L4"), 12.5f);
    EXPECT_EQ(levelplay::bestLine(levelplay::readBest(store, "L5")), "");
}

class ShownResultsTest : public LevelplayTest {
protected:
    // Level 1 won by the player's mouse: PLAY clicked where it is, then a left click per bottle (the aim verb
    // turns the view). The probe of the last step reads the success dialog.
    Json winLevelOne(Json prefs) {
        Json steps = Json::array({Json{{"frames", 2}}, Json{{"probe", {"rect:playButton"}}}});
        Json script = {{"scene", "GamePlay_KT7"}, {"prefs", prefs}, {"steps", steps}};
        EXPECT_EQ(runScript(script), headless::RanToEnd) << errors;
        const Json r = step(1)["rect:playButton"];
        const double x = r[0].get<double>() + r[2].get<double>() / 2, y = r[1].get<double>() + r[3].get<double>() / 2;
        steps = Json::array({Json{{"frames", 2}}, Json{{"mouse", "click"}, {"x", x}, {"y", y}}, Json{{"seconds", 2}}});
        for (int shot = 0; shot < 3; ++shot) {
            steps.push_back({{"aim", "Bottle"}});
            steps.push_back({{"mouse", "click"}, {"x", 900}, {"y", 200}});
            // The bolt, the bullet's flight and its slow motion.
            steps.push_back({{"seconds", 4}});
        }
        steps.push_back({{"seconds", 3}});
        steps.push_back({{"probe", {"active:SuccessPanel", "text:RunStars", "text:RunScore", "field:LevelRating.seconds",
                                    "prefs:BestScore.L1", "prefs:BestStars.L1", "prefs:BestTime.L1", "prefs:LevelOpen",
                                    "prefs:CurrentLevel", "prefs:SoundValue"}}});
        script["steps"] = steps;
        fs::remove_all(dir);
        dir.clear();
        EXPECT_EQ(runScript(script), headless::RanToEnd) << errors;
        return lines.size() >= 2 ? lines[lines.size() - 2] : Json();
    }
};

TEST_F(ShownResultsTest, AWinShowsItsStarsAndScoreAndSaysNewBestOnlyWhenItIsOne) {
    // Today's progress, with no best results in it yet.
    const Json first = winLevelOne({{"CurrentLevel", 1}, {"LevelOpen", 4}, {"SoundValue", 0.5}});
    ASSERT_EQ(first["active:SuccessPanel"], true) << first.dump();
    EXPECT_EQ(first["text:RunStars"], "\u2605\u2605\u2605");
    const std::string score = first["text:RunScore"];
    EXPECT_EQ(score.rfind("Score ", 0), 0u) << score;
    EXPECT_NE(score.find("New best"), std::string::npos) << score;
    EXPECT_EQ(score, "Score " + std::to_string(first["prefs:BestScore.L1"].get<int>()) + "   New best");
    EXPECT_EQ(first["prefs:BestStars.L1"], 3);
    EXPECT_NEAR(first["prefs:BestTime.L1"].get<double>(), first["field:LevelRating.seconds"].get<double>(), 1e-4);
    // The old values are as they were.
    EXPECT_EQ(first["prefs:LevelOpen"], 4);
    EXPECT_EQ(first["prefs:CurrentLevel"], 1);
    EXPECT_EQ(first["prefs:SoundValue"], 0.5);

    // A better score kept from before: no new best, the kept score stays, fewer stars and a slower time move.
    const Json second = winLevelOne({{"CurrentLevel", 1}, {"BestScore.L1", 99999}, {"BestStars.L1", 1},
                                     {"BestTime.L1", 1000.0}});
    EXPECT_EQ(second["text:RunScore"], score.substr(0, score.find("   ")));
    EXPECT_EQ(second["prefs:BestScore.L1"], 99999);
    EXPECT_EQ(second["prefs:BestStars.L1"], 3);
    EXPECT_NEAR(second["prefs:BestTime.L1"].get<double>(), first["prefs:BestTime.L1"].get<double>(), 1e-4);
}

TEST_F(ShownResultsTest, TheLevelSelectionAndTheMissionListsShowEachLevelsBestUnderItsNumber) {
    types = registerGameTypes;
    Json script = {{"scene", "Mission_KT7"},
                   {"prefs", {{"LevelOpen", 3}, {"BestScore.L2", 1450}, {"BestStars.L2", 2}, {"BestTime.L2", 9.5},
                              {"BestScore.L3", 900}, {"BestStars.L3", "three"}}},
                   {"steps", Json::parse(R"([{"frames": 2},
                      {"probe": ["text:Level2Best", "text:Level3Best", "active:Level1Best", "active:Level2Best",
                                 "rect:Level2Best", "rect:Level2"]}])")}};
    ASSERT_EQ(runScript(script), headless::RanToEnd) << errors;
    const Json& p = step(1);
    EXPECT_EQ(p["text:Level2Best"], "\u2605\u2605\u2606 1450");
    // The stars' bad value costs only the stars.
    EXPECT_EQ(p["text:Level3Best"], "\u2606\u2606\u2606 900");
    EXPECT_EQ(p["active:Level1Best"], nullptr);
    EXPECT_EQ(p["active:Level2Best"], true);
    // Inside the button, along its bottom edge.
    const Json& line = p["rect:Level2Best"];
    const Json& button = p["rect:Level2"];
    EXPECT_GE(line[0].get<double>(), button[0].get<double>());
    EXPECT_NEAR(line[1].get<double>(), button[1].get<double>() + 3.0, 1.0);
    EXPECT_LE(line[0].get<double>() + line[2].get<double>(), button[0].get<double>() + button[2].get<double>() + 0.5);

    const char* lists[] = {"MissionOneSelection", "MissionTwoSelection", "MissionThreeSelection", "MissionFourSelection"};
    for (int g = 0; g < 4; ++g) {
        fs::remove_all(dir);
        dir.clear();
        const std::string round = "BestScore.A" + std::to_string(g * 10 + 2);
        Json list = {{"scene", lists[g]},
                     {"prefs", {{round, 800 + g}, {"BestStars.A" + std::to_string(g * 10 + 2), 3}, {"BestScore.F" + std::to_string(g * 10 + 1), 5}}},
                     {"steps", Json::parse(R"([{"frames": 2}, {"probe": ["text:Level3Best", "active:Level2Best"]}])")}};
        ASSERT_EQ(runScript(list), headless::RanToEnd) << errors;
        EXPECT_EQ(step(1)["text:Level3Best"], "\u2605\u2605\u2605 " + std::to_string(800 + g)) << lists[g];
        // Free battle's results are its own, not mission 2-3's.
        EXPECT_EQ(step(1)["active:Level2Best"], nullptr) << lists[g];
    }
}

TEST_F(ShownResultsTest, EachModeOfTheRangeShowsItsOwnBest) {
    types = registerGameTypes;
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        fs::remove_all(dir);
        dir.clear();
        Json script = {{"scene", "Mission_KT7"},
                       {"prefs", {{"LevelOpen", 3}, {"RangeMode", mode}, {"BestScore.L2", 1450}, {"BestStars.L2", 2},
                                  {"Marksman.BestScore.L2", 700}, {"Marksman.BestStars.L2", 1}}},
                       {"steps", Json::parse(R"([{"frames": 2}, {"probe": ["text:Level2Best"]}])")}};
        ASSERT_EQ(runScript(script), headless::RanToEnd) << errors;
        EXPECT_EQ(step(1)["text:Level2Best"], mode == 0 ? "\u2605\u2605\u2606 1450" : "\u2605\u2606\u2606 700");
    }
    engine::Log log;
    engine::Store store("unused", log);
    EXPECT_EQ(levelplay::rangeResultsMode(store), "");
    store.setInt("RangeMode", 1);
    EXPECT_EQ(levelplay::rangeResultsMode(store), "Marksman.");
}

} // namespace
} // namespace levelplay_test
