#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <variant>

namespace engine {

using Json = nlohmann::json;
class GameObject;

// An RGBA colour, each channel 0..1. In scene files: [r, g, b] or [r, g, b, a].
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    bool operator==(const Color&) const = default;
};

// The argument of an operation called by name: none, or one int, float, text, bool or object.
using OpArg = std::variant<std::monostate, int, float, std::string, bool, GameObject*>;

enum class ArgKind { None, Int, Float, Text, Bool, Object };

const char* argKindName(ArgKind kind);

// A float as JSON with its shortest exact spelling (0.1f prints as 0.1, not 0.10000000149011612).
Json floatJson(float value);

} // namespace engine
