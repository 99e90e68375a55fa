/*
 * Enters the front-end component types in the registry, each under a string equal to its class
 * name. The string and the class are separate arguments, so renaming a class leaves its registered
 * name as it was until the string is changed too.
 */
#include "FrontendTypes.h"

#include "BestResultLabels.h"
#include "HorseSelection.h"
#include "LoadingShortcut.h"
#include "MainMenu_KT7.h"
#include "MenuBackdrop.h"
#include "MiniGameIndex.h"
#include "MissionFourSelection.h"
#include "MissionOneSelection.h"
#include "MissionOneSelection_KT7.h"
#include "MissionSelection.h"
#include "MissionThreeSelection.h"
#include "MissionTwoSelection.h"
#include "MoreGames.h"
#include "PopUp.h"
#include "RangeModeSwitch.h"
#include "RateUS.h"
#include "SliderFromStore.h"
#include "sliderloading.h"
#include "StoredChoiceMark.h"

#include "engine/core/TypeRegistry.h"

namespace frontend {

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<MainMenu_KT7>("MainMenu_KT7");
    // Separate from MissionOneSelection below: this one derives directly from Behaviour, not from
    // MissionLevelList.
    registry.add<MissionOneSelection_KT7>("MissionOneSelection_KT7");
    registry.add<MiniGameIndex>("MiniGameIndex");
    registry.add<HorseSelection>("HorseSelection");
    registry.add<MissionSelection>("MissionSelection");
    // The group lists are registered but not their base MissionLevelList, whose constructor needs
    // a MissionGroup.
    registry.add<MissionOneSelection>("MissionOneSelection");
    registry.add<MissionTwoSelection>("MissionTwoSelection");
    registry.add<MissionThreeSelection>("MissionThreeSelection");
    registry.add<MissionFourSelection>("MissionFourSelection");
    registry.add<sliderloading>("sliderloading");
    registry.add<PopUp>("PopUp");
    registry.add<RateUS>("RateUS");
    registry.add<MoreGames>("MoreGames");
    registry.add<SliderFromStore>("SliderFromStore");
    registry.add<RangeModeSwitch>("RangeModeSwitch");
    registry.add<LoadingShortcut>("LoadingShortcut");
    registry.add<StoredChoiceMark>("StoredChoiceMark");
    // Declared in MenuBackdrop.h, the one type here whose header has another name.
    registry.add<MenuCameraDrift>("MenuCameraDrift");
    registry.add<BestResultLabels>("BestResultLabels");
}

} // namespace frontend
