#pragma once

#include <string>

namespace engine {
class Component;
class Engine;
class GameObject;
struct TypeInfo;
}

namespace headless {

// The object a script selector names in the active scene, or null:
//   NAME          the first object of that name (inactive ones included);
//   Type.field    the object the field of the first behaviour of that type refers to; Type.field[i] for entry i;
//   #TAG          the first active object with that tag;
//   @Type         the object carrying the first behaviour of that type.
// A text before the first dot that is no registered type name is part of a plain name.
engine::GameObject* resolveSelector(engine::Engine& engine, const std::string& selector);

// The first component of that type in the active scene (inactive objects included), or null.
engine::Component* firstOfType(engine::Engine& engine, const engine::TypeInfo& type);

} // namespace headless
