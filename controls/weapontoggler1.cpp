/*
 * Runs a four-icon carousel on the shared carousel functions, with each arrow stepping i before
 * changer() wraps and shows it.
 */
#include "weapontoggler1.h"

#include "WeaponCarousel.h"

namespace {
constexpr int kIcons = 4;
}

// Icon 0 is shown without touching i, so the first arrow press still steps from the value the
// scene set.
void weapontoggler1::start() { carousel::showFirst(*this, icons, kIcons); }

void weapontoggler1::arrowforward() {
    carousel::step(i, +1);
    changer();
}

void weapontoggler1::arrowbackward() {
    carousel::step(i, -1);
    changer();
}

void weapontoggler1::changer() { carousel::change(*this, icons, kIcons, i); }

void weapontoggler1::describe(engine::TypeBuilder<weapontoggler1>& t) {
    t.field("icons", &weapontoggler1::icons);
    t.field("i", &weapontoggler1::i);
    t.op("arrowforward", &weapontoggler1::arrowforward);
    t.op("arrowbackward", &weapontoggler1::arrowbackward);
    t.op("changer", &weapontoggler1::changer);
}
