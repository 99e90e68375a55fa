#pragma once

#include <filesystem>
#include <string>

namespace sdl {

// Name of the extra controller mappings a player may put in the data folder: SDL's mapping lines, one controller
// per line (the format of the community's "gamecontrollerdb.txt").
inline constexpr const char* kControllerMappingsFile = "gamecontrollerdb.txt";

// Adds the mappings in `file` to SDL's own (call once SDL's game controllers are started). A missing file adds
// nothing and is no problem. Mappings given in SDL_GAMECONTROLLERCONFIG keep the last word for their controllers.
// Returns how many controllers it brought that SDL had no mapping for, or -1 with the reason in `problem`.
int loadControllerMappings(const std::filesystem::path& file, std::string& problem);

} // namespace sdl
