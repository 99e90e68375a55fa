#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Gui.h"

#include <memory>

namespace fps {

// The mark the player aims with, drawn in the GUI pass at the screen's centre while its object is active: a
// crosshair, a red dot, or the scope's picture over the whole screen. With the player's high-contrast reticle on,
// the crosshair and the dot take the bolder look the range's rifle takes, and the scope's picture its strong mark.
class FpsReticle : public engine::Behaviour {
public:
    enum Sight { Crosshair = 0, RedDot = 1, Scope = 2 };
    // Which mark: 0 the crosshair, 1 a dot alone, 2 the scope's picture; default 0.
    int sight = Crosshair;
    // The arms' colour, and the centre dot's; defaults white.
    engine::Color color;
    engine::Color dotColor;
    // Reference pixels of the interface: the arms' length (0: the dot alone), the gap they leave at the middle,
    // their thickness (the dot's size too) and the dark edge round every mark. Defaults 11, 5, 2, 1.5.
    float arm = 11.f;
    float gap = 5.f;
    float thickness = 2.f;
    float outlineWidth = 1.5f;
    // The picture drawn for the scope.
    std::shared_ptr<engine::Texture> scopeOverlay;

    // The look in force: this mark's own, or its high-contrast form when the player asked for it.
    engine::CrosshairLook look() const;

    void onGUI() override;

    static void describe(engine::TypeBuilder<FpsReticle>& t);
};

} // namespace fps
