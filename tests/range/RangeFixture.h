/*
 * Supplies the base fixture for the range tests: one type registry, one capturing log and one
 * engine that enters an empty scene on construction. Tests create objects in that scene, step time
 * with frames(), then inspect the scene through named() or the captured lines through logged() and
 * countLogged().
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/EngineTypes.h"
#include "kits/bullettime/BulletTimeTypes.h"
#include "kits/rifle/RifleTypes.h"
#include "levelplay/LevelplayTypes.h"
#include "physics/Physics.h"
#include "range/RangeTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace rangetest {

// Every type the range's actors meet, registered once per test.
inline engine::TypeRegistry& allTypes(engine::TypeRegistry& r) {
    engine::registerEngineTypes(r);
    physics::registerTypes(r);
    rifle::registerTypes(r);
    bullettime::registerTypes(r);
    levelplay::registerTypes(r);
    range::registerTypes(r);
    return r;
}

// An engine with an empty scene, driven by hand at 50 frames per second.
class RangeTest : public ::testing::Test {
protected:
    RangeTest() : e(allTypes(reg), log) {
        log.echoToStderr = false;
        e.enterScene(std::make_unique<engine::Scene>());
    }

    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) e.frame(dt);
    }
    bool logged(const std::string& line) const {
        const auto& c = log.captured();
        return std::find(c.begin(), c.end(), line) != c.end();
    }
    int countLogged(const std::string& line) const {
        const auto& c = log.captured();
        return static_cast<int>(std::count(c.begin(), c.end(), line));
    }
    // A prefix match: rfind with position 0 can only match at the start of the name. Objects
    // marked for removal are skipped even while the scene still lists them.
    std::vector<engine::GameObject*> named(const std::string& prefix) {
        std::vector<engine::GameObject*> out;
        for (auto& go : e.activeScene()->objects())
            if (!go->isMarkedForRemoval() && go->name.rfind(prefix, 0) == 0) out.push_back(go.get());
        return out;
    }

    // Members are constructed in declaration order, so reg and log must stay above e, whose
    // constructor is passed both.
    engine::TypeRegistry reg;
    engine::Log log;
    engine::Engine e;
};

} // namespace rangetest
