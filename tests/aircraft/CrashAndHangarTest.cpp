#include "PlaneFixture.h"

#include "aircraft/PlaneHangar.h"

#include "engine/base/MathConventions.h"
#include "engine/procedural/Procedural.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace aircraft_test;

namespace {

int countNamed(engine::Engine& e, const std::string& name) {
    int n = 0;
    for (auto& go : e.activeScene()->objects())
        if (go->name == name && !go->isTemplate() && go->activeInHierarchy()) ++n;
    return n;
}

TEST_F(PlaneTest, TouchingAnythingPutsThePlaneBackLevelStoppedAndNotFlying) {
    // A wall across the way 50 units ahead.
    load(std::string(kPlaneObjects).substr(0, std::string(kPlaneObjects).rfind(']')) +
         R"(, {"id": "wall", "name": "Wall", "transform": {"position": [150, 55, 180]},
               "components": [{"type": "BoxCollider", "size": [2, 200, 200]}]}])");
    feed->gamepadButton(GamepadButton::North, true);
    feed->gamepadButton(GamepadButton::West, true);  // the bay open, to see that it stays so
    int resets = 0;
    float nearest = 1e9f;
    float lastX = position().x;
    for (int k = 0; k < 1500 && resets < 2; ++k) {
        frame();
        const float x = position().x;
        nearest = std::min(nearest, x);
        if (x > lastX + 1.f) {
            ++resets;
            SCOPED_TRACE(testing::Message() << "reset " << resets << " in frame " << k);
            // Back at the start point, level; this frame moved it by the acceleration it kept, no more.
            EXPECT_NEAR(x, 203.f, 0.01f);
            EXPECT_EQ(position().y, 55.f);
            EXPECT_EQ(position().z, 180.f);
            const glm::quat facing = object("RERIVE PLANE").transform().rotation();
            EXPECT_GT(std::abs(glm::dot(facing, glm::quat(1, 0, 0, 0))), 1.f - 1e-7f);
            EXPECT_FALSE(flag("is_flying"));
            EXPECT_GT(number("forward_speed"), -0.01f);
            EXPECT_LT(number("forward_constant"), -0.1f) << "the throttle's build-up is kept";
            EXPECT_EQ(state("xbutton_current").get<int>(), 1);
            EXPECT_TRUE(planeBool("RERIVE PLANE WEAPONS DOOR BOOL"));
        }
        lastX = x;
    }
    EXPECT_EQ(resets, 2) << "it flies again and hits the wall again";
    // The nose (4 units ahead of the centre) reached the wall's face, and went past it by no more than two frames'
    // flight (a frame of 1/60 s does not always take a physics step of 0.02 s).
    EXPECT_GT(nearest, 151.f + 4.f - 1.05f);
    EXPECT_LT(nearest, 151.f + 4.f + 0.05f);
}

TEST_F(PlaneTest, WalkingIntoTheHangarSwitchesFromFootToFlyingOnce) {
    const std::string planeTemplates = kPlaneObjects;
    loadScene(R"({"objects": [
        {"id": "player", "name": "Player", "tag": "Player", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "CharacterController", "radius": 0.4, "height": 1.8}]},
        {"id": "hud", "name": "Foot HUD"},
        {"id": "hangar", "name": "Hangar", "transform": {"position": [10, 1, 0]},
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                        {"type": "PlaneHangar", "plane": "@plane", "cameraRig": "@rig",
                         "onFoot": ["@player", "@hud"]}]}],
      "templates": )" + planeTemplates + "}");
    EXPECT_EQ(countNamed(*e, "RERIVE PLANE"), 0);
    frames(5);
    EXPECT_FALSE(object("Hangar").getComponent<aircraft::PlaneHangar>()->boarded());

    auto* walker = object("Player").getComponent<engine::CharacterController>();
    for (int k = 0; k < 40 && e->find("Player"); ++k) {
        walker->move({0.3f, 0.f, 0.f});
        frame();
    }
    EXPECT_TRUE(object("Hangar").getComponent<aircraft::PlaneHangar>()->boarded());
    EXPECT_EQ(e->find("Player"), nullptr) << "the player is switched off";
    EXPECT_EQ(e->find("Foot HUD"), nullptr);
    EXPECT_EQ(countNamed(*e, "RERIVE PLANE"), 1);
    EXPECT_EQ(countNamed(*e, "rerive plane main camera parent object"), 1);

    // The controls now fly the plane, and its camera rig follows.
    feed->gamepadButton(GamepadButton::North, true);
    frames(150);
    EXPECT_TRUE(flag("is_flying"));
    EXPECT_LT(glm::length(object("rerive plane main camera parent object").transform().position() - position()), 1e-4f);
    object("Hangar").getComponent<aircraft::PlaneHangar>()->Board();
    EXPECT_EQ(countNamed(*e, "RERIVE PLANE"), 1) << "boarding twice places no second plane";
}

TEST_F(PlaneTest, TheTestSceneFliesOnTheKeyboardAndShowsGearBayAndFlame) {
    procedural::buildAssets(e->assets());
    std::ifstream in(std::filesystem::path(SR_DATA_DIR) / "TestPlane.json");
    std::stringstream text;
    text << in.rdbuf();
    loadScene(text.str());
    frame();  // the hangar places the plane as the scene starts; it starts in the next frame
    ASSERT_EQ(countNamed(*e, "RERIVE PLANE"), 1);
    EXPECT_TRUE(object("Landing Gear").activeSelf());
    EXPECT_EQ(e->find("Weapon Bay Doors"), nullptr);

    // The keyboard stands in for the pad: Shift throttle, G gear, B weapon bay.
    feed->key("Left Shift", true);
    feed->key("G", true);
    feed->key("B", true);
    frames(100);
    EXPECT_TRUE(flag("is_flying"));
    EXPECT_EQ(e->find("Landing Gear"), nullptr) << "gear up";
    EXPECT_TRUE(e->find("Weapon Bay Doors"));
    EXPECT_EQ(countNamed(*e, "Cannon Barrel"), 2);
    EXPECT_TRUE(e->find("Exhaust Flame"));

    // W pushes the nose down; held for 45 frames the plane dives at 45 degrees into the field and starts again.
    feed->key("W", true);
    frames(45);
    feed->key("W", false);
    bool reset = false;
    for (int k = 0; k < 900 && !reset; ++k) {
        frame();
        reset = !flag("is_flying");
    }
    EXPECT_TRUE(reset);
    EXPECT_NEAR(position().y, 55.f, 1e-3f);
}

} // namespace
