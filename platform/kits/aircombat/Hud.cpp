/*
 * Gives displays a chain of lookups from player to weapons to launcher, plus health, and copies a
 * skin into the GUI styles. Each static lookup accepts null and hands null on, so a display can
 * nest the calls and test only the final result.
 */
#include "Hud.h"

#include "DamageReceiver.h"
#include "PlayerController.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace aircombat {

void HudSkin::describe(engine::TypeBuilder<HudSkin>& t) {
    t.field("labelFontSize", &HudSkin::labelFontSize)
        .field("labelColor", &HudSkin::labelColor)
        .field("buttonFontSize", &HudSkin::buttonFontSize)
        .field("buttonColor", &HudSkin::buttonColor);
}

void Hud::describe(engine::TypeBuilder<Hud>&) {}

PlayerController* Hud::findPlayerController() { return engine().findObjectOfType<PlayerController>(); }

WeaponController* Hud::weaponsOf(PlayerController* player) { return player ? player->weapons.get() : nullptr; }

Launcher* Hud::currentLauncher(WeaponController* weapons) { return weapons ? weapons->current() : nullptr; }

DamageReceiver* Hud::healthOf(PlayerController* player) { return player ? findReceiver(player->gameObject()) : nullptr; }

// Copies values once; a skin changed later has to be applied again to show.
void Hud::applySkin(const HudSkin& skin) {
    labelStyle.fontSize = skin.labelFontSize;
    labelStyle.color = skin.labelColor;
    buttonStyle.fontSize = skin.buttonFontSize;
    buttonStyle.color = skin.buttonColor;
}

} // namespace aircombat
