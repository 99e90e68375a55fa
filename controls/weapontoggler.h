#pragma once

#include "IconCarousel.h"

namespace controls {

// A weapon carousel of 3 icons on a UI panel: the arrow buttons step through them, wrapping at both ends.
class weapontoggler : public IconCarousel {
public:
    weapontoggler() : IconCarousel(3) {}

    static void describe(engine::TypeBuilder<weapontoggler>& t) { describeCarousel(t); }
};

} // namespace controls
