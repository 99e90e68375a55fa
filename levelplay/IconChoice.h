#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <vector>

namespace levelplay {

// What an icon stands for: whenever its object is shown (a carousel stepping to it), its bindings run. An icon
// shown when the scene starts runs them once its scene has woken, so everything it calls is there.
class IconChoice : public engine::Behaviour {
public:
    std::vector<engine::Binding> onShown;

    void start() override;
    void onEnable() override;

    static void describe(engine::TypeBuilder<IconChoice>& t);

private:
    bool begun_ = false;
    void choose();
};

} // namespace levelplay
