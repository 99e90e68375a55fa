/*
 * Passes the held fire button on to the weapon controller each frame while time runs and the
 * flight script on the same object reports its bay open.
 */
#include "PlaneGuns.h"

#include "RERIVE_PLANE_SCRIPT.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace aircraft {

void PlaneGuns::start() {
    if (!weapons) weapons = gameObject().getComponent<aircombat::WeaponController>();
}

void PlaneGuns::update() {
    engine::Engine& e = engine();
    if (e.time().timeScale <= 0.f || !e.input().getButton(fireButton)) return;
    const auto* plane = gameObject().getComponent<RERIVE_PLANE_SCRIPT>();
    // Without a flight script on this object nothing fires.
    if (aircombat::WeaponController* w = weapons.get(); w && plane && plane->bayOpen()) w->Fire();
}

void PlaneGuns::describe(engine::TypeBuilder<PlaneGuns>& t) {
    t.field("weapons", &PlaneGuns::weapons).field("fireButton", &PlaneGuns::fireButton);
}

} // namespace aircraft
