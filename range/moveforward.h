#pragma once

#include "engine/core/Engine.h"

namespace range {

// Flies its object, and a second object with it, at the first bottle. Speeds are per frame, not per second.
class moveforward : public engine::Behaviour {
public:
    // Scene units per frame of this object.
    float speed = 0.f;
    // Scene units per frame of `bullet`.
    float speedbullet = 0.f;
    // The target bottle, found at start.
    engine::Ref<engine::GameObject> position;
    // The second object that flies at it.
    engine::Ref<engine::GameObject> bullet;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<moveforward>& t);

private:
    bool reported_ = false;
};

} // namespace range
