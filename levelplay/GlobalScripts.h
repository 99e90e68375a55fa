#pragma once

#include "engine/base/Value.h"

#include <functional>
#include <map>
#include <string>

namespace engine {
class Engine;
}

namespace levelplay {

// Keys of the persistent store. The texts are exact ("Enviroment" has no n before its m).
namespace keys {
inline constexpr const char* CurrentLevel = "CurrentLevel";                    // int, 1-based level to play
inline constexpr const char* LevelOpen = "LevelOpen";                          // int, unlocked levels
inline constexpr const char* SoundValue = "SoundValue";                        // float, master volume 0..1
inline constexpr const char* Rated = "Rated";                                  // int, 1 once the player rated
inline constexpr const char* RateSeen = "RateSeen";                            // int, times rating was postponed
inline constexpr const char* onfail = "onfail";                                // int, runs 1, 2, 3, 4, 0, 1 ...
inline constexpr const char* InventoryStoredToLoad = "InventoryStoredToLoad";  // int, 1 when left mid-level
inline constexpr const char* Tank2 = "Tank2";                                  // int, unlocked levels of group 2
inline constexpr const char* Tank3 = "Tank3";                                  // int, unlocked levels of group 3
inline constexpr const char* Tank4 = "Tank4";                                  // int, unlocked levels of group 4
inline constexpr const char* Mode = "Mode";                                    // int, play mode of the mode screen
inline constexpr const char* Enviroment = "Enviroment";                        // int, environment 0..3
} // namespace keys

// Scenes the game loads by name.
namespace scenes {
inline constexpr const char* MainMenu_KT7 = "MainMenu_KT7";
inline constexpr const char* GamePlay_KT7 = "GamePlay_KT7";
inline constexpr const char* Mission_KT7 = "Mission_KT7";
inline constexpr const char* GamePlay = "GamePlay";
// Where the in-game HUD's pause menu goes.
inline constexpr const char* Mainmenu = "Mainmenu";
} // namespace scenes

// The app-wide record: lives for one run of the app, starts from zero at every launch, is never saved.
struct GlobalScripts {
    enum class GameState { GameReady = 0, GamePlaying = 1 };

    // Declaration order is part of the record; only CurrLevelIndex is used, the rest keep their zero values.
    static inline int mainmenu_checkbt = 0;
    static inline GameState gameState = GameState::GameReady;
    static inline float damage_player = 0.f;
    static inline bool HeadShot = false;
    static inline bool isreset = false;
    static inline int DimndCount = 0;
    // 0-based index of the level being played ("CurrentLevel" - 1 with the level selection's bindings).
    static inline int CurrLevelIndex = 0;
    static inline bool currIndex = false;
    static inline int countBottle = 0;
    static inline bool playerPassed = false;
    static inline int Try = 0;

    // Back to the launch values (a fresh run of the app; tests call it between cases).
    static void reset();
};

// CurrLevelIndex as decimal text, the detail of the gameplay scene's analytics events.
std::string levelIndexText();

// "Write the store to disk": saves the persistent store (a memory-only store, as in tests, has no file to write).
void writeStoreToDisk(engine::Engine& engine);

// Makes the record readable by the scripted runner's probes (global:CurrLevelIndex and the other fields): adds
// a reader per field to `globals`, by the field's name.
void registerGlobals(std::map<std::string, std::function<engine::Json()>>& globals);

} // namespace levelplay
