// Six skies: each a vertical gradient with a sun (or moon), cloud cover or stars, and the fog of its place.

#include "Procedural.h"

#include <memory>

namespace procedural {

namespace {

struct SkyRecipe {
    const char* name;
    engine::Color top, horizon, ground, sun;
    glm::vec3 sunDirection;  // the way the light travels (down from the sun)
    float clouds, stars;
    engine::Color fog;
    float fogDensity;
    engine::Color ambientFill;
};

} // namespace

void addSkies(engine::AssetRegistry& r) {
    const SkyRecipe skies[] = {
        // Hard, high sun; bleached horizon and dusty haze.
        {"SkyDesert", {0.2f, 0.45f, 0.85f, 1}, {0.92f, 0.86f, 0.72f, 1}, {0.75f, 0.6f, 0.42f, 1}, {1.f, 0.97f, 0.88f, 1},
         {0.2f, -0.9f, 0.35f}, 0.05f, 0.f, {0.9f, 0.82f, 0.68f, 1}, 0.006f, {0, 0, 0, 1}},
        // Soft blue with fair-weather clouds; green-tinted haze.
        {"SkyForest", {0.3f, 0.52f, 0.88f, 1}, {0.75f, 0.85f, 0.92f, 1}, {0.3f, 0.38f, 0.25f, 1}, {1.f, 0.95f, 0.82f, 1},
         {-0.4f, -0.75f, 0.5f}, 0.45f, 0.f, {0.7f, 0.8f, 0.78f, 1}, 0.008f, {0, 0, 0, 1}},
        // Overcast pale grey, thick fog: the far trees fade out.
        {"SkySnow", {0.62f, 0.66f, 0.72f, 1}, {0.86f, 0.88f, 0.9f, 1}, {0.85f, 0.87f, 0.9f, 1}, {0.9f, 0.92f, 1.f, 1},
         {0.1f, -0.6f, 0.8f}, 0.9f, 0.f, {0.85f, 0.87f, 0.9f, 1}, 0.02f, {0, 0, 0, 1}},
        // Bright sea sky with drifting clouds and salt haze.
        {"SkyHarbour", {0.15f, 0.4f, 0.78f, 1}, {0.7f, 0.82f, 0.9f, 1}, {0.12f, 0.28f, 0.38f, 1}, {1.f, 0.98f, 0.9f, 1},
         {0.5f, -0.65f, -0.55f}, 0.6f, 0.f, {0.72f, 0.8f, 0.86f, 1}, 0.005f, {0, 0, 0, 1}},
        // Sunset: violet overhead, orange at the horizon, a low red sun and the first stars.
        {"SkyDusk", {0.2f, 0.14f, 0.38f, 1}, {0.98f, 0.55f, 0.28f, 1}, {0.18f, 0.12f, 0.16f, 1}, {1.f, 0.55f, 0.3f, 1},
         {-0.8f, -0.12f, 0.58f}, 0.25f, 0.25f, {0.6f, 0.4f, 0.38f, 1}, 0.007f, {0, 0, 0, 1}},
        // Night: deep blue, many stars, a pale moon over the player's shoulder that lights what faces him, and a
        // moonlit haze on every side so that bottles, the walker and soldiers stand out of the dark.
        {"SkyNight", {0.01f, 0.02f, 0.08f, 1}, {0.08f, 0.12f, 0.22f, 1}, {0.03f, 0.03f, 0.05f, 1}, {0.95f, 1.f, 1.2f, 1},
         {0.45f, -0.6f, 0.65f}, 0.1f, 1.f, {0.06f, 0.08f, 0.14f, 1}, 0.01f, {0.24f, 0.27f, 0.36f, 1}},
    };
    for (const SkyRecipe& s : skies) {
        auto sky = std::make_shared<engine::SkyMaterial>();
        sky->name = s.name;
        sky->top = s.top;
        sky->horizon = s.horizon;
        sky->ground = s.ground;
        sky->sunColor = s.sun;
        sky->sunDirection = glm::normalize(s.sunDirection);
        sky->clouds = s.clouds;
        sky->stars = s.stars;
        sky->fog = s.fog;
        sky->fogDensity = s.fogDensity;
        sky->ambientFill = s.ambientFill;
        r.add(std::move(sky));
    }
}

} // namespace procedural
