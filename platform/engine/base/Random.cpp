#include "Random.h"

#include <algorithm>
#include <sstream>

namespace engine {

Random::Random(uint64_t seed) : engine_(seed) {}

void Random::seed(uint64_t seed) { engine_.seed(seed); }

uint64_t Random::below(uint64_t n) {
    // Drop the few lowest draws that would make some remainders more likely than others: what stays is a whole
    // number of copies of [0, n).
    const uint64_t threshold = (0 - n) % n;
    for (;;) {
        const uint64_t draw = engine_();
        if (draw >= threshold) return draw % n;
    }
}

int Random::range(int a, int b) {
    if (a == b) return a;
    // The width is taken in 64 bits: int's full range does not fit an int.
    if (a < b) return static_cast<int>(a + static_cast<int64_t>(below(static_cast<uint64_t>(int64_t{b} - a))));
    return static_cast<int>(a - static_cast<int64_t>(below(static_cast<uint64_t>(int64_t{a} - b))));
}

float Random::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 rather than 2^24 lets the top draw reach 1.
    constexpr uint64_t kSteps = (uint64_t{1} << 24) - 1;
    return static_cast<float>(engine_() >> 40) / static_cast<float>(kSteps);
}

float Random::range(float a, float b) {
    const double t = value();
    // Weighting both ends keeps t = 0 and t = 1 exact; the clamp catches rounding on the way back to float.
    const auto mixed = static_cast<float>(double{a} * (1.0 - t) + double{b} * t);
    return std::clamp(mixed, std::min(a, b), std::max(a, b));
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        const glm::vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        const glm::vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace engine

namespace engine {

std::string Random::state() const {
    std::ostringstream out;
    out << engine_;
    return out.str();
}

bool Random::setState(const std::string& text) {
    std::istringstream in(text);
    std::mt19937_64 read;
    in >> read;
    if (in.fail()) return false;
    // Nothing but blanks may follow the state.
    in >> std::ws;
    if (!in.eof()) return false;
    engine_ = read;
    return true;
}

} // namespace engine
