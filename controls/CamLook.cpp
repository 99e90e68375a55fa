#include "CamLook.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "kits/rifle/RifleInputController.h"

#include <algorithm>

namespace controls {

void CamLook::start() { transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f)); }

void CamLook::update() {
    engine::Engine& e = engine();
    if (e.time().timeScale <= 0.f) return;
    // The wheel also steps the scope's zoom; once the scope is down the horizon is level again.
    rifle::WeaponHandle* h = gameObject().getComponentInParent<rifle::WeaponHandle>();
    if (!h) h = rifle::findWeaponHandle(e);
    // A player may keep the wheel for the zoom alone.
    if ((h && !h->zooming) || !e.input().controls().rollWithWheel) rotationZ = 0.f;
    else rotationZ += e.input().getAxis("Mouse ScrollWheel") * sensitivityZ * 10.f;
    rotationZ = std::clamp(rotationZ, -45.f, 45.f);
    const glm::vec3 angles = transform().localEulerAngles();
    transform().setLocalEulerAngles({angles.x, angles.y, -rotationZ});
}

void CamLook::describe(engine::TypeBuilder<CamLook>& t) {
    t.field("rotationZ", &CamLook::rotationZ);
    t.field("sensitivityZ", &CamLook::sensitivityZ);
}

} // namespace controls
