#include "DataDir.h"

#include <cstdlib>

namespace engine {

namespace {

std::optional<std::string> envVar(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

} // namespace

std::filesystem::path resolveDataDir(const std::optional<std::string>& cliDataDir) {
    if (cliDataDir && !cliDataDir->empty()) return *cliDataDir;
    if (auto dir = envVar("SNIPER_RANGE_DATA")) return *dir;
    // The base-directory convention says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = envVar("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / "sniper-range";
    if (auto home = envVar("HOME")) return std::filesystem::path(*home) / ".local" / "share" / "sniper-range";
    // No home at all (a bare service account): keep the data next to where we were started.
    return std::filesystem::current_path() / "sniper-range";
}

} // namespace engine
