#pragma once

#include "MissionLevelList.h"

namespace frontend {

// The level list of mission group 4: progress "Tank4", level indices 30..39.
class MissionFourSelection : public MissionLevelList {
public:
    MissionFourSelection() : MissionLevelList({"Tank4", "Open Truck1 Level: ", 30, 4}) {}

    static void describe(engine::TypeBuilder<MissionFourSelection>& t) { describeList(t); }
};

} // namespace frontend
