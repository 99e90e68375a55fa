/*
 * Turns integer lattice points and a seed into repeatable pseudo-random values, then blends them
 * into smooth noise. A noise call floors its point to a cell, hashes the cell's corners through
 * mix and toUnit, and interpolates between them with eased fractions. The fbm functions sum such
 * calls at doubling frequency. Nothing is kept between calls, so they may run in any order or on
 * several threads.
 */
#include "Noise.h"

#include <cmath>

namespace procedural {

namespace {

// Each step can be undone (xor with a shifted copy, multiply by an odd number), so two different
// inputs never give the same output. Zero stays zero.
uint32_t mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Keeps the top 24 bits because a float holds that many exactly. The largest result is 16777215 /
// 16777216; converting all 32 bits could round up to 1.
float toUnit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

float fade(float t) { return t * t * (3.f - 2.f * t); }

int wrap(int v, int period) {
    // % keeps the sign of v: -1 % 8 is -1, which becomes 7. period must be positive.
    int m = v % period;
    return m < 0 ? m + period : m;
}

} // namespace

float hash2(int x, int y, uint32_t seed) {
    return toUnit(mix(static_cast<uint32_t>(x) * 0x8DA6B343u ^ mix(static_cast<uint32_t>(y) * 0xD8163841u ^ seed)));
}

float hash3(int x, int y, int z, uint32_t seed) {
    return toUnit(mix(static_cast<uint32_t>(x) * 0x8DA6B343u ^
                      mix(static_cast<uint32_t>(y) * 0xD8163841u ^ mix(static_cast<uint32_t>(z) * 0xCB1AB31Fu ^ seed))));
}

float valueNoise(glm::vec2 p, uint32_t seed) {
    // A bare cast would round towards zero. With floor, -0.25 lies in cell -1 at fraction 0.75.
    float fx = std::floor(p.x), fy = std::floor(p.y);
    int x = static_cast<int>(fx), y = static_cast<int>(fy);
    float tx = fade(p.x - fx), ty = fade(p.y - fy);
    float a = hash2(x, y, seed), b = hash2(x + 1, y, seed);
    float c = hash2(x, y + 1, seed), d = hash2(x + 1, y + 1, seed);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}

float valueNoise(glm::vec3 p, uint32_t seed) {
    glm::vec3 f = glm::floor(p);
    int x = static_cast<int>(f.x), y = static_cast<int>(f.y), z = static_cast<int>(f.z);
    glm::vec3 t{fade(p.x - f.x), fade(p.y - f.y), fade(p.z - f.z)};
    auto layer = [&](int zz) {
        float a = hash3(x, y, zz, seed), b = hash3(x + 1, y, zz, seed);
        float c = hash3(x, y + 1, zz, seed), d = hash3(x + 1, y + 1, zz, seed);
        return glm::mix(glm::mix(a, b, t.x), glm::mix(c, d, t.x), t.y);
    };
    return glm::mix(layer(z), layer(z + 1), t.z);
}

float tiledNoise(glm::vec2 p, int period, uint32_t seed) {
    float fx = std::floor(p.x), fy = std::floor(p.y);
    int x = static_cast<int>(fx), y = static_cast<int>(fy);
    float tx = fade(p.x - fx), ty = fade(p.y - fy);
    // Each neighbour is wrapped on its own: with period 8, cell 7 takes its right-hand corners
    // from column 0, where cell 8 also starts.
    int x0 = wrap(x, period), x1 = wrap(x + 1, period), y0 = wrap(y, period), y1 = wrap(y + 1, period);
    float a = hash2(x0, y0, seed), b = hash2(x1, y0, seed);
    float c = hash2(x0, y1, seed), d = hash2(x1, y1, seed);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}

float fbm(glm::vec2 p, int octaves, uint32_t seed) {
    float sum = 0.f, weight = 0.5f, norm = 0.f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(p, seed + static_cast<uint32_t>(i) * 101u);
        norm += weight;
        p *= 2.f;
        weight *= 0.5f;
    }
    // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875; dividing by that restores the full range. No
    // octaves gives 0.
    return norm > 0.f ? sum / norm : 0.f;
}

float fbm(glm::vec3 p, int octaves, uint32_t seed) {
    float sum = 0.f, weight = 0.5f, norm = 0.f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(p, seed + static_cast<uint32_t>(i) * 101u);
        norm += weight;
        p *= 2.f;
        weight *= 0.5f;
    }
    return norm > 0.f ? sum / norm : 0.f;
}

float tiledFbm(glm::vec2 p, int period, int octaves, uint32_t seed) {
    float sum = 0.f, weight = 0.5f, norm = 0.f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * tiledNoise(p, period, seed + static_cast<uint32_t>(i) * 101u);
        norm += weight;
        p *= 2.f;
        // Grows with p, so 8 cells become 16 and still span one tile. The doubled period must fit
        // in an int.
        period *= 2;
        weight *= 0.5f;
    }
    return norm > 0.f ? sum / norm : 0.f;
}

} // namespace procedural
