/*
 * Computes filter coefficients, makes noise and decaying sines, and brings finished buffers to
 * their final level. A sound is built by adding into a buffer of samples at kRate, and finish or
 * finishLoop comes after that, since both measure the loudest sample to choose the gain. Filters
 * and noise carry memory from sample to sample, so each needs its own object per voice and must be
 * fed in time order.
 */
#include "Synth.h"

#include <algorithm>

namespace procedural::synth {

// Dividing by a0 makes the leading feedback coefficient 1, as operator() assumes. The gain at 0 Hz
// is then exactly 1. hz must lie between 0 and half of kRate, and q above 0.
Biquad Biquad::lowPass(float hz, float q) {
    Biquad f;
    float w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.f * q);
    float a0 = 1.f + alpha;
    f.b0_ = (1.f - c) / 2.f / a0;
    f.b1_ = (1.f - c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.f * c / a0;
    f.a2_ = (1.f - alpha) / a0;
    return f;
}

Biquad Biquad::highPass(float hz, float q) {
    Biquad f;
    float w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.f * q);
    float a0 = 1.f + alpha;
    f.b0_ = (1.f + c) / 2.f / a0;
    f.b1_ = -(1.f + c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.f * c / a0;
    f.a2_ = (1.f - alpha) / a0;
    return f;
}

Biquad Biquad::bandPass(float hz, float q) {
    Biquad f;
    f.tuneBandPass(hz, q);
    return f;
}

// Writes coefficients only. The past inputs and outputs stay, so a sweep can call this mid-sound
// without restarting the filter.
void Biquad::tuneBandPass(float hz, float q) {
    float w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.f * q);
    float a0 = 1.f + alpha;
    b0_ = alpha / a0;
    b1_ = 0.f;
    b2_ = -alpha / a0;
    a1_ = -2.f * c / a0;
    a2_ = (1.f - alpha) / a0;
}

float PinkNoise::operator()() {
    float white = rng_.signedUnit();
    // One white sample feeds all three. The first forgets slowest and carries the low end, the
    // third keeps only 57% per step. The sum can exceed 1, so callers scale it later.
    b0_ = 0.99765f * b0_ + white * 0.0990460f;
    b1_ = 0.96300f * b1_ + white * 0.2965164f;
    b2_ = 0.57000f * b2_ + white * 1.0526913f;
    return (b0_ + b1_ + b2_ + white * 0.1848f) * 0.25f;
}

void addPartial(std::vector<float>& out, int start, float hz, float amplitude, float decay, float phase) {
    // Stop once the partial has fallen 60 dB.
    int length = static_cast<int>(out.size()) - start;
    // ln(1000) is about 6.9, so a decay of 30 ends after 0.23 s. A start beyond the buffer gives a
    // negative length and adds nothing; start itself must not be negative.
    if (decay > 0.f) length = std::min(length, static_cast<int>(6.9f / decay * kRate) + 1);
    // A rotating phasor: two multiplies per sample instead of a sine.
    float w = kTwoPi * hz / kRate;
    float cr = std::cos(w), ci = std::sin(w), damp = std::exp(-decay / kRate);
    float re = std::cos(phase) * amplitude, im = std::sin(phase) * amplitude;
    for (int i = 0; i < length; ++i) {
        out[start + i] += im;
        // Held in a temporary because the next line still needs the old re.
        float nr = (re * cr - im * ci) * damp;
        im = (re * ci + im * cr) * damp;
        re = nr;
    }
}

void finish(std::vector<float>& samples, float peak, float fadeSeconds) {
    float top = 0.f;
    for (float s : samples) top = std::max(top, std::abs(s));
    float gain = top > 0.f ? peak / top : 0.f;
    for (float& s : samples) s *= gain;
    // Capped at half the clip so the two fades never overlap. The first and last samples become
    // exactly 0.
    int fade = std::min(samplesFor(fadeSeconds), static_cast<int>(samples.size()) / 2);
    for (int i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(fade);
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

void finishLoop(std::vector<float>& samples, float overlapSeconds, float peak) {
    int overlap = std::min(samplesFor(overlapSeconds), static_cast<int>(samples.size()) / 2);
    int length = static_cast<int>(samples.size()) - overlap;
    for (int i = 0; i < overlap; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(overlap);
        // Equal power: the noise in both halves is unrelated.
        samples[i] = samples[i] * std::sqrt(t) + samples[length + i] * std::sqrt(1.f - t);
    }
    samples.resize(length);
    // Measured after the fold, because adding the two halves can raise the peak.
    float top = 0.f;
    for (float s : samples) top = std::max(top, std::abs(s));
    float gain = top > 0.f ? peak / top : 0.f;
    for (float& s : samples) s *= gain;
}

} // namespace procedural::synth
