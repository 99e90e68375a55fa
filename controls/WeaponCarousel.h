#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine {
class Behaviour;
class GameObject;
}

namespace controls::carousel {

// i += delta, held at the ends of the 32-bit range (a wild scene value must not overflow).
void step(std::int32_t& i, int delta);
// Shows icon 0 and hides the rest (the carousel's start, whatever its index says).
void showFirst(engine::Behaviour& owner, const std::vector<engine::Ref<engine::GameObject>>& icons, int size);
// Wraps the index by one step into 0..size-1, logs "i = N" and shows only that icon.
void change(engine::Behaviour& owner, const std::vector<engine::Ref<engine::GameObject>>& icons, int size, std::int32_t& i);

} // namespace controls::carousel
