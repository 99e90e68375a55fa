#include "WeaponCarousel.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <limits>
#include <string>

namespace controls::carousel {

namespace {

// Only the icon at `shown` stays active. A list shorter than the carousel is a scene mistake: it is logged and
// the missing icon simply shows nothing.
void showOnly(engine::Behaviour& owner, const std::vector<engine::Ref<engine::GameObject>>& icons, std::int32_t shown) {
    if (shown < 0 || static_cast<size_t>(shown) >= icons.size() || !icons[static_cast<size_t>(shown)])
        owner.logError("no icon {}", shown);
    for (size_t k = 0; k < icons.size(); ++k)
        if (engine::GameObject* icon = icons[k].get()) icon->setActive(static_cast<std::int32_t>(k) == shown);
}

} // namespace

void step(std::int32_t& i, int delta) {
    const std::int64_t next = static_cast<std::int64_t>(i) + delta;
    i = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

void showFirst(engine::Behaviour& owner, const std::vector<engine::Ref<engine::GameObject>>& icons, int size) {
    if (static_cast<int>(icons.size()) != size)
        owner.logError("needs {} icons, has {}", size, icons.size());
    showOnly(owner, icons, 0);
}

void change(engine::Behaviour& owner, const std::vector<engine::Ref<engine::GameObject>>& icons, int size, std::int32_t& i) {
    if (i < 0) i = size - 1;
    else if (i > size - 1) i = 0;
    owner.engine().log().info("i = " + std::to_string(i));
    showOnly(owner, icons, i);
}

} // namespace controls::carousel
