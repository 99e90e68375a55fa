#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace frontend {

// Writes the kept best result of each level ("★★☆ 1450") under the level's number on its button, once the
// screen starts; a level never won shows nothing. The line is a child added last to each button, so the
// children the screen's own behaviour counts by position keep theirs.
class BestResultLabels : public engine::Behaviour {
public:
    // The level buttons in order.
    std::vector<engine::Ref<engine::GameObject>> levelsContent;
    // The round of entry 0: the range's level number, or the arena's level index with `arena` set.
    int firstRound = 1;
    bool arena = false;
    // Text size of the line, reference pixels.
    int fontSize = 18;

    void start() override;

    static void describe(engine::TypeBuilder<BestResultLabels>& t);
};

} // namespace frontend
