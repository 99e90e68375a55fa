#include "BulletTimeTypes.h"

#include "ActionCamera.h"
#include "ActionPreset.h"
#include "Bullet.h"
#include "BulletTarget.h"

#include "engine/TypeRegistry.h"

namespace bullettime {

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<Bullet>("Bullet");
    registry.add<BulletTarget>("BulletTarget");
    registry.add<ActionCamera>("ActionCamera");
    registry.add<ActionPreset>("ActionPreset");
    registry.add<DefaultActionPreset, ActionPreset>("DefaultActionPreset");
}

} // namespace bullettime
