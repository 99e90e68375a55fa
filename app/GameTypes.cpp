#include "GameTypes.h"

#include "DemoBehaviours.h"

#include "engine/EngineTypes.h"
#include "engine/TypeRegistry.h"

void registerGameTypes(engine::TypeRegistry& registry) {
    engine::registerEngineTypes(registry);
    demo::registerTypes(registry);
}

void prepareGameEngine(engine::Engine&) {}
