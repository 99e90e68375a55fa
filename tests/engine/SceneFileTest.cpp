#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace engine;

enum class Mode : int { Walk = 0, Run = 1, Fly = 5 };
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
    SceneFileTest() : e(reg, log) {
        registerEngineTypes(reg);
        reg.add<Modes>("Modes");
        log.echoToStderr = false;
    }
    TypeRegistry reg;
    Log log;
    Engine e;
};

TEST_F(SceneFileTest, BadScenesAreRefusedWithFilePathAndReason) {
    struct Case {
        const char* scene;
        const char* error;  // the whole message: file, JSON path, reason
    };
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
        EXPECT_EQ(scene == nullptr, *c.error != '\0');
    }
}

TEST_F(SceneFileTest, UnreadableFilesNameTheByteWhereJsonBroke) {
    auto dir = std::filesystem::temp_directory_path() / ("scene-file-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Broken.json") << "{\"objects\": [ {\"id\": \"a\" ";
    std::string error;
    EXPECT_EQ(loadSceneFile(e, dir / "Broken.json", error), nullptr);
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("byte"), std::string::npos) << error;
    EXPECT_EQ(loadSceneFile(e, dir / "Missing.json", error), nullptr);
    EXPECT_NE(error.find("Missing.json"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

} // namespace
