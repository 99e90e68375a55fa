#include "CamLook.h"

#include "engine/Engine.h"
#include "engine/Input.h"

#include <algorithm>

void CamLook::start() { transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f)); }

void CamLook::update() {
    rotationZ += engine().input().getAxis("Mouse ScrollWheel") * sensitivityZ * 10.f;
    rotationZ = std::clamp(rotationZ, -45.f, 45.f);
    const glm::vec3 angles = transform().localEulerAngles();
    transform().setLocalEulerAngles({angles.x, angles.y, -rotationZ});
}

void CamLook::describe(engine::TypeBuilder<CamLook>& t) {
    t.field("rotationZ", &CamLook::rotationZ);
    t.field("sensitivityZ", &CamLook::sensitivityZ);
}
