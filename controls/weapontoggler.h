#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

#include <cstdint>
#include <vector>

// A weapon carousel of 3 icons on a UI panel: the arrow buttons step through them, wrapping at both ends.
class weapontoggler : public engine::Behaviour {
public:
    // The icons in carousel order; exactly 3.
    std::vector<engine::Ref<engine::GameObject>> icons;
    // Index of the icon shown; 0 unless the scene sets another.
    std::int32_t i = 0;

    void start() override;
    void arrowforward();
    void arrowbackward();
    // Wraps i into 0..2, logs it and shows the matching icon.
    void changer();

    static void describe(engine::TypeBuilder<weapontoggler>& t);
};
