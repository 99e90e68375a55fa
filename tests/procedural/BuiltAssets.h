#pragma once

#include "engine/core/Assets.h"
#include "engine/procedural/Procedural.h"

// The registry as the game has it, built once per test program: the engine's defaults, then everything of ours.
inline const engine::AssetRegistry& built() {
    static const engine::AssetRegistry registry = [] {
        engine::AssetRegistry r;
        r.addEngineDefaults();
        procedural::buildAssets(r);
        return r;
    }();
    return registry;
}
