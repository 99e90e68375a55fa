/*
 * Runs a three-icon carousel on the shared carousel functions, with each arrow stepping i before
 * changer() wraps and shows it.
 */
#include "weapontoggler.h"

#include "WeaponCarousel.h"

namespace {
// Sets where the index wraps: forward from 2 gives 3, which becomes 0, and back from 0 gives -1,
// which becomes 2.
constexpr int kIcons = 3;
}

void weapontoggler::start() { carousel::showFirst(*this, icons, kIcons); }

void weapontoggler::arrowforward() {
    carousel::step(i, +1);
    changer();
}

void weapontoggler::arrowbackward() {
    carousel::step(i, -1);
    changer();
}

void weapontoggler::changer() { carousel::change(*this, icons, kIcons, i); }

void weapontoggler::describe(engine::TypeBuilder<weapontoggler>& t) {
    t.field("icons", &weapontoggler::icons);
    t.field("i", &weapontoggler::i);
    t.op("arrowforward", &weapontoggler::arrowforward);
    t.op("arrowbackward", &weapontoggler::arrowbackward);
    t.op("changer", &weapontoggler::changer);
}
