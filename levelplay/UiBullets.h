#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"
#include "kits/rifle/Rifle.h"

namespace levelplay {

// The ammunition display. Fails the level as soon as the magazine is empty while targets remain.
class UiBullets : public engine::Behaviour {
public:
    engine::Ref<engine::UiText> TotalBulletsText;
    // Run-time: cartridges left, as last read.
    int count = 0;
    engine::Ref<rifle::Rifle> gunScript;

    void update() override;
    void CountBullets();

    static void describe(engine::TypeBuilder<UiBullets>& t);

private:
    void readMagazine();
};

} // namespace levelplay
