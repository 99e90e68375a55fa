#pragma once

#include "engine/core/Engine.h"

namespace range {

// Shatters its object's mesh into one weightless, spinning physics piece per triangle, thrown away from the
// object's pivot; the object itself is removed at the end of the frame.
class ExplodeMesh : public engine::Behaviour {
public:
    // Bound in scene data (a message, an event or a button); nothing in the code calls it.
    void DivideMesh();

    static void describe(engine::TypeBuilder<ExplodeMesh>& t);
};

} // namespace range
