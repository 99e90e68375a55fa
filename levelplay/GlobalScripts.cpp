#include "GlobalScripts.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"

namespace levelplay {

// A field added to the record needs its launch value here too, or its value carries over from one
// test case to the next.
void GlobalScripts::reset() {
    mainmenu_checkbt = 0;
    gameState = GameState::GameReady;
    damage_player = 0.f;
    HeadShot = false;
    isreset = false;
    DimndCount = 0;
    CurrLevelIndex = 0;
    currIndex = false;
    countBottle = 0;
    playerPassed = false;
    Try = 0;
}

std::string levelIndexText() { return std::to_string(GlobalScripts::CurrLevelIndex); }

void writeStoreToDisk(engine::Engine& engine) {
    if (!engine.store().file().empty()) engine.store().save();
}

// Each reader fetches the static when it is called, so a probe sees the current value and not the
// one at registration.
void registerGlobals(std::map<std::string, std::function<engine::Json()>>& g) {
    g["mainmenu_checkbt"] = [] { return engine::Json(GlobalScripts::mainmenu_checkbt); };
    g["gameState"] = [] { return engine::Json(static_cast<int>(GlobalScripts::gameState)); };
    g["damage_player"] = [] { return engine::floatJson(GlobalScripts::damage_player); };
    g["HeadShot"] = [] { return engine::Json(GlobalScripts::HeadShot); };
    g["isreset"] = [] { return engine::Json(GlobalScripts::isreset); };
    g["DimndCount"] = [] { return engine::Json(GlobalScripts::DimndCount); };
    g["CurrLevelIndex"] = [] { return engine::Json(GlobalScripts::CurrLevelIndex); };
    g["currIndex"] = [] { return engine::Json(GlobalScripts::currIndex); };
    g["countBottle"] = [] { return engine::Json(GlobalScripts::countBottle); };
    g["playerPassed"] = [] { return engine::Json(GlobalScripts::playerPassed); };
    g["Try"] = [] { return engine::Json(GlobalScripts::Try); };
}

} // namespace levelplay
