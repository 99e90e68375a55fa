/*
 * Copies an animator's boolean onto the active flag of a model part.
 */
#include "PlanePart.h"

namespace aircraft {

void PlanePart::lateUpdate() {
    engine::Animator* a = animator.get();
    engine::GameObject* p = part.get();
    // With either reference unset, the part keeps whatever state it has.
    if (!a || !p) return;
    const bool shown = a->getBool(parameter) == shownWhen;
    if (p->activeSelf() != shown) p->setActive(shown);
}

void PlanePart::describe(engine::TypeBuilder<PlanePart>& t) {
    t.field("animator", &PlanePart::animator)
        .field("parameter", &PlanePart::parameter)
        .field("shownWhen", &PlanePart::shownWhen)
        .field("part", &PlanePart::part);
}

} // namespace aircraft
