#pragma once

#include "ambient/AmbientTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace ambient_test {

// An engine with the decorations' types and a scene made of a JSON list of objects.
class AmbientTest : public ::testing::Test {
protected:
    AmbientTest() {
        log.echoToStderr = false;
        engine::registerEngineTypes(reg);
        ambient::registerTypes(reg);
        e = std::make_unique<engine::Engine>(engine::registerEngineTypes(reg), log);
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

    // The active object of that name; a test that names one that is not there fails.
    engine::GameObject& object(const std::string& name) {
        if (engine::GameObject* go = e->find(name)) return *go;
        throw std::runtime_error("no active object " + name);
    }
    template <typename T>
    T& component(const std::string& name) {
        if (T* c = object(name).getComponent<T>()) return *c;
        throw std::runtime_error(name + " has no such component");
    }

    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) e->frame(dt);
    }

    engine::TypeRegistry reg;
    engine::Log log;
    std::unique_ptr<engine::Engine> e;
};

} // namespace ambient_test
