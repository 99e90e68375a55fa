#pragma once

#include "engine/base/Value.h"
#include "engine/data/JsonDocument.h"
#include "Scene.h"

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
std::optional<JsonDocument> readSceneFile(const std::filesystem::path& file, std::string& error);
// The parsing step of readSceneFile on a text already read; `fileLabel` names the file in the message.
std::optional<JsonDocument> parseSceneText(std::string text, const std::string& fileLabel, std::string& error);
// The second half: the scene built from the parsed file.
std::unique_ptr<Scene> loadSceneDocument(Engine& engine, const JsonDocument& document, const std::string& fileLabel,
                                         std::string& error);
// The same from the library's document (scenes made in code).
std::unique_ptr<Scene> loadSceneJson(Engine& engine, const Json& document, const std::string& fileLabel,
                                     std::string& error);

} // namespace engine
