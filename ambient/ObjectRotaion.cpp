/*
 * Turns the object in proportion to frame time: 1 degree for a 0.02 second frame.
 */
#include "ObjectRotaion.h"

namespace ambient {

void ObjectRotaion::update() { turn_.apply(transform(), kDegreesPerSecond * engine().time().deltaTime); }

} // namespace ambient
