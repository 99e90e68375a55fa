/*
 * Checks how scene data is taken or refused: JSON text or files go through loadSceneJson,
 * loadSceneFile or the Engine's own scene switching, and the tests compare error texts, null
 * scenes and log lines. The fixture builds one Engine over a type registry and a log, and adds a
 * behaviour with enumeration fields so that the check from number to enumeration can be driven
 * from data. The file tests write into a folder of their own under the temporary directory and
 * remove it at the end.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace engine;

// The gap between 1 and 5 is what the tests use: 2 lies inside the range but is no value, so a
// range check alone would let it through.
enum class Mode : int { Walk = 0, Run = 1, Fly = 5 };
// Bit 4 is left out, so 4 is refused although it is below the highest flag, while 11 is 1 + 2 + 8
// and is taken.
enum class Flags : unsigned { None = 0, Left = 1, Right = 2, Up = 8 };
constexpr Flags operator|(Flags a, Flags b) { return static_cast<Flags>(static_cast<unsigned>(a) | static_cast<unsigned>(b)); }

// A behaviour with enumeration fields, set from data.
struct Modes : Behaviour {
    Mode mode = Mode::Walk;
    Flags flags = Flags::None;
    std::vector<Mode> modes;
    static void describe(TypeBuilder<Modes>& t) {
        t.field("mode", &Modes::mode).field("flags", &Modes::flags).field("modes", &Modes::modes);
    }
};

class SceneFileTest : public ::testing::Test {
protected:
    SceneFileTest() : e(engine::registerEngineTypes(reg), log) {
        registerEngineTypes(reg);
        reg.add<Modes>("Modes");
        log.echoToStderr = false;
    }
    // Declaration order matters: members are built top to bottom and the Engine's constructor
    // takes both the registry and the log, so it has to come after them. It is also destroyed
    // before them.
    TypeRegistry reg;
    Log log;
    Engine e;
};

TEST_F(SceneFileTest, BadScenesAreRefusedWithFilePathAndReason) {
    struct Case {
        const char* scene;
        const char* error;  // the whole message: file, JSON path, reason
    };
    // Indexes in the paths count from zero, so the second object with id 'a' is /objects/1. A bad
    // value in a component field also ends in the value found, after "got". 1e39 is past the
    // largest float, about 3.4e38, though a double holds it, and 4294967296 is 2^32, which would
    // become 0 if cut to 32 bits.
    const Case cases[] = {
        {R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
         "bad.json: /objects/0/components/0/type: unknown component type 'Nope'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Camera", "fov": 3}]}]})",
         "bad.json: /objects/0/components/0/fov: unknown field 'fov' of Camera"},
        {R"({"objects": [{"id": "a", "components": [{"type": "MeshRenderer", "mesh": "Teapot"}]}]})",
         "bad.json: /objects/0/components/0/mesh: unknown mesh 'Teapot' (got \"Teapot\")"},
        {R"({"objects": [{"id": "a", "parent": "nobody"}]})", "bad.json: /objects/0/parent: no object with id 'nobody'"},
        {R"({"objects": [{"id": "a", "transform": {"position": [1, 2]}}]})",
         "bad.json: /objects/0/transform/position: expected [x, y, z]"},
        {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "bad.json: /objects/1/id: duplicate id 'a'"},
        {R"({"objects": 3})", "bad.json: /objects: expected a list of objects"},
        // Quoted data keeps the error on one line.
        {R"({"objects": [{"id": "a", "components": [{"type": "Ui\nText\u0001"}]}]})",
         R"(bad.json: /objects/0/components/0/type: unknown component type 'Ui\nText\x01')"},
        // Numbers the field cannot hold are refused, not wrapped or turned into infinity.
        {R"({"objects": [{"id": "a", "transform": {"position": [0, 1e39, 0]}}]})",
         "bad.json: /objects/0/transform/position/1: number too large for a float"},
        {R"({"objects": [{"id": "a", "layer": 4294967296}]})",
         "bad.json: /objects/0/layer: expected a whole number from -2147483648 to 2147483647"},
        {R"({"objects": [{"id": "a", "components": [{"type": "UiCanvas", "sortOrder": -3000000000}]}]})",
         "bad.json: /objects/0/components/0/sortOrder: expected a whole number from -2147483648 to 2147483647 "
         "(got -3000000000)"},
        {R"({"objects": [{"id": "a", "components": [{"type": "UiSlider", "maxValue": 1e300}]}]})",
         "bad.json: /objects/0/components/0/maxValue: number too large for a float (got 1e+300)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::string error;
        auto scene = loadSceneJson(e, Json::parse(c.scene), "bad.json", error);
        EXPECT_EQ(scene, nullptr);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(SceneFileTest, EnumerationFieldsTakeOnlyTheValuesOfTheirEnumeration) {
    struct Case {
        const char* field;
        const char* value;
        const char* error;  // "" when the value is taken
    };
    // Values are pasted in as raw JSON, hence the inner quotes around Run. 4294967296 would turn
    // into 0, a valid Walk, if narrowed before the check, and -1 as unsigned has every bit set,
    // including those no flag owns. For a list, the path stops at the field and the message gives
    // the element's index, [1], followed by the whole list.
    const Case cases[] = {
        {"mode", "0", ""},
        {"mode", "5", ""},
        {"mode", "2", "bad.json: /objects/0/components/0/mode: object 'a', Modes.mode: not a value of the enumeration (0, 1, 5) (got 2)"},
        {"mode", "-1", "bad.json: /objects/0/components/0/mode: object 'a', Modes.mode: not a value of the enumeration (0, 1, 5) (got -1)"},
        {"mode", "4294967296", "bad.json: /objects/0/components/0/mode: object 'a', Modes.mode: not a value of the enumeration (0, 1, 5) (got 4294967296)"},
        {"mode", "\"Run\"", "bad.json: /objects/0/components/0/mode: expected a whole number (enumeration) (got \"Run\")"},
        {"modes", "[0, 2]", "bad.json: /objects/0/components/0/modes: object 'a', Modes.modes: [1]: not a value of the enumeration (0, 1, 5) (got [0,2])"},
        {"flags", "0", ""},
        {"flags", "11", ""},
        {"flags", "4", "bad.json: /objects/0/components/0/flags: object 'a', Modes.flags: not a combination of the enumeration's flags (1, 2, 8) (got 4)"},
        {"flags", "-1", "bad.json: /objects/0/components/0/flags: object 'a', Modes.flags: not a combination of the enumeration's flags (1, 2, 8) (got -1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        std::string error;
        auto scene = loadSceneJson(e, Json::parse(std::string(R"({"objects": [{"id": "a", "components": [{"type": "Modes", ")") +
                                                  c.field + "\": " + c.value + "}]}]}"),
                                   "bad.json", error);
        EXPECT_EQ(error, c.error);
        // The scene must be null exactly when the row expects an error, so a loader that reports a
        // fault yet hands back a scene also fails.
        EXPECT_EQ(scene == nullptr, *c.error != '\0');
    }
}

TEST_F(SceneFileTest, UnreadableFilesNameTheByteWhereJsonBroke) {
    auto dir = std::filesystem::temp_directory_path() / ("scene-file-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the load reads it.
    std::ofstream(dir / "Broken.json") << "{\"objects\": [ {\"id\": \"a\" ";
    std::string error;
    EXPECT_EQ(loadSceneFile(e, dir / "Broken.json", error), nullptr);
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("byte"), std::string::npos) << error;
    EXPECT_EQ(loadSceneFile(e, dir / "Missing.json", error), nullptr);
    EXPECT_NE(error.find("Missing.json"), std::string::npos) << error;

    // A number too large for a double is a fault of the file like any other, with the place it sits.
    std::ofstream(dir / "Huge.json") << R"({"objects": [{"id": "a", "transform": {"position": [0, 1e999, 0]}}]})";
    // The string still holds the message of the previous failure; the exact comparison passes only
    // if this load replaces it. Unlike 1e39, 1e999 is beyond a double, so the parser itself
    // refuses it.
    EXPECT_EQ(loadSceneFile(e, dir / "Huge.json", error), nullptr);
    EXPECT_EQ(error, (dir / "Huge.json").string() +
                         ": /objects/0/transform/position/1: not valid JSON: number overflow parsing '1e999'");
    std::filesystem::remove_all(dir);
}

// Whether a load comes at start or from a button, a scene that cannot be read costs one line and the scene in
// play goes on.
TEST_F(SceneFileTest, ASceneThatCannotBeReadLeavesTheCurrentOneInPlay) {
    auto dir = std::filesystem::temp_directory_path() / ("scene-load-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Menu.json") << R"({"objects": [{"id": "m", "name": "Menu"}]})";
    std::ofstream(dir / "Huge.json") << R"({"objects": [{"id": "h", "layer": 1e999}]})";
    // The order gives the build indexes: Menu is 0 and Huge is 1, which loadScene(1) asks for
    // below.
    e.setBuildList({"Menu", "Huge"}, dir);

    EXPECT_FALSE(e.enterSceneNow("Huge"));
    // Taking the lines also empties the log, so the counts below start from zero.
    EXPECT_EQ(log.takeCaptured().size(), 1u);
    ASSERT_TRUE(e.enterSceneNow("Menu"));
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "direct");
        std::shared_ptr<AsyncLoad> progress;
        // loadScene returns true although the file is unreadable, so its result does not tell
        // whether the scene loads; that shows only in the log and in which scene is active after
        // the frames.
        if (async) progress = e.loadSceneAsync("Huge");
        else EXPECT_TRUE(e.loadScene(1));
        e.frame(0.02f);
        e.frame(0.02f);
        EXPECT_EQ(e.activeSceneName(), "Menu");
        EXPECT_NE(e.find("Menu"), nullptr);
        const auto lines = log.takeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("number overflow"), std::string::npos) << lines[0];
        if (progress) {
            EXPECT_TRUE(progress->failed);
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
