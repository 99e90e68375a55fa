#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Name of the preference store inside the data folder.
inline constexpr std::string_view storeFileName = "prefs.json";

// Folder for saved progress and preferences: the --data-dir value if given, else $SNIPER_RANGE_DATA, else
// $XDG_DATA_HOME/sniper-range, else $HOME/.local/share/sniper-range (empty variables count as unset).
std::filesystem::path resolveDataDir(const std::optional<std::string>& cliDataDir);

} // namespace engine
