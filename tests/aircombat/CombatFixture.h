#pragma once

#include "controls/ControlsTypes.h"
#include "enemies/EnemiesTypes.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/SceneLoader.h"
#include "engine/procedural/Procedural.h"
#include "kits/aircombat/AirCombatTypes.h"
#include "kits/bullettime/BulletTimeTypes.h"
#include "kits/fps/FpsTypes.h"
#include "kits/rifle/Rifle.h"
#include "kits/rifle/RifleTypes.h"
#include "kits/touch/TouchTypes.h"
#include "levelplay/CombatTypes.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/LevelplayTypes.h"
#include "physics/Physics.h"
#include "services/VantorAds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace combat_test {

using engine::Json;

// Every type a combat round is made of.
inline void registerCombat(engine::TypeRegistry& reg) {
    if (!reg.engineTypesAdded) engine::registerEngineTypes(reg);
    physics::registerTypes(reg);
    rifle::registerTypes(reg);
    bullettime::registerTypes(reg);
    services::registerTypes(reg);
    levelplay::registerTypes(reg);
    touch::registerTypes(reg);
    controls::registerTypes(reg);
    aircombat::registerTypes(reg);
    fps::registerTypes(reg);
    levelplay::registerCombatTypes(reg);
    enemies::registerTypes(reg);
}

// An engine with physics and the combat types on a memory store, and a scene built from JSON lists of objects
// and templates (an object without an id takes its name as one).
class CombatTest : public ::testing::Test {
protected:
    CombatTest() {
        levelplay::GlobalScripts::reset();
        rifle::Rifle::showOverlay = true;
        registerCombat(reg);
        log.echoToStderr = false;
        e = std::make_unique<engine::Engine>(reg, log);
        physics::attach(*e);
    }
    ~CombatTest() override {
        e.reset();
        levelplay::GlobalScripts::reset();
        rifle::Rifle::showOverlay = true;
    }

    void load(const std::string& objects, const std::string& templates = "[]") {
        Json doc{{"objects", Json::parse(objects)}, {"templates", Json::parse(templates)}};
        for (auto& list : {"objects", "templates"})
            for (auto& o : doc[list])
                if (!o.contains("id")) o["id"] = o["name"];
        std::string error;
        auto scene = engine::loadSceneJson(*e, doc, "test.json", error);
        ASSERT_TRUE(scene) << error;
        e->enterScene(std::move(scene));
    }

    // The scene's object of that name, active or not (not one marked for removal); the test stops without one.
    engine::GameObject& object(const std::string& name) {
        if (engine::Scene* scene = e->activeScene())
            for (auto& go : scene->objects())
                if (go->name == name && !go->isMarkedForRemoval()) return *go;
        throw std::runtime_error("no object " + name);
    }
    bool exists(const std::string& name) {
        if (engine::Scene* scene = e->activeScene())
            for (auto& go : scene->objects())
                if (go->name == name && !go->isMarkedForRemoval()) return true;
        return false;
    }
    template <typename T>
    T& component(const std::string& name) {
        if (T* c = object(name).getComponent<T>()) return *c;
        throw std::runtime_error(name + " lacks the component");
    }
    int countNamed(const std::string& name) {
        int n = 0;
        for (auto& go : e->activeScene()->objects()) n += go->name == name && !go->isMarkedForRemoval();
        return n;
    }

    void frames(int n, float dt = 0.02f) {
        for (int k = 0; k < n; ++k) e->frame(dt);
    }
    int logCount(const std::string& line) const {
        return static_cast<int>(std::count(log.captured().begin(), log.captured().end(), line));
    }

    engine::TypeRegistry reg;
    engine::Log log;
    std::unique_ptr<engine::Engine> e;
};

} // namespace combat_test
