#pragma once

#include "kits/aircombat/WeaponController.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace aircraft {

// The plane's cannons fire while the fire button is held and the weapon bay is asked open (its X button, B on
// the keyboard), under the launcher's own checks; while time stands still they do not.
class PlaneGuns : public engine::Behaviour {
public:
    // By default the one on this object.
    engine::Ref<aircombat::WeaponController> weapons;
    // Named input button held to fire; default "Fire1".
    std::string fireButton = "Fire1";

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<PlaneGuns>& t);
};

} // namespace aircraft
