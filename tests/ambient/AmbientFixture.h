#pragma once

#include "ambient/AmbientTypes.h"

#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/SceneLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ambient_test {

// An engine with the decorations' types and a scene made of a JSON list of objects.
class AmbientTest : public ::testing::Test {
protected:
    AmbientTest() {
        log.echoToStderr = false;
        engine::registerEngineTypes(reg);
        ambient::registerTypes(reg);
        e = std::make_unique<engine::Engine>(reg, log);
    }

    // Builds a scene from its objects (each given an id when it has none); the error when the scene is refused.
    std::string load(const std::string& objects) {
        engine::Json list = engine::Json::parse(objects);
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i].contains("id")) list[i]["id"] = "object" + std::to_string(i);
        std::string error;
        auto scene = engine::loadSceneJson(*e, engine::Json{{"objects", list}}, "test.json", error);
        if (scene) e->enterScene(std::move(scene));
        return error;
    }

    engine::GameObject& object(const std::string& name) {
        engine::GameObject* go = e->find(name);
        EXPECT_TRUE(go) << "no object " << name;
        return *go;
    }
    template <typename T>
    T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        EXPECT_TRUE(c) << name << " lacks the component";
        return *c;
    }

    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) e->frame(dt);
    }

    engine::TypeRegistry reg;
    engine::Log log;
    std::unique_ptr<engine::Engine> e;
};

} // namespace ambient_test
