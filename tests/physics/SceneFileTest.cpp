/*
 * Checks how scene JSON becomes physics components, for both bad and good input. Bad values must
 * yield no scene and an error that locates the mistake. A good document is entered into the engine
 * and simulated, then probed with raycasts to show that the declared components really act.
 */
#include "PhysicsFixture.h"

#include "engine/core/SceneLoader.h"

namespace physics_test {
namespace {

class SceneFileTest : public PhysicsFixture {
protected:
    // The id and the name differ in case, so a match on 'Crate' proves that the message quotes the
    // name.
    std::unique_ptr<Scene> load(const Json& components, std::string& error) {
        Json doc = {{"objects", Json::array({{{"id", "crate"}, {"name", "Crate"}, {"components", components}}})}};
        return loadSceneJson(e, doc, "test.json", error);
    }
};

TEST_F(SceneFileTest, RefusesImpossibleValuesNamingObjectAndField) {
    struct Case {
        const char* component;
        const char* field;
        Json value;
    };
    // The two directions lie just outside either end of the accepted values, and 64 is the bit
    // above the highest one in 56, the FreezeRotation mask used below.
    std::vector<Case> cases = {
        {"BoxCollider", "size", Json::array({1, -2, 1})},
        {"CapsuleCollider", "radius", -0.5},
        {"CapsuleCollider", "height", -1},
        {"CapsuleCollider", "direction", 3},
        {"CapsuleCollider", "direction", -1},
        {"CharacterController", "radius", -1},
        {"Rigidbody", "mass", 0},
        {"Rigidbody", "constraints", 64},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field);
        std::string error;
        EXPECT_FALSE(load(Json::array({{{"type", c.component}, {c.field, c.value}}}), error));
        EXPECT_NE(error.find("'Crate'"), std::string::npos) << error;
        // For the first case the message must contain both "/components/0/size" and
        // "BoxCollider.size".
        EXPECT_NE(error.find(std::string("/components/0/") + c.field), std::string::npos) << error;
        EXPECT_NE(error.find(std::string(c.component) + "." + c.field), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(load(Json::array({{{"type", "MeshCollider"}}}), error));
    EXPECT_NE(error.find("'Crate'"), std::string::npos) << error;
    EXPECT_NE(error.find("MeshCollider.mesh"), std::string::npos) << error;
}

TEST_F(SceneFileTest, DeclaresBodiesAndCollidersThatWorkOnceEntered) {
    auto cube = std::make_shared<Mesh>();
    cube->name = "TestQuad";
    cube->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    cube->submeshes = {{0, 1, 2, 0, 2, 3}};
    // The document refers to the mesh by name, so it is registered before loading.
    e.assets().add(cube);
    Json doc = Json::parse(R"({"objects": [
        {"id": "ground", "components": [{"type": "MeshCollider", "mesh": "TestQuad"}]},
        {"id": "crate", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
                        {"type": "Rigidbody", "mass": 2, "constraints": 56}]},
        {"id": "ghost", "transform": {"position": [0, 0, 6]},
         "components": [{"type": "BoxCollider", "enabled": false}]}
    ]})");
    std::string error;
    auto scene = loadSceneJson(e, doc, "test.json", error);
    ASSERT_TRUE(scene) << error;
    e.enterScene(std::move(scene));
    auto* crate = e.find("crate");
    EXPECT_EQ(crate->getComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_FALSE(e.find("ghost")->getComponent<BoxCollider>()->enabled);
    // The ray starts 4 units from the ghost's centre and reaches 5, so only the disabled collider
    // explains a miss.
    EXPECT_FALSE(world().raycast(Ray{{0, 0, 10}, {0, 0, -1}}, 5.f));

    for (int i = 0; i < 150; ++i) e.frame(0.02f);
    // Three simulated seconds let the crate drop from 3 and settle with its centre half its height
    // above the ground.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    // At x = z = 2 the ray passes beside the crate, whose sides are at 0.5, and meets the ground,
    // which extends to 5.
    auto hit = world().raycast(Ray{{2, 10, 2}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "ground");
    EXPECT_NEAR(hit->normal.y, 1.f, 1e-3f);
}

} // namespace
} // namespace physics_test
