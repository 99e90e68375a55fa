#pragma once

#include "MissionLevelList.h"

namespace frontend {

// The level list of mission group 3: progress "Tank3", level indices 20..29.
class MissionThreeSelection : public MissionLevelList {
public:
    MissionThreeSelection() : MissionLevelList({"Tank3", "Open Truck1 Level: ", 20, 3}) {}

    static void describe(engine::TypeBuilder<MissionThreeSelection>& t) { describeList(t); }
};

} // namespace frontend
