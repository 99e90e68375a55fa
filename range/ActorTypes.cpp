/*
 * Fills the type registry with the range's actor components. Each is added under a string equal to
 * its class name, but the two are separate: renaming a class in C++ leaves its registered name as
 * it was until the string is changed too.
 */
#include "ActorTypes.h"

#include "APCustom_BulletFollowPreset.h"
#include "BreakableObject.h"
#include "DetectTarget.h"
#include "ExplodeMesh.h"
#include "GirlAnimations.h"
#include "SniperZoom.h"
#include "SwitchFPSorSniperKit.h"
#include "bullethitsound.h"
#include "circlefill.h"
#include "lootbottle.h"
#include "moveforward.h"
#include "successout.h"
#include "triggerattack.h"

#include "kits/bullettime/ActionPreset.h"
#include "engine/TypeRegistry.h"

namespace range {

void registerActorTypes(engine::TypeRegistry& registry) {
    registry.add<GirlAnimations>("GirlAnimations");
    registry.add<BreakableObject>("BreakableObject");
    registry.add<bullethitsound>("bullethitsound");
    registry.add<DetectTarget>("DetectTarget");
    registry.add<lootbottle>("lootbottle");
    registry.add<moveforward>("moveforward");
    registry.add<successout>("successout");
    registry.add<triggerattack>("triggerattack");
    registry.add<SniperZoom>("SniperZoom");
    registry.add<SwitchFPSorSniperKit>("SwitchFPSorSniperKit");
    registry.add<circlefill>("circlefill");
    // This type overrides ActionPreset's handlers, and it is the one entry here that also names
    // its base to the registry.
    registry.add<APCustom_BulletFollowPreset, bullettime::ActionPreset>("APCustom_BulletFollowPreset");
    registry.add<ExplodeMesh>("ExplodeMesh");
}

} // namespace range
