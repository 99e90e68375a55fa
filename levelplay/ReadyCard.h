#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

namespace levelplay {

// The card behind the play button: which level this is and what it asks. The controls it lists are the
// scene's own text.
class ReadyCard : public engine::Behaviour {
public:
    // "Level 3".
    engine::Ref<engine::UiText> levelText;
    // The level's objective ("Shoot 6 bottles").
    engine::Ref<engine::UiText> goalText;
    // The mode the level plays in and what it adds; optional.
    engine::Ref<engine::UiText> modeText;

    void start() override;

    static void describe(engine::TypeBuilder<ReadyCard>& t);
};

} // namespace levelplay
