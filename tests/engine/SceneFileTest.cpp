#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace engine;

class SceneFileTest : public ::testing::Test {
protected:
    SceneFileTest() : e(reg, log) {
        registerEngineTypes(reg);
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
