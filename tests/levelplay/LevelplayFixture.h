#pragma once

#include "ambient/AmbientTypes.h"
#include "app/KitVerbs.h"
#include "backend/headless/ScriptRunner.h"
#include "controls/ControlsTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/data/Store.h"
#include "engine/EngineTypes.h"
#include "engine/procedural/Procedural.h"
#include "kits/bullettime/BulletTimeTypes.h"
#include "kits/rifle/Rifle.h"
#include "kits/rifle/RifleTypes.h"
#include "kits/touch/TouchTypes.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/LevelplayTypes.h"
#include "levelplay/SettingsLink.h"
#include "physics/PhysicsWorld.h"
#include "range/RangeTypes.h"
#include "services/AddressOpener.h"
#include "services/CustomAnalytics.h"
#include "services/VantorAds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace levelplay_test {

namespace fs = std::filesystem;
using engine::Json;

// Everything the gameplay scene is made of.
inline void registerAll(engine::TypeRegistry& reg) {
    if (!reg.engineTypesAdded) engine::registerEngineTypes(reg);
    physics::registerTypes(reg);
    rifle::registerTypes(reg);
    bullettime::registerTypes(reg);
    services::registerTypes(reg);
    levelplay::registerTypes(reg);
    range::registerTypes(reg);
    touch::registerTypes(reg);
    controls::registerTypes(reg);
    ambient::registerTypes(reg);
}

inline void prepare(engine::Engine& e) {
    procedural::buildAssets(e.assets());
    physics::attach(e);
    levelplay::linkSettings(e);
}

// A fresh temporary folder per test, removed afterwards.
inline fs::path freshDir(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::temp_directory_path() /
                   ("levelplay-" + what + "-" + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Puts the app-wide values back to their launch state, and records opened addresses instead of opening them.
class LevelplayTest : public ::testing::Test {
protected:
    LevelplayTest() {
        levelplay::GlobalScripts::reset();
        rifle::Rifle::showOverlay = true;
        previousOpener = services::setOpener([this](const std::string& address) {
            if (openerFails) throw std::runtime_error("no opener here");
            opened.push_back(address);
        });
    }
    ~LevelplayTest() override {
        services::setOpener(previousOpener);
        levelplay::GlobalScripts::reset();
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Plays a scripted run of the real scenes (data/) and keeps its output lines.
    int runScript(Json script, const fs::path& configDir = {}) {
        if (dir.empty()) dir = freshDir("run");
        headless::ScriptOptions options;
        options.scenesDir = SR_DATA_DIR;
        options.dataDir = dir;
        options.configDir = configDir;
        options.registerTypes = types;
        options.prepareEngine = [this](engine::Engine& e) {
            prepare(e);
            if (prepareMore) prepareMore(e);
        };
        options.beforeFrame = beforeFrame;
        addKitVerbs(options);
        levelplay::registerGlobals(options.globals);
        options.sentEvents = services::sentEvents;
        std::ostringstream out, err;
        int code = headless::runScriptJson(script, "test", options, out, err);
        errors = err.str();
        lines.clear();
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return code;
    }

    // The output line of the probe step with this index.
    const Json& step(int index) const {
        for (const Json& l : lines)
            if (l.value("step", -1) == index) return l;
        static const Json none;
        ADD_FAILURE() << "no output for step " << index << "; errors: " << errors;
        return none;
    }

    // Optional: more set-up once the engine exists, and a look at it before every frame.
    std::function<void(engine::Engine&)> prepareMore;
    std::function<void(engine::Engine&)> beforeFrame;
    // The types the scenes of runScript may use (the front end's scenes need every type of the game).
    std::function<void(engine::TypeRegistry&)> types = registerAll;
    services::Opener previousOpener;
    std::vector<std::string> opened;
    bool openerFails = false;
    fs::path dir;
    std::vector<Json> lines;
    std::string errors;
};

// An engine with every game type, the built-in assets and physics, on a memory store.
class EngineTest : public LevelplayTest {
protected:
    EngineTest() : e(engine::registerEngineTypes(reg), log) {
        log.echoToStderr = false;
        registerAll(reg);
        prepare(e);
    }

    // Enters a scene made from JSON; fails the test when it does not load.
    void enter(const Json& scene) {
        std::string error;
        auto s = engine::loadSceneJson(e, scene, "fixture.json", error);
        ASSERT_TRUE(s) << error;
        e.enterScene(std::move(s));
    }

    bool logged(const std::string& line) const {
        for (auto& l : log.captured())
            if (l == line) return true;
        return false;
    }

    engine::TypeRegistry reg;
    engine::Log log;
    engine::Engine e;
};

} // namespace levelplay_test
