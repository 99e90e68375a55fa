/*
 * Runs validate and autoplay inside the test process and checks their exit codes and printed text.
 * Tests that need altered levels make a SceneCopy, a temporary copy of the scene folder, and edit
 * its gameplay scene through findById() and component() before anything reads it. The helpers
 * validate() and autoplay() catch both output streams and hand them back with the code as an
 * Outcome. Expected texts are literal pieces of the messages, so rewording the output means
 * changing them here too.
 */
#include "app/Autoplay.h"

#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::Json;

// A copy of the game's scene folder whose gameplay scene a test may change.
class SceneCopy {
public:
    // The folder is copied first, then the scene is read, changed and written back over its copy.
    // Without a change the copied file is left as it is. The random suffix keeps runs going on at
    // the same time apart.
    explicit SceneCopy(const std::function<void(Json&)>& change = {}) {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("sr-range-scenes-" + std::to_string(rd()));
        fs::create_directories(dir_);
        // Takes only the files directly in the data folder; subfolders are not copied.
        for (auto& entry : fs::directory_iterator(SR_DATA_DIR))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), dir_ / entry.path().filename());
        if (change) {
            Json scene = Json::parse(std::ifstream(dir_ / "GamePlay_KT7.json"));
            change(scene);
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // and the file is complete when the constructor returns.
            std::ofstream(dir_ / "GamePlay_KT7.json") << scene.dump();
        }
    }
    ~SceneCopy() {
        std::error_code ec;
        // The overload with an error code doesn't throw when something can't be deleted, which
        // matters in a destructor.
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// Searches the objects before the templates and returns a pointer into the scene itself, so edits
// through it change the scene. It is null if no id matches; most callers dereference it at once,
// so their ids must exist in the game's data.
Json* findById(Json& scene, const std::string& id) {
    for (const char* list : {"objects", "templates"})
        for (Json& o : scene[list])
            if (o["id"] == id) return &o;
    return nullptr;
}
// Gives the first component of that type, again as a pointer into the scene, or null if the object
// has none.
Json* component(Json& object, const std::string& type) {
    for (Json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

struct Outcome {
    int code;
    std::string out, err;
};
Outcome validate(const fs::path& dir) {
    std::ostringstream out, err;
    int code = runValidate(dir, out, err);
    return {code, out.str(), err.str()};
}
// Plays both end levels too: 14 to 16 is three levels. Seed and mode keep their defaults.
Outcome autoplay(const fs::path& dir, int first, int last) {
    AutoplayOptions options;
    options.scenesDir = dir;
    options.firstLevel = first;
    options.lastLevel = last;
    std::ostringstream out, err;
    int code = runAutoplay(options, out, err);
    return {code, out.str(), err.str()};
}

TEST(ValidateTest, EveryLevelOfTheGameChecksOutAndIsWonByTheBot) {
    Outcome r = validate(SR_DATA_DIR);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    for (int n = 1; n <= levelplay::kLevelCount; ++n)
        EXPECT_NE(r.out.find("ok    level " + std::to_string(n) + ": "), std::string::npos) << n;
    EXPECT_NE(r.out.find("every scene loads and every level can be won in both modes"), std::string::npos);
    // In Marksman a shot held dead on a bottle's centre misses in most levels (and a corrected one hits in all:
    // each level's line says so, or validate fails).
    std::smatch m;
    // An ASSERT, because the captured numbers are read from m below.
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(without correction misses in (\d+) of (\d+) levels)"))) << r.out;
    EXPECT_EQ(std::stoi(m[2]), levelplay::kLevelCount);
    // Doubling avoids integer division while asking for more than half: of 20 levels, 10 misses
    // would fail and 11 would pass.
    EXPECT_GT(std::stoi(m[1]) * 2, levelplay::kLevelCount);
}

TEST(AutoplayTest, InMarksmanTheBotWinsEveryLevelUnderTwoSeeds) {
    for (unsigned long long seed : {1ull, 2ull}) {
        // The level range keeps its default, which must cover the whole game for the total
        // expected below to be reached.
        AutoplayOptions options;
        options.scenesDir = SR_DATA_DIR;
        options.seed = seed;
        options.mode = levelplay::RangeMode::Marksman;
        std::ostringstream out, err;
        EXPECT_EQ(runAutoplay(options, out, err), 0) << out.str() << err.str();
        EXPECT_NE(out.str().find(std::to_string(levelplay::kLevelCount) + " of " + std::to_string(levelplay::kLevelCount) +
                                 " levels won"), std::string::npos);
        EXPECT_NE(out.str().find("level 1 (Marksman)"), std::string::npos);
        EXPECT_NE(out.str().find("deg over"), std::string::npos);
    }
}

TEST(ValidateTest, NamesTheFirstBrokenRuleOfTheLevelData) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::string expected;
    };
    // Component and field names are spelled as the scene data has them, LevelManger and
    // AsociatedObjects included. Tidied up here, they would no longer match.
    auto levelManager = [](Json& s) -> Json& { return *component(*findById(s, "levelManager"), "LevelManger"); };
    const std::string last = std::to_string(levelplay::kLevelCount);
    // Each entry changes a fresh copy of the scene and names a piece of the message it must cause.
    // Levels count from 1 but the arrays from 0, so TotalBullets[0] belongs to level 1 and erasing
    // at kLevelCount - 1 removes the last objective. The lambdas may capture locals by reference
    // because they run before this test returns.
    const Case cases[] = {
        {"a level the catalogue lacks",
         [&](Json& s) { levelManager(s)["ActiveLevels"].push_back("@targets" + last); },
         "FAIL  level " + std::to_string(levelplay::kLevelCount + 1) +
             ": the scene data holds it (LevelManger.ActiveLevels has " + std::to_string(levelplay::kLevelCount + 1) +
             " entries) but the level catalogue has " + last + " levels"},
        {"a catalogue level the scene lacks",
         [](Json& s) { (*component(*findById(s, "objectives"), "ObjectiveHandler"))["AllObjectives"].erase(levelplay::kLevelCount - 1); },
         "FAIL  level " + last + ": the level catalogue has it but the scene data does not (ObjectiveHandler.AllObjectives has " +
             std::to_string(levelplay::kLevelCount - 1) + " entries)"},
        {"a time limit the timer never reads",
         [](Json& s) { (*component(*findById(s, "timer"), "TimeController"))["timeToCompleteLevels"].push_back(60); },
         "FAIL  TimeController.timeToCompleteLevels has 11 time limits, the timer reads 10"},
        {"a bottle without its objective entry",
         [](Json& s) { (*component(*findById(s, "objectives"), "ObjectiveHandler"))["AllObjectives"][0]["All"][0]["AsociatedObjects"].erase(0); },
         "FAIL  level 1: 3 bottles stand, the objective counts 2, the text says 3"},
        {"a magazine no larger than the bottles",
         [&](Json& s) { levelManager(s)["TotalBullets"][0] = 3; },
         "FAIL  level 1: the magazine holds 3 for 3 bottles"},
        {"a time limit with no room to play",
         [](Json& s) { (*component(*findById(s, "timer"), "TimeController"))["timeToCompleteLevels"][0] = 12; },
         "FAIL  level 1: 12 s is too little time for 3 bottles"},
        {"a missing marker",
         [](Json& s) { (*findById(s, "env0_path02"))["tag"] = "Untagged"; },
         "FAIL  level 1: no \"path02\" marker for the walker"},
        {"a bottle that is no target",
         [](Json& s) {
             // A reference is needed, or the erase would change a copy and leave the scene intact.
             auto& comps = (*findById(s, "L1_bottle1"))["components"];
             for (size_t i = 0; i < comps.size(); ++i)
                 if (comps[i]["type"] == "BulletTarget") comps.erase(i);
         },
         "needs the tag BreakableGlass, a box collider, a mesh renderer and a bullet target"},
        {"the walker starting in the reticle's line",
         [](Json& s) { (*findById(s, "env0_girl"))["transform"]["position"] = {0.1, 0, 25}; },
         "FAIL  level 1: the level starts unsafe: GirlData stands in the reticle's line"},
        {"the walker reaching the reticle's line a moment into play",
         [](Json& s) {
             Json& girl = *findById(s, "env0_girl");
             (*component(girl, "GirlAnimations"))["girlSpeed"] = 2;
             // She starts 1.5 off to the side, so the check of the starting moment passes and only
             // the look ahead into play finds her.
             girl["transform"]["position"] = {-1.5, 0, 25};
         },
         "s into play, GirlData stands in the reticle's line"},
        {"a player spot facing away from the bottles",
         [](Json& s) { (*findById(s, "spot0"))["transform"]["rotation"] = {0, 120, 0}; },
         "FAIL  level 1: the level starts unsafe: the player does not face the bottle at"},
        {"the walker standing for ever in front of a bottle",
         [](Json& s) {
             // With speed 0 she never leaves the line of fire, so waiting can't help and the
             // bottle has to be reported as out of reach.
             Json& girl = *findById(s, "env0_girl");
             (*component(girl, "GirlAnimations"))["girlSpeed"] = 0;
             girl["transform"]["position"] = {-2.5, 0, 22};
         },
         "can never be hit from the player's spot (in the way: GirlData)"},
        {"the walker standing just beside a line of fire",
         [](Json& s) {
             // The ray to the bottle at x = -2.2 would pass 0.15 beside her body: too close to risk.
             Json& girl = *findById(s, "env0_girl");
             (*component(girl, "GirlAnimations"))["girlSpeed"] = 0;
             girl["transform"]["position"] = {-1.65, 0, 22};
         },
         "the bottle at (-2.2, 0.9, 23.4) can never be hit from the player's spot (in the way: GirlData)"},
        {"a bottle walled off",
         [](Json& s) {
             // The wall has a collider and no renderer: the collider is what blocks the shot. The
             // report identifies it by its name, Wall, not by its id.
             Json wall = {{"id", "wall"}, {"name", "Wall"}, {"transform", {{"position", {-2.35, 1, 20}}}},
                          {"components", {{{"type", "BoxCollider"}, {"size", {0.6, 3, 0.2}}}}}};
             s["objects"].push_back(wall);
         },
         "can never be hit from the player's spot (in the way: Wall)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives until the end of this turn of the loop, so the folder is there while validate
        // reads it and is gone before the next case.
        SceneCopy copy(c.change);
        Outcome r = validate(copy.dir());
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out << r.err;
        // This holds for faults in the last level or the timer too, so such a fault has to be
        // found before level 1 is reported as ok.
        EXPECT_EQ(r.out.find("ok    level 1:"), std::string::npos);
    }
}

TEST(AutoplayTest, WaitsForTheWalkerWhenEveryShotCrossesHerRoute) {
    // Level 1's bottles moved onto the far table: each line of fire crosses her path.
    SceneCopy copy([](Json& s) {
        // Index 2 is z, so the bottles change their distance and keep x and y. The burst objects
        // get the same z, or the shards would be left behind at the old place.
        for (const char* id : {"L1_bottle0", "L1_bottle1", "L1_bottle2"}) (*findById(s, id))["transform"]["position"][2] = 1.6;
        for (const char* id : {"L1_bottle0_burst", "L1_bottle1_burst", "L1_bottle2_burst"})
            (*findById(s, id))["transform"]["position"][2] = 1.6;
    });
    Outcome r = autoplay(copy.dir(), 1, 1);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("level 1: \"Shoot 3 bottles\" - 3 bottles, 6 cartridges, 120 s on the clock"), std::string::npos)
        << r.out;
    // Three shots for three bottles and no fourth, although the magazine holds 6: the bot has to
    // hold its fire until the line is clear, not shoot and try again.
    EXPECT_NE(r.out.find("shot 3 at Bottle ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("hit Bottle, 0 bottles left"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("shot 4"), std::string::npos) << "no shot wasted" << r.out;
    // Her name must not turn up anywhere in the output, whether as something hit or as something
    // in the way.
    EXPECT_EQ(r.out.find("GirlData"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 of 1 levels won"), std::string::npos);
}

TEST(AutoplayTest, NextButtonCarriesTheRunOnAndALossExitsNonZero) {
    Outcome won = autoplay(SR_DATA_DIR, 14, 16);
    EXPECT_EQ(won.code, 0) << won.out;
    // The run goes from level 14 to 15 by the game's own Next button, which prints this line.
    EXPECT_NE(won.out.find("  next: level 15"), std::string::npos) << won.out;
    // Next stops at level 15, so the bot starts level 16 itself.
    EXPECT_EQ(won.out.find("  next: level 16"), std::string::npos) << won.out;
    EXPECT_NE(won.out.find("3 of 3 levels won"), std::string::npos);

    // One cartridge too few for the bottles: the level is lost and the run says so.
    SceneCopy copy([](Json& s) { (*component(*findById(s, "levelManager"), "LevelManger"))["TotalBullets"][0] = 2; });
    Outcome lost = autoplay(copy.dir(), 1, 1);
    // One lost level is enough to make the whole run exit with 1.
    EXPECT_EQ(lost.code, 1);
    EXPECT_NE(lost.out.find("lost after"), std::string::npos) << lost.out;
    EXPECT_NE(lost.out.find("the magazine ran empty"), std::string::npos) << lost.out;
    EXPECT_NE(lost.out.find("0 of 1 levels won"), std::string::npos);
}

TEST(AutoplayTest, LevelRangesAreReadStrictly) {
    // The text from allLevels() must parse to the full range, so it has to follow kLevelCount.
    EXPECT_EQ(parseLevelRange(allLevels()), std::make_pair(1, levelplay::kLevelCount));
    EXPECT_EQ(parseLevelRange("7"), std::make_pair(7, 7));
    // A single number stands for a range of one level, and spaces around the numbers and the dash
    // are accepted.
    EXPECT_EQ(parseLevelRange(" 3 - 5 "), std::make_pair(3, 5));
    const std::string pastTheLast = "1-" + std::to_string(levelplay::kLevelCount + 1);
    // Refused are empty text, level 0, a reversed range, an end past the last level, letters,
    // three numbers and a missing start. The result then tests as false; nothing is clamped into
    // range.
    for (const std::string& bad : {std::string(), std::string("0-3"), std::string("5-3"), pastTheLast, std::string("a-b"),
                                   std::string("1-2-3"), std::string("-4")})
        EXPECT_FALSE(parseLevelRange(bad)) << bad;
}

} // namespace
