/*
 * Registers the kit's types by name and ties the shared impact flag to the leaving of a scene.
 */
#include "BulletTimeTypes.h"

#include "ActionCamera.h"
#include "ActionPreset.h"
#include "Bullet.h"
#include "BulletTarget.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace bullettime {

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<Bullet>("Bullet");
    registry.add<BulletTarget>("BulletTarget");
    registry.add<ActionCamera>("ActionCamera");
    registry.add<ActionPreset>("ActionPreset");
    registry.add<DefaultActionPreset, ActionPreset>("DefaultActionPreset");
}

void attach(engine::Engine& engine) {
    // Each call adds one more callback to the hook list; it captures nothing, as the flag is
    // static.
    engine.hooks().sceneLeaving.push_back([](engine::Scene&) { BulletTarget::rearmImpact(); });
}

} // namespace bullettime
