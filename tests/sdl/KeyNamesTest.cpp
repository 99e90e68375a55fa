#include "engine/input/KeyNames.h"

#include <SDL.h>

#include <gtest/gtest.h>

// Scripts are checked against the engine's list of key names; each must be one the device layer reports.
TEST(KeyNames, EveryNameIsTheOneTheKeyboardReports) {
    for (const std::string& name : engine::keyNames()) {
        const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
        EXPECT_NE(key, SDLK_UNKNOWN) << name;
        EXPECT_EQ(std::string(SDL_GetKeyName(key)), name);
    }
}
