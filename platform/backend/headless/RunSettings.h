#pragma once

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"

#include <filesystem>
#include <memory>

namespace headless {

// The settings a run that is not a player's own plays with, handed to the engine: the settings file in
// `configDir` (read, taking over what older versions kept in the engine's store when there is none yet, and
// written whenever the game saves its settings), or with no folder, settings of the run's own at their
// defaults that are written nowhere. The engine's store must be set; the settings must outlive the engine.
std::unique_ptr<engine::Settings> openRunSettings(engine::Engine& engine, const std::filesystem::path& configDir,
                                                  engine::Log& log);

} // namespace headless
