#include "RifleFraming.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace range {

void RifleFraming::awake() { designPosition_ = transform().localPosition; }

void RifleFraming::lateUpdate() {
    const glm::ivec2 screen = engine().input().screenSize();
    if (screen.y <= 0 || designAspect <= 0.f) return;
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    // The view's half-width at a given depth grows with the aspect: the same share of it keeps the rifle in sight.
    const float share = std::min(aspect / designAspect, 1.f);
    glm::vec3 at = designPosition_;
    at.x *= share;
    if (transform().localPosition != at) transform().localPosition = at;
}

void RifleFraming::describe(engine::TypeBuilder<RifleFraming>& t) { t.field("designAspect", &RifleFraming::designAspect); }

} // namespace range
