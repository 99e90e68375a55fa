/*
 * Registers the range's actor components, each under a string equal to its class name, lower-case
 * ones included. The strings are the registry's keys, so a changed spelling here has to be matched
 * wherever a type is looked up by name. A new actor needs its header above and a line below.
 */
#include "ActorTypes.h"

#include "APCustom_BulletFollowPreset.h"
#include "BreakableObject.h"
#include "bullethitsound.h"
#include "circlefill.h"
#include "DetectTarget.h"
#include "ExplodeMesh.h"
#include "GirlAnimations.h"
#include "lootbottle.h"
#include "moveforward.h"
#include "SniperZoom.h"
#include "successout.h"
#include "SwitchFPSorSniperKit.h"
#include "triggerattack.h"

#include "engine/core/TypeRegistry.h"
#include "kits/bullettime/ActionPreset.h"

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
    // The only entry that also names a base type, ActionPreset, whose overrides this preset
    // supplies.
    registry.add<APCustom_BulletFollowPreset, bullettime::ActionPreset>("APCustom_BulletFollowPreset");
    registry.add<ExplodeMesh>("ExplodeMesh");
}

} // namespace range
