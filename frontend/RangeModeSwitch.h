#pragma once

#include "levelplay/RangeMode.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

namespace frontend {

// The mode switch of the level selection: its button turns Classic into Marksman and back, and the choice is
// stored at once, so the next level (and the next launch) plays in it.
class RangeModeSwitch : public engine::Behaviour {
public:
    // Shows "Mode: Classic" or "Mode: Marksman".
    engine::Ref<engine::UiText> label;

    void start() override;
    // Classic to Marksman and back.
    void Toggle();

    static void describe(engine::TypeBuilder<RangeModeSwitch>& t);

private:
    void show();
};

} // namespace frontend
