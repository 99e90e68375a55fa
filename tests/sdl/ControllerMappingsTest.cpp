/*
 * Tests how loadControllerMappings merges a list file into SDL's game controller mappings, and
 * what it returns for a good file, a missing one and a folder. The test works on SDL's
 * process-wide state and a real environment variable, so it undoes both at the end.
 */
#include "backend/sdl/ControllerMappings.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kGuid = "03000000aaaa0000bbbb000000000000";

// SDL hands over an allocated string that the caller must free, or null for an unknown pad, which
// becomes an empty string here.
std::string mappingFor(const char* guid) {
    char* text = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

// The data folder's list adds pads SDL does not know; SDL_GAMECONTROLLERCONFIG still has the last word; a file
// that is not one is refused with a reason, and no file is no problem.
TEST(ControllerMappings, TheDataFoldersListAddsToSdlsOwn) {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("sr-pads-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / sdl::kControllerMappingsFile;
    std::ofstream(file) << "# a player's extra pads\n"
                        << kGuid << ",File Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n"
                        << "03000000cccc0000dddd000000000000,Other Pad,a:b0,b:b1,platform:Linux,\n";
    ::setenv("SDL_GAMECONTROLLERCONFIG", (std::string(kGuid) + ",Variable Pad,a:b1,b:b0,platform:Linux,").c_str(), 1);
    // SDL reads the variable while this subsystem starts, so it has to be set beforehand.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const std::size_t before = static_cast<std::size_t>(SDL_GameControllerNumMappings());

    std::string problem;
    // The file lists two pads, but the variable already gave SDL the first, so only the second
    // counts as new.
    EXPECT_EQ(sdl::loadControllerMappings(file, problem), 1) << "one pad is new to SDL: " << problem;
    EXPECT_NE(mappingFor("03000000cccc0000dddd000000000000").find("Other Pad"), std::string::npos);
    EXPECT_NE(mappingFor(kGuid).find("Variable Pad"), std::string::npos) << "the variable wins for its pad";
    EXPECT_GE(static_cast<std::size_t>(SDL_GameControllerNumMappings()), before + 1) << "SDL's own stay";

    EXPECT_EQ(sdl::loadControllerMappings(dir / "missing.txt", problem), 0);
    fs::remove(file);
    // A folder now takes the list's own name, so the path exists but can't be read as a list.
    fs::create_directory(file);
    EXPECT_EQ(sdl::loadControllerMappings(file, problem), -1);
    EXPECT_EQ(problem, file.string() + ": a folder, not a file");

    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    ::unsetenv("SDL_GAMECONTROLLERCONFIG");
    fs::remove_all(dir);
}

} // namespace
