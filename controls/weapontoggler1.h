#pragma once

#include "IconCarousel.h"

namespace controls {

// A weapon carousel of 4 icons on a UI panel: the arrow buttons step through them, wrapping at both ends.
class weapontoggler1 : public IconCarousel {
public:
    weapontoggler1() : IconCarousel(4) {}

    static void describe(engine::TypeBuilder<weapontoggler1>& t) { describeCarousel(t); }
};

} // namespace controls
