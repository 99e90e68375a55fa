#pragma once

#include "Noise.h"

#include <cmath>
#include <vector>

// Small sound-making tools: filters, envelopes and the finishing steps every clip goes through.
namespace procedural::synth {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

inline int samplesFor(float seconds) { return static_cast<int>(seconds * kRate); }

// A two-pole filter (the usual audio-cookbook forms).
class Biquad {
public:
    static Biquad lowPass(float hz, float q = 0.707f);
    static Biquad highPass(float hz, float q = 0.707f);
    // Peak gain 1 at the centre.
    static Biquad bandPass(float hz, float q);
    float operator()(float x) {
        float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }
    // Re-tunes a band pass without resetting its memory (for sweeps).
    void tuneBandPass(float hz, float q);

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Pink-ish noise (white noise through three leaky integrators) from a seeded generator.
class PinkNoise {
public:
    explicit PinkNoise(uint64_t seed) : rng_(seed) {}
    float operator()();

private:
    Rng rng_;
    float b0_ = 0, b1_ = 0, b2_ = 0;
};

// Rises from 0 over `attack` seconds, then falls away exponentially at `decay` per second.
inline float attackDecay(float t, float attack, float decay) {
    if (t < 0.f) return 0.f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) * decay);
}

// Adds a decaying sine (a struck partial; decay 0 holds it) into out, starting at sample `start`.
void addPartial(std::vector<float>& out, int start, float hz, float amplitude, float decay, float phase = 0.f);

// Scales the clip so that its largest sample is `peak`, with short fades at both ends against clicks.
void finish(std::vector<float>& samples, float peak, float fadeSeconds = 0.003f);
// Folds the last `overlap` seconds into the start so the clip repeats without a seam, then scales it to `peak`.
void finishLoop(std::vector<float>& samples, float overlapSeconds, float peak);

} // namespace procedural::synth
