/*
 * Binds the shared carousel functions to this panel's icons and index: an arrow moves i first,
 * then changer() wraps it and shows the matching icon.
 */
#include "IconCarousel.h"

#include "WeaponCarousel.h"

namespace controls {

void IconCarousel::start() { carousel::showFirst(*this, icons, iconCount_); }

void IconCarousel::arrowforward() {
    carousel::step(i, +1);
    changer();
}

void IconCarousel::arrowbackward() {
    carousel::step(i, -1);
    changer();
}

void IconCarousel::changer() { carousel::change(*this, icons, iconCount_, i); }

} // namespace controls
