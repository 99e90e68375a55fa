#pragma once

#include "MissionLevelList.h"

namespace frontend {

// The level list of mission group 1: progress "Tank1", level indices 0..9.
class MissionOneSelection : public MissionLevelList {
public:
    MissionOneSelection() : MissionLevelList({"Tank1", "Open Truck1 Level: ", 0, 1}) {}

    static void describe(engine::TypeBuilder<MissionOneSelection>& t) { describeList(t); }
};

} // namespace frontend
