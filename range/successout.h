#pragma once

#include "engine/core/Engine.h"

namespace range {

// A zone that counts as one target when the player walks into it.
class successout : public engine::Behaviour {
public:
    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<successout>& t);
};

} // namespace range
