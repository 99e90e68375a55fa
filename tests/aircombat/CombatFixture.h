#pragma once

#include "kits/KitFixture.h"

#include "controls/ControlsTypes.h"
#include "enemies/EnemiesTypes.h"
#include "engine/input/Input.h"
#include "engine/procedural/Procedural.h"
#include "kits/aircombat/AirCombatTypes.h"
#include "kits/fps/FpsTypes.h"
#include "kits/touch/TouchTypes.h"
#include "levelplay/CombatTypes.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/LevelplayTypes.h"
#include "services/VantorAds.h"

#include <algorithm>
#include <string>

namespace combat_test {

using engine::Json;

// The kits' test engine with every type a combat round is made of: the level spine, the controls, the
// air-combat and first-person kits, the combat HUD and the enemies.
class CombatTest : public kits_test::KitTest {
protected:
    CombatTest() {
        levelplay::GlobalScripts::reset();
        services::registerTypes(reg);
        levelplay::registerTypes(reg);
        touch::registerTypes(reg);
        controls::registerTypes(reg);
        aircombat::registerTypes(reg);
        fps::registerTypes(reg);
        levelplay::registerCombatTypes(reg);
        enemies::registerTypes(reg);
    }
    ~CombatTest() override { levelplay::GlobalScripts::reset(); }

    // Whether the scene holds an object of that name that is not on its way out.
    bool exists(const std::string& name) { return countNamed(name) > 0; }
    int countNamed(const std::string& name) {
        int n = 0;
        for (auto& go : e->activeScene()->objects()) n += go->name == name && !go->isMarkedForRemoval();
        return n;
    }
    int logCount(const std::string& line) const {
        return static_cast<int>(std::count(log.captured().begin(), log.captured().end(), line));
    }
};

} // namespace combat_test
