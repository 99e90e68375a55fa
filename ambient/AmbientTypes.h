#pragma once

namespace engine {
class TypeRegistry;
}

namespace ambient {

// The decorations' rotators and swing, and the frame-time display.
void registerTypes(engine::TypeRegistry& registry);

} // namespace ambient
