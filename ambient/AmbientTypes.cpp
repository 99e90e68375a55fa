/*
 * Adds the twelve ambient component types to the engine's type registry, each as a pair of class
 * and name. The names follow the spelling of the classes letter for letter, ObjectRotaion
 * included, so renaming a class here means deciding whether its registered name changes too.
 */
#include "AmbientTypes.h"

#include "fpsDisplay.h"
#include "imagerotate.h"
#include "ObjectRotaion.h"
#include "planetrotate.h"
#include "RightLeftAnim.h"
#include "RotateOnX.h"
#include "RotateOnY.h"
#include "RotateOnZ.h"
#include "rotation.h"
#include "rotation1.h"
#include "rotation2.h"
#include "Rotator.h"

#include "engine/core/TypeRegistry.h"

namespace ambient {

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<RotateOnX>("RotateOnX");
    registry.add<RotateOnY>("RotateOnY");
    registry.add<RotateOnZ>("RotateOnZ");
    registry.add<rotation>("rotation");
    registry.add<rotation1>("rotation1");
    registry.add<rotation2>("rotation2");
    registry.add<Rotator>("Rotator");
    registry.add<ObjectRotaion>("ObjectRotaion");
    registry.add<imagerotate>("imagerotate");
    registry.add<planetrotate>("planetrotate");
    registry.add<RightLeftAnim>("RightLeftAnim");
    registry.add<fpsDisplay>("fpsDisplay");
}

} // namespace ambient
