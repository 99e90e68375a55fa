#include "IconChoice.h"

#include "engine/core/Engine.h"

namespace levelplay {

void IconChoice::choose() {
    std::vector<engine::Binding> round = onShown;
    for (const engine::Binding& b : round) b.invoke(engine());
}

void IconChoice::start() {
    begun_ = true;
    choose();
}

void IconChoice::onEnable() {
    // Its first showing is Start's; later ones are each enabling's.
    if (begun_) choose();
}

void IconChoice::describe(engine::TypeBuilder<IconChoice>& t) { t.field("onShown", &IconChoice::onShown); }

} // namespace levelplay
