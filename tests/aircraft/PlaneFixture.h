#pragma once

#include "aircraft/AircraftTypes.h"
#include "aircraft/RERIVE_PLANE_SCRIPT.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/EngineTypes.h"
#include "engine/interface/InputMapping.h"
#include "physics/Physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace aircraft_test {

using engine::GamepadAxis;
using engine::GamepadButton;

constexpr float kFrame = 1.f / 60.f;

// The plane, its two cannons and its camera rig, high above nothing, level at its start point.
inline const char* kPlaneObjects = R"json([
  {"id": "plane", "name": "RERIVE PLANE", "transform": {"position": [203, 55, 180]},
   "components": [{"type": "RERIVE_PLANE_SCRIPT"}, {"type": "Animator"},
                  {"type": "AudioSource", "playOnAwake": false},
                  {"type": "Rigidbody", "useGravity": false, "constraints": 63},
                  {"type": "BoxCollider", "size": [8, 1.4, 9]}]},
  {"id": "cannon0", "name": "RERIVE CANNON ANIMATED", "parent": "plane", "components": [{"type": "Animator"}]},
  {"id": "cannon1", "name": "RERIVE CANNON ANIMATED (1)", "parent": "plane", "components": [{"type": "Animator"}]},
  {"id": "rig", "name": "rerive plane main camera parent object"}
])json";

// An engine with physics and the aircraft types. Input enters as a device's: through an InputFeed.
class PlaneTest : public ::testing::Test {
protected:
    PlaneTest() {
        log.echoToStderr = false;
        engine::registerEngineTypes(reg);
        physics::registerTypes(reg);
        aircraft::registerTypes(reg);
        e = std::make_unique<engine::Engine>(engine::registerEngineTypes(reg), log);
        physics::attach(*e);
        feed = std::make_unique<engine::InputFeed>(e->input());
    }

    // Builds a scene from a JSON list of objects (the plane's by default) and runs its first frame.
    void load(const std::string& objects = kPlaneObjects) { loadScene(R"({"objects": )" + objects + "}"); }
    void loadScene(const std::string& sceneJson) {
        std::string error;
        auto scene = engine::loadSceneJson(*e, engine::Json::parse(sceneJson), "test.json", error);
        ASSERT_TRUE(scene) << error;
        e->enterScene(std::move(scene));
        frame();
    }

    // One frame at 60 frames a second with the controls as they are now.
    void frame() {
        feed->flush();
        e->frame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    engine::GameObject& object(const std::string& name) {
        engine::GameObject* go = e->find(name);
        EXPECT_TRUE(go) << "no object " << name;
        return *go;
    }
    aircraft::RERIVE_PLANE_SCRIPT& plane() {
        return *object("RERIVE PLANE").getComponent<aircraft::RERIVE_PLANE_SCRIPT>();
    }
    // The plane's state, read as the scripted runner's probes read it.
    engine::Json state(const std::string& field) {
        const engine::FieldInfo* f = reg.find("RERIVE_PLANE_SCRIPT")->findField(field);
        EXPECT_TRUE(f) << "no field " << field;
        return f ? f->read(&plane()) : engine::Json();
    }
    float number(const std::string& field) { return state(field).get<float>(); }
    bool flag(const std::string& field) { return state(field).get<bool>(); }
    bool planeBool(const std::string& parameter) {
        return object("RERIVE PLANE").getComponent<engine::Animator>()->getBool(parameter);
    }
    glm::vec3 position() { return object("RERIVE PLANE").transform().position(); }

    engine::TypeRegistry reg;
    engine::Log log;
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<engine::InputFeed> feed;
};

} // namespace aircraft_test
