/*
 * Schedules its object's removal as soon as it starts, before the animation is checked, so a body
 * without an Animation still disappears.
 */
#include "DestroyObject.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace enemies {

void DestroyObject::start() {
    anim = gameObject().getComponent<engine::Animation>();
    engine().destroy(&gameObject(), 6.f);
    if (engine::Animation* a = anim.get()) a->setSpeed("died", 0.3f);
    else logError("no animation");
}

void DestroyObject::describe(engine::TypeBuilder<DestroyObject>& t) { t.state("anim", &DestroyObject::anim); }

} // namespace enemies
