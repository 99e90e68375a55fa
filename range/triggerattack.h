#pragma once

#include "engine/core/Engine.h"

namespace range {

// Shows `fireset` while the player stands in this object's trigger.
class triggerattack : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> fireset;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<triggerattack>& t);

private:
    void show(engine::Collider& other, bool on);
};

} // namespace range
