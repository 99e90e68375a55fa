#pragma once

#include "MissionLevelList.h"

namespace frontend {

// The level list of mission group 2: progress "Tank2", level indices 10..19.
class MissionTwoSelection : public MissionLevelList {
public:
    MissionTwoSelection() : MissionLevelList({"Tank2", "Open Truck2 Level: ", 10, 2}) {}

    static void describe(engine::TypeBuilder<MissionTwoSelection>& t) { describeList(t); }
};

} // namespace frontend
