#pragma once

#include "engine/core/Engine.h"

namespace aircraft {

// Marks the plane the player flies; it has no behaviour of its own.
class Plane_Player : public engine::Behaviour {};

} // namespace aircraft
