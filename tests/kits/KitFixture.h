#pragma once

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "kits/bullettime/ActionCamera.h"
#include "kits/bullettime/Bullet.h"
#include "kits/bullettime/BulletTarget.h"
#include "kits/bullettime/BulletTimeTypes.h"
#include "kits/rifle/Rifle.h"
#include "kits/rifle/RifleTypes.h"
#include "physics/Physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kits_test {

// Writes down every "ApplyDamage" it receives, as "OBJECT VALUE", into one list shared by all of them.
class DamageLog : public engine::Behaviour {
public:
    static inline std::vector<std::string> calls;
    void applyDamage(float amount) { calls.push_back(gameObject().name + " " + std::to_string(static_cast<int>(amount))); }
    static void describe(engine::TypeBuilder<DamageLog>& t) { t.op("ApplyDamage", &DamageLog::applyDamage); }
};

// The kits keep a few program-wide flags; every test starts from their defaults.
inline void resetKitState() {
    rifle::Rifle::showOverlay = true;
    bullettime::BulletTarget::impactArmed = true;
    DamageLog::calls.clear();
}

// An engine with physics and both kits, and a scene built from a JSON list of objects.
class KitTest : public ::testing::Test {
protected:
    KitTest() {
        physics::registerTypes(reg);
        rifle::registerTypes(reg);
        bullettime::registerTypes(reg);
        reg.add<DamageLog>("DamageLog");
        log.echoToStderr = false;
        e = std::make_unique<engine::Engine>(engine::registerEngineTypes(reg), log);
        physics::attach(*e);
        resetKitState();
    }
    ~KitTest() override {
        e.reset();
        resetKitState();
    }

    // Enters a scene of these objects (and templates); an object without an id takes its name as one. Fails the
    // test when the loader refuses the scene.
    void load(const std::string& objects, const std::string& templates = "[]") {
        engine::Json doc{{"objects", engine::Json::parse(objects)}, {"templates", engine::Json::parse(templates)}};
        for (auto& list : {"objects", "templates"})
            for (auto& o : doc[list])
                if (!o.contains("id")) o["id"] = o["name"];
        std::string error;
        auto scene = engine::loadSceneJson(*e, doc, "test.json", error);
        ASSERT_TRUE(scene) << error;
        e->enterScene(std::move(scene));
    }

    // The scene's object of that name, active or not; the test stops when there is none.
    engine::GameObject& object(const std::string& name) {
        if (engine::Scene* scene = e->activeScene())
            for (auto& go : scene->objects())
                if (go->name == name) return *go;
        throw std::runtime_error("no object " + name);
    }
    template <typename T>
    T& component(const std::string& name) {
        if (T* c = object(name).getComponent<T>()) return *c;
        throw std::runtime_error(name + " lacks the component");
    }

    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) e->frame(dt);
    }

    engine::TypeRegistry reg;
    engine::Log log;
    std::unique_ptr<engine::Engine> e;
};

} // namespace kits_test
