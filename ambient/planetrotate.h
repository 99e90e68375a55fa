#pragma once

#include "Turning.h"

namespace ambient {

// Turns its object `speed` whole degrees per second of game time about its own z axis.
class planetrotate : public TurnEachSecondOnZ<planetrotate> {};

} // namespace ambient
