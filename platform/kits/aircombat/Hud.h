#pragma once

#include "engine/base/Value.h"
#include "engine/core/Component.h"
#include "engine/interface/Gui.h"

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace aircombat {

class DamageReceiver;
class Launcher;
class PlayerController;
class WeaponController;

// A style set for a heads-up display's GUI pass: the look of its labels and buttons.
class HudSkin : public engine::Behaviour {
public:
    // Defaults: 14 pixels, white.
    int labelFontSize = 14;
    engine::Color labelColor;
    int buttonFontSize = 14;
    engine::Color buttonColor;

    static void describe(engine::TypeBuilder<HudSkin>& t);
};

// Base of a heads-up display: reads the player's pieces by their role, and keeps the styles its GUI pass draws
// with (they carry over from one pass to the next, so a display sets only what changes).
class Hud : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<Hud>& t);

protected:
    // The first active player controller in the scene, or null.
    PlayerController* findPlayerController();
    static WeaponController* weaponsOf(PlayerController* player);
    static Launcher* currentLauncher(WeaponController* weapons);
    // The damage receiver on the player's object or above it, or null.
    static DamageReceiver* healthOf(PlayerController* player);

    // Takes the skin's fonts and colours (alignment stays).
    void applySkin(const HudSkin& skin);

    engine::GuiStyle labelStyle;
    engine::GuiStyle buttonStyle = engine::buttonStyle();
};

} // namespace aircombat
