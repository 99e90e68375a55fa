#pragma once

#include <glm/glm.hpp>

#include <cstdint>

// Seeded randomness and smooth noise for the art made by code. Everything here is a pure function of its seed,
// so the same build makes the same bytes on every run.
namespace procedural {

// A small fast generator (splitmix64); not the game's random generator, which scenes and scripts seed.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float uniform() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
    // Uniform in [a, b).
    float range(float a, float b) { return a + (b - a) * uniform(); }
    // Uniform in [-1, 1).
    float signedUnit() { return uniform() * 2.f - 1.f; }

private:
    uint64_t state_;
};

// A hash of integer lattice coordinates to [0, 1).
float hash2(int x, int y, uint32_t seed);
float hash3(int x, int y, int z, uint32_t seed);

// Smooth value noise in [0, 1].
float valueNoise(glm::vec2 p, uint32_t seed);
float valueNoise(glm::vec3 p, uint32_t seed);
// Value noise that repeats every `period` lattice cells (for seamless textures).
float tiledNoise(glm::vec2 p, int period, uint32_t seed);

// Sums of octaves, each twice the frequency and half the weight of the one before; in [0, 1].
float fbm(glm::vec2 p, int octaves, uint32_t seed);
float fbm(glm::vec3 p, int octaves, uint32_t seed);
float tiledFbm(glm::vec2 p, int period, int octaves, uint32_t seed);

} // namespace procedural
