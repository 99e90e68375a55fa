#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <random>
#include <string>

namespace engine {

// One seeded stream of random numbers. The engine's output is fixed by the C++ standard and the mapping to ranges
// is our own, so a seed gives the same sequence on every compiler and platform (replays and tests rely on it).
class Random {
public:
    // Seed 1 by default.
    explicit Random(uint64_t seed = 1);

    // Restarts the sequence as a new Random(seed) would.
    void seed(uint64_t seed);

    // The generator's whole state as text, and back: false (nothing changed) for text that is not one.
    std::string state() const;
    bool setState(const std::string& text);

    // Whole number in [a, b); a when a == b. With b < a the range mirrors to (b, a].
    int range(int a, int b);
    // Decimal in [a, b], both ends included; works with b < a too.
    float range(float a, float b);
    // Decimal in [0, 1], both ends included.
    float value();

    // Uniform point in the solid ball of radius 1.
    glm::vec3 insideUnitSphere();
    // Uniform point in the disc of radius 1.
    glm::vec2 insideUnitCircle();

private:
    // Unbiased whole number in [0, n), n > 0.
    uint64_t below(uint64_t n);

    std::mt19937_64 engine_;
};

} // namespace engine
