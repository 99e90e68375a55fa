/*
 * Enters the level-play components in the engine's type registry, each under a string equal to its
 * class name.
 */
#include "LevelplayTypes.h"

#include "ControlPrompts.h"
#include "DialogPage.h"
#include "MenuKeys.h"
#include "Fail_Home.h"
#include "Fail_Restart.h"
#include "GameDialogs_KT7.h"
#include "GameManager_KT7.h"
#include "LevelIntro.h"
#include "LevelManger.h"
#include "LevelRating.h"
#include "ObjectiveHandler.h"
#include "pause_Home.h"
#include "pause_restart.h"
#include "pause_resume.h"
#include "ReadyCard.h"
#include "SettingsScreen.h"
#include "Success_Home.h"
#include "Success_Next.h"
#include "Success_Restart.h"
#include "TimeController.h"
#include "UiBullets.h"
#include "WatchReplay.h"

#include "engine/core/TypeRegistry.h"

namespace levelplay {

// The add calls are templates over the component classes, so each class needs its header included
// above; a new component takes both an include and an entry here. LevelplayTypes.h merely
// forward-declares TypeRegistry, which is why its full definition is included in this file.
// LevelStartSounds has no entry: its pure virtual methods mean that it cannot be instantiated
// itself. A class name changed in code leaves its string here as it was, so the two have to be
// kept in step by hand.
void registerTypes(engine::TypeRegistry& registry) {
    registry.add<LevelManger>("LevelManger");
    registry.add<GameManager_KT7>("GameManager_KT7");
    registry.add<GameDialogs_KT7>("GameDialogs_KT7");
    registry.add<Success_Home>("Success_Home");
    registry.add<Success_Next>("Success_Next");
    registry.add<Success_Restart>("Success_Restart");
    registry.add<Fail_Home>("Fail_Home");
    registry.add<Fail_Restart>("Fail_Restart");
    registry.add<pause_Home>("pause_Home");
    registry.add<pause_restart>("pause_restart");
    registry.add<pause_resume>("pause_resume");
    registry.add<ObjectiveHandler>("ObjectiveHandler");
    registry.add<LevelIntro>("LevelIntro");
    registry.add<UiBullets>("UiBullets");
    registry.add<TimeController>("TimeController");
    registry.add<ReadyCard>("ReadyCard");
    registry.add<ControlPrompts>("ControlPrompts");
    registry.add<DialogPage>("DialogPage");
    registry.add<MenuKeys>("MenuKeys");
    registry.add<SettingsScreen>("SettingsScreen");
    registry.add<LevelRating>("LevelRating");
    registry.add<WatchReplay>("WatchReplay");
}

} // namespace levelplay
