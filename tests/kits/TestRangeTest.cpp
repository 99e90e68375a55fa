/*
 * Runs short JSON scripts on a shooting range through the headless script runner, with the kits'
 * aim and fire verbs added, and checks the exit code, the probe output and the error text. Each
 * test gets its own temporary folder, made in the constructor and deleted in the destructor. run()
 * sets up the options, plays the steps and replaces `lines` and `errors`, so results must be read
 * before the next run. The fixture does not build on KitTest and therefore resets the kits' shared
 * flags itself.
 */
#include "KitFixture.h"
#include "app/KitVerbs.h"

#include "backend/headless/ScriptRunner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kits_test {
namespace {

namespace fs = std::filesystem;
using engine::Json;

// Plays a script on the test range, with the kits' verbs, and returns its output lines.
class TestRangeTest : public ::testing::Test {
protected:
    // The test's name is part of the folder's name, which keeps tests of this fixture out of each
    // other's files. Anything an earlier run left under the same name is deleted first.
    TestRangeTest() {
        dir = fs::temp_directory_path() / ("kits-range-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // Creates the parent folder too, which the list and the scene copy need before they can be
        // written.
        fs::create_directories(dir / "store");
        // The range is not in the game's scene list: give it a list of its own.
        std::ofstream(dir / "build.json") << R"({"scenes": ["TestRange"]})";
        fs::copy_file(fs::path(SR_DATA_DIR) / "TestRange.json", dir / "TestRange.json");
    }
    ~TestRangeTest() override {
        fs::remove_all(dir);
        resetKitState();
    }

    // Returns the runner's exit code and keeps each output line as parsed JSON. Runs within one
    // test share the same store folder, so saved data can carry over from one to the next.
    int run(const Json& steps) {
        headless::ScriptOptions options;
        options.scenesDir = dir;
        options.dataDir = dir / "store";
        // Types have to be registered before a scene can name them, so the kits are handed over as
        // a callback for the runner to use on its own registry.
        options.registerTypes = [](engine::TypeRegistry& reg) {
            physics::registerTypes(reg);
            rifle::registerTypes(reg);
            bullettime::registerTypes(reg);
        };
        options.prepareEngine = [](engine::Engine& e) { physics::attach(e); };
        // Must come before the run, since the runner knows "aim" and "fire" only through these
        // options.
        addKitVerbs(options);
        std::ostringstream out, err;
        int code = headless::runScriptJson(Json{{"scene", "TestRange"}, {"steps", steps}}, "range", options, out, err);
        errors = err.str();
        lines.clear();
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return code;
    }

    fs::path dir;
    std::vector<Json> lines;
    std::string errors;
};

TEST_F(TestRangeTest, AimedShotsHitWhatTheyAimAt) {
    int code = run(Json::parse(R"([
      {"frames": 10},
      {"aim": "TargetB"}, {"fire": true},
      {"seconds": 4},
      {"probe": ["field:BulletTarget@TargetA.hits", "field:BulletTarget@TargetB.hits", "field:Rifle.magazineCount",
                 "pos:Crate"]},
      {"aim": "Crate"}, {"fire": true},
      {"seconds": 6},
      {"probe": ["pos:Crate", "field:Rifle.shotsFired", "timeScale"]}
    ])"));
    ASSERT_EQ(code, headless::RanToEnd) << errors;
    // Each probe prints one line and the run adds one more, so two probes give three. Only the
    // probe lines are read.
    ASSERT_EQ(lines.size(), 3u);
    const Json& first = lines[0];
    EXPECT_EQ(first["field:BulletTarget@TargetA.hits"], 0);
    EXPECT_EQ(first["field:BulletTarget@TargetB.hits"], 1);
    // One shot has been fired by now, so 4 left means the range's rifle starts with 5.
    EXPECT_EQ(first["field:Rifle.magazineCount"], 4);
    const Json& second = lines[1];
    EXPECT_EQ(second["field:Rifle.shotsFired"], 2);
    // The crate was knocked back along the shot (away from the player, down range).
    EXPECT_GT(second["pos:Crate"][2].get<float>(), first["pos:Crate"][2].get<float>() + 0.05f);
    EXPECT_EQ(second["timeScale"], 1.0);
}

TEST_F(TestRangeTest, AimTakesEverySelectorOfTheScriptLanguage) {
    // By type (the crate is the only body), by a field's reference, by tag: each names an object to turn to.
    int code = run(Json::parse(R"([
      {"frames": 10},
      {"aim": "@Rigidbody"}, {"fire": true}, {"seconds": 3},
      {"probe": ["pos:Crate"]},
      {"aim": "Rifle.muzzle"}, {"frames": 1}
    ])"));
    ASSERT_EQ(code, headless::RanToEnd) << errors;
    ASSERT_EQ(lines.size(), 2u);
    // Compared with a fixed z, so this depends on where the scene file places the crate.
    EXPECT_GT(lines[0]["pos:Crate"][2].get<float>(), 15.05f) << "knocked down range";
    // The camera is the eye itself, so there is no direction to turn to and the verb fails. The
    // wording of the error shows that the tag was resolved first; an unknown target is reported as
    // "no object" instead.
    EXPECT_EQ(run(Json::parse(R"([{"aim": "#MainCamera"}])")), headless::EngineFailure);
    EXPECT_NE(errors.find("sits on the sight"), std::string::npos) << "found by its tag: " << errors;
}

// Two kinds of refusal are kept apart. A well-formed step that cannot be carried out ends as
// EngineFailure. A step of the wrong shape, such as a number for "fire" or two verbs in one step,
// ends as BadScript.
TEST_F(TestRangeTest, TheVerbsRefuseWhatTheyCannotDo) {
    EXPECT_EQ(run(Json::parse(R"([{"aim": "Nobody"}])")), headless::EngineFailure);
    EXPECT_NE(errors.find("no object 'Nobody'"), std::string::npos) << errors;
    EXPECT_EQ(run(Json::parse(R"([{"fire": 1}])")), headless::BadScript);
    EXPECT_EQ(run(Json::parse(R"([{"aim": "Crate", "frames": 2}])")), headless::BadScript);
}

} // namespace
} // namespace kits_test
