/*
 * Creates a run's settings, loads them and lends them to the engine, while the caller keeps
 * ownership.
 */
#include "RunSettings.h"

#include "engine/data/Store.h"

namespace headless {

std::unique_ptr<engine::Settings> openRunSettings(engine::Engine& engine, const std::filesystem::path& configDir,
                                                  engine::Log& log) {
    // Without the test, an empty folder would give a relative file name in the working directory.
    auto settings = std::make_unique<engine::Settings>(
        configDir.empty() ? std::filesystem::path() : configDir / std::string(engine::settingsFileName), log);
    settings->loadOrMigrate(engine.store());
    engine.setSettings(settings.get());
    return settings;
}

} // namespace headless
