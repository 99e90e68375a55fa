#pragma once

#include "Scene.h"
#include "Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Engine;

// Builds a scene from its JSON description, validating everything: an unknown type, field, asset or
// reference fails the whole load with "FILE: JSON-PATH: reason" in `error`, and nothing is kept.
// The scene is built but not entered (no hooks have run).
std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::filesystem::path& file, std::string& error);
// The first half of loadSceneFile: the file read and parsed (no engine needed, so any thread may do it); nothing,
// with the message in `error`, when it cannot be.
std::optional<Json> readSceneFile(const std::filesystem::path& file, std::string& error);
std::unique_ptr<Scene> loadSceneJson(Engine& engine, const Json& document, const std::string& fileLabel,
                                     std::string& error);

} // namespace engine
