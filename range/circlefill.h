#pragma once

#include "engine/core/Engine.h"
#include "engine/interface/Ui.h"

namespace range {

// A circular progress picture that fills over ten seconds of game time, labelled with its percentage and
// "Done!" at the end.
class circlefill : public engine::Behaviour {
public:
    // The picture whose fill amount grows from the scene's value to 1.
    engine::Ref<engine::UiImage> img;
    // Shows the fill as "37%", then "Done!".
    engine::Ref<engine::UiText> loadingtext;

    void update() override;

    static void describe(engine::TypeBuilder<circlefill>& t);

private:
    bool reported_ = false;
};

} // namespace range
