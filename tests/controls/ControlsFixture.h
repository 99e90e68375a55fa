/*
 * Gives the controls tests a running engine and helpers to load a scene, feed it touches, step
 * time and look up objects. A test calls load first, since the lookups work on the scene it
 * enters, then sets input and runs frames to let the components react. Some state is static and
 * outlives the engine, so it is reset around every test.
 */
#pragma once

#include "controls/ControlsTypes.h"
#include "controls/FPSInputControllerMobile.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/EngineTypes.h"
#include "kits/rifle/Rifle.h"
#include "kits/rifle/RifleTypes.h"
#include "kits/touch/TouchTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace controls_test {

using controls::FPSInputControllerMobile;

// An engine with the rifle kit, the touch kit and the controls, and a scene built from a JSON list of objects.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() {
        engine::registerEngineTypes(reg);
        rifle::registerTypes(reg);
        touch::registerTypes(reg);
        log.echoToStderr = false;
        resetProgramState();
        controls::registerTypes(reg);
        e = std::make_unique<engine::Engine>(engine::registerEngineTypes(reg), log);
    }
    ~ControlsTest() override {
        // The engine goes first, so whatever its objects change in the static state on their way
        // out is reset too.
        e.reset();
        resetProgramState();
    }

    static void resetProgramState() {
        FPSInputControllerMobile::bulletCount = 0;
        rifle::Rifle::showOverlay = true;
    }

    void load(const std::string& objects) {
        std::string error;
        auto scene = engine::loadSceneJson(*e, engine::Json::parse(R"({"objects": )" + objects + "}"), "test.json", error);
        ASSERT_TRUE(scene) << error;
        e->enterScene(std::move(scene));
    }

    // The fallback scan compares names alone, whether or not an object is active; of several
    // objects with the same name it gives the last.
    engine::GameObject& object(const std::string& name) {
        engine::GameObject* go = e->find(name);
        if (!go)
            for (auto& o : e->activeScene()->objects())
                if (o->name == name) go = o.get();
        EXPECT_TRUE(go) << "no object " << name;
        return *go;
    }
    template <typename T>
    T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        EXPECT_TRUE(c) << name << " lacks the component";
        return *c;
    }

    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) e->frame(dt);
    }
    // Runs frames until game time reaches t.
    void runUntil(double t, float dt = 0.05f) {
        while (e->time().time < t - 1e-6) e->frame(dt);
    }

    // One finger for the next frame, in touch space (origin bottom-left).
    void finger(engine::TouchPhase phase, glm::vec2 at, int id = 0) {
        // Passes a list of this one touch; a test with several fingers at once builds its own
        // list.
        engine::Touch t;
        t.fingerId = id;
        t.phase = phase;
        t.position = at;
        e->input().setTouches({t});
    }
    void noFingers() { e->input().setTouches({}); }

    int logCount(const std::string& line) const {
        // Counts exact whole lines, trailing spaces included.
        return static_cast<int>(std::count(log.captured().begin(), log.captured().end(), line));
    }

    // The registry and the log are declared before the engine that is built on them, so they are
    // destroyed after it.
    engine::TypeRegistry reg;
    engine::Log log;
    std::unique_ptr<engine::Engine> e;
};

} // namespace controls_test
