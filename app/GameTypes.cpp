/*
 * Gathers the set-up calls of the engine and the game's modules, so that a start-up needs one call
 * for types and one for systems. The order is the one Monkey follows: fill a registry, build an
 * engine on it, then prepare that engine before entering the first scene.
 */
#include "GameTypes.h"

#include "ReplayKeeper.h"

#include "DemoBehaviours.h"

#include "aircraft/AircraftTypes.h"
#include "ambient/AmbientTypes.h"
#include "ambient/FrameTimeToggle.h"
#include "controls/ControlsTypes.h"
#include "enemies/EnemiesTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/EngineTypes.h"
#include "engine/procedural/Procedural.h"
#include "frontend/FrontendTypes.h"
#include "kits/aircombat/AirCombatTypes.h"
#include "kits/bullettime/BulletTimeTypes.h"
#include "kits/fps/FpsTypes.h"
#include "kits/rifle/RifleTypes.h"
#include "kits/touch/TouchTypes.h"
#include "levelplay/CombatTypes.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/LevelplayTypes.h"
#include "levelplay/SettingsLink.h"
#include "physics/PhysicsWorld.h"
#include "range/RangeTypes.h"
#include "services/StartupTypes.h"
#include "services/VantorAds.h"

void registerGameTypes(engine::TypeRegistry& registry) {
    engine::registerEngineTypes(registry);
    physics::registerTypes(registry);
    demo::registerTypes(registry);
    rifle::registerTypes(registry);
    bullettime::registerTypes(registry);
    // The services and levelplay modules each register in two parts, so both of their calls are
    // needed.
    services::registerTypes(registry);
    services::registerStartupTypes(registry);
    frontend::registerTypes(registry);
    levelplay::registerTypes(registry);
    range::registerTypes(registry);
    touch::registerTypes(registry);
    controls::registerTypes(registry);
    aircraft::registerTypes(registry);
    ambient::registerTypes(registry);
    aircombat::registerTypes(registry);
    fps::registerTypes(registry);
    levelplay::registerCombatTypes(registry);
    enemies::registerTypes(registry);
}

void prepareGameEngine(engine::Engine& engine) {
    procedural::buildAssets(engine.assets());
    attachGameSystems(engine);
}

// Works on the one engine passed in; Monkey, which builds a new engine for each launch, comes
// through here every time.
void attachGameSystems(engine::Engine& engine) {
    physics::attach(engine);
    rifle::attach(engine);
    bullettime::attach(engine);
    ambient::installFrameTimeToggle(engine);
    levelplay::linkSettings(engine);
    // The scripted aim and fire verbs look the keeper up with ReplayKeeper::of and skip their
    // notes when it gives null.
    ReplayKeeper::attach(engine);
}
