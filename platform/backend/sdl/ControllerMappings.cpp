#include "ControllerMappings.h"

#include "engine/base/FileRead.h"

#include <SDL.h>

#include <cstdlib>

namespace sdl {

namespace {

// The mapping list is a text file of a few hundred kilobytes; anything far larger is not one.
constexpr std::size_t kMappingsLimit = std::size_t{16} << 20;

int addMappings(const std::string& text) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    return rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
}

} // namespace

int loadControllerMappings(const std::filesystem::path& file, std::string& problem) {
    engine::FileReadError error;
    const std::optional<std::string> text = engine::readWholeFile(file, error, kMappingsLimit);
    if (!text) {
        if (error.missing()) return 0;
        problem = file.string() + ": " + error.reason;
        return -1;
    }
    const int added = addMappings(*text);
    if (added < 0) {
        problem = file.string() + ": " + SDL_GetError();
        return -1;
    }
    // SDL read the variable when its controllers started, before this file; read again, it wins for its pads.
    if (const char* given = std::getenv("SDL_GAMECONTROLLERCONFIG"); given && *given) addMappings(given);
    return added;
}

} // namespace sdl
