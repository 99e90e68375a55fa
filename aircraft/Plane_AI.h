#pragma once

#include "engine/core/Engine.h"

namespace aircraft {

// Marks a plane flown by the computer; it has no behaviour of its own.
class Plane_AI : public engine::Behaviour {};

} // namespace aircraft
