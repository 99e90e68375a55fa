#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"
#include "engine/Ui.h"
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
