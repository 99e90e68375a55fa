// Every sound of the game, synthesised: glass, crowd, breath, weather, cues, the shot and the jet.

#include "Procedural.h"
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <string_view>
#include <system_error>

namespace procedural {

namespace {

using namespace synth;

// The volume each clip follows: the wind, rain and breath are the world's air; the click and the stings of a
// result are the interface's; the rest (shots, glass, the crowd, the jet) are effects.
engine::SoundCategory categoryOf(std::string_view name) {
    using engine::SoundCategory;
    if (name == "Breath" || name == "Wind" || name == "Rain") return SoundCategory::Ambient;
    if (name == "Click" || name == "Success" || name == "Failure" || name == "DeathCue") return SoundCategory::Interface;
    if (name == "MenuMusic") return SoundCategory::Music;
    return SoundCategory::Effects;
}

void addClip(engine::AssetRegistry& r, const char* name, std::vector<float> samples) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->category = categoryOf(name);
    clip->sampleRate = kRate;
    clip->samples = std::move(samples);
    r.add(std::move(clip));
}

// A cluster of struck glass partials: the ring of one fragment.
void tinkle(std::vector<float>& out, int start, Rng& rng, float amplitude) {
    float base = rng.range(2200.f, 6500.f);
    const float ratios[] = {1.f, 1.58f, 2.31f};
    for (float k : ratios) {
        // One draw per statement: the order of arguments is not fixed, and the sound must not depend on it.
        float hz = base * k * rng.range(0.98f, 1.02f);
        float amp = amplitude * rng.range(0.4f, 1.f) / k;
        float decay = rng.range(18.f, 45.f);
        float phase = rng.range(0.f, kTwoPi);
        addPartial(out, start, hz, amp, decay, phase);
    }
}

std::vector<float> glassBreak(uint64_t seed) {
    std::vector<float> out(samplesFor(1.1f), 0.f);
    Rng rng(seed);
    // The crack: a bright burst of noise.
    Biquad hp = Biquad::highPass(1800.f);
    for (int i = 0; i < samplesFor(0.12f); ++i) {
        float t = static_cast<float>(i) / kRate;
        out[i] += hp(rng.signedUnit()) * attackDecay(t, 0.001f, 35.f) * 0.9f;
    }
    // The shower of fragments, densest at first.
    for (int k = 0; k < 42; ++k) {
        float u = rng.uniform();
        tinkle(out, samplesFor(0.65f * u * u), rng, 0.35f * (1.f - 0.6f * u));
    }
    finish(out, 0.85f);
    return out;
}

std::vector<float> glassClink() {
    std::vector<float> out(samplesFor(0.5f), 0.f);
    Rng rng(202);
    tinkle(out, 0, rng, 0.6f);
    tinkle(out, samplesFor(0.01f), rng, 0.3f);
    finish(out, 0.7f);
    return out;
}

// A crowd shouting: voices with rising pitch through vowel formants over a murmur of noise.
std::vector<float> cheer(uint64_t seed, float seconds) {
    std::vector<float> out(samplesFor(seconds), 0.f);
    Rng rng(seed);
    const int n = static_cast<int>(out.size());
    for (int v = 0; v < 6; ++v) {
        bool high = rng.uniform() < 0.5f;
        float f0 = high ? rng.range(210.f, 300.f) : rng.range(105.f, 160.f);
        float onset = rng.range(0.f, 0.25f), rise = rng.range(0.1f, 0.3f), hold = rng.range(0.5f, seconds - 0.9f);
        float gain = rng.range(0.5f, 1.f);
        Biquad f1 = Biquad::bandPass(rng.range(650.f, 850.f), 4.f), f2 = Biquad::bandPass(rng.range(1100.f, 1700.f), 6.f);
        float phase = 0.f, vibrato = rng.range(4.f, 6.5f);
        // Pitch and loudness change slowly: work them out every 32 samples.
        float pitchStep = 0.f, env = 0.f;
        for (int i = samplesFor(onset); i < n; ++i) {
            if ((i & 31) == 0 || pitchStep == 0.f) {
                float t = static_cast<float>(i) / kRate - onset;
                float up = std::min(t / rise, 1.f);
                pitchStep = f0 * (1.f + 0.25f * up) * (1.f + 0.02f * std::sin(kTwoPi * vibrato * t)) / kRate;
                env = up * (t > hold ? std::exp(-(t - hold) * 4.f) : 1.f) * gain;
            }
            phase += pitchStep;
            if (phase >= 1.f) phase -= 1.f;
            float src = 2.f * phase - 1.f + 0.3f * rng.signedUnit();
            out[i] += (f1(src) + 0.6f * f2(src)) * env;
        }
    }
    PinkNoise pink(seed + 1);
    Biquad murmur = Biquad::bandPass(900.f, 0.8f);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        out[i] += murmur(pink()) * 1.2f * attackDecay(t, 0.2f, 1.2f);
    }
    finish(out, 0.8f, 0.05f);
    return out;
}

std::vector<float> applause(float seconds) {
    std::vector<float> out(samplesFor(seconds), 0.f);
    Rng rng(301);
    const int clapLength = samplesFor(0.025f);
    float t = 0.f;
    while (t < seconds - 0.05f) {
        // Many hands: about 60 claps a second, thinning out at the end.
        float density = 60.f * std::min(1.f, (seconds - t) / 0.8f) + 4.f;
        t += -std::log(1.f - rng.uniform() * 0.999f) / density;
        int start = samplesFor(t);
        if (start + clapLength >= static_cast<int>(out.size())) break;
        float centre = rng.range(900.f, 2600.f);
        Biquad body = Biquad::bandPass(centre, rng.range(1.5f, 3.f));
        float amp = rng.range(0.3f, 1.f) * std::min(1.f, t / 0.15f);
        for (int i = 0; i < clapLength; ++i)
            out[start + i] += body(rng.signedUnit()) * amp * std::exp(-static_cast<float>(i) * (180.f / kRate));
    }
    finish(out, 0.8f, 0.01f);
    return out;
}

std::vector<float> breath() {
    const float length = 3.2f;
    std::vector<float> out(samplesFor(length + 0.2f), 0.f);
    PinkNoise pink(401);
    Biquad in = Biquad::bandPass(1300.f, 1.2f), ex = Biquad::bandPass(650.f, 1.f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = std::fmod(static_cast<float>(i) / kRate, length);
        float s = pink();
        float inhale = t < 1.2f ? std::pow(std::sin(3.14159f * t / 1.2f), 2.f) : 0.f;
        float exhale = t > 1.5f && t < 2.9f ? std::pow(std::sin(3.14159f * (t - 1.5f) / 1.4f), 2.f) : 0.f;
        out[i] = in(s) * inhale * 0.8f + ex(s) * exhale;
    }
    finishLoop(out, 0.2f, 0.5f);
    return out;
}

std::vector<float> wind() {
    std::vector<float> out(samplesFor(6.5f), 0.f);
    PinkNoise pink(501);
    Biquad band = Biquad::bandPass(500.f, 1.5f);
    Biquad rumble = Biquad::lowPass(180.f);
    float gust = 0.f;
    for (size_t i = 0; i < out.size(); ++i) {
        // Gusts rise and fall over seconds: follow them every 64 samples.
        if (i % 64 == 0) {
            gust = 0.55f + 0.45f * fbm(glm::vec2(static_cast<float>(i) / kRate * 0.6f, 0.f), 3, 502);
            band.tuneBandPass(300.f + 700.f * gust * gust, 2.f);
        }
        float s = pink();
        out[i] = (band(s) * 1.4f + rumble(s) * 0.8f) * gust;
    }
    finishLoop(out, 0.5f, 0.6f);
    return out;
}

std::vector<float> rain() {
    std::vector<float> out(samplesFor(5.3f), 0.f);
    PinkNoise pink(601);
    Biquad hiss = Biquad::highPass(1500.f);
    for (size_t i = 0; i < out.size(); ++i) out[i] = hiss(pink()) * 0.5f;
    Rng rng(602);
    const int drops = 5 * 220;
    for (int k = 0; k < drops; ++k) {
        int start = static_cast<int>(rng.uniform() * (out.size() - samplesFor(0.02f)));
        float hz = rng.range(2500.f, 7000.f);
        float amp = rng.range(0.05f, 0.3f);
        addPartial(out, start, hz, amp, rng.range(250.f, 500.f));
    }
    finishLoop(out, 0.3f, 0.6f);
    return out;
}

// Three falling notes over a low swell: something has gone badly wrong.
std::vector<float> deathCue() {
    std::vector<float> out(samplesFor(2.f), 0.f);
    const float notes[] = {293.66f, 277.18f, 220.f};  // D4, C#4, A3
    for (int k = 0; k < 3; ++k) {
        float start = 0.28f * k, hz = notes[k];
        for (int h = 1; h <= 4; ++h)
            addPartial(out, samplesFor(start), hz * h, 0.5f / (h * h), 2.5f + h, 0.f);
    }
    PinkNoise pink(701);
    Biquad low = Biquad::lowPass(120.f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float swell = low(pink()) * 6.f * attackDecay(t - 0.5f, 0.4f, 2.f);
        float drone = 0.25f * std::sin(kTwoPi * 55.f * t) * attackDecay(t - 0.55f, 0.3f, 2.f);
        out[i] += swell + drone;
    }
    finish(out, 0.8f, 0.02f);
    return out;
}

std::vector<float> click() {
    std::vector<float> out(samplesFor(0.06f), 0.f);
    Rng rng(801);
    Biquad hp = Biquad::highPass(3000.f);
    for (int i = 0; i < samplesFor(0.004f); ++i) out[i] = hp(rng.signedUnit()) * (1.f - i / (0.004f * kRate));
    addPartial(out, 0, 1800.f, 0.5f, 90.f);
    addPartial(out, 0, 3600.f, 0.2f, 140.f);
    finish(out, 0.6f, 0.0005f);
    return out;
}

// A hit on a soldier: a dry tick over a short metallic ping, bright enough to be heard through gunfire.
std::vector<float> hitTick() {
    std::vector<float> out(samplesFor(0.08f), 0.f);
    Rng rng(811);
    Biquad hp = Biquad::highPass(4000.f);
    for (int i = 0; i < samplesFor(0.003f); ++i) out[i] = hp(rng.signedUnit()) * (1.f - i / (0.003f * kRate));
    addPartial(out, 0, 2600.f, 0.6f, 60.f);
    addPartial(out, 0, 3900.f, 0.3f, 80.f);
    finish(out, 0.7f, 0.0005f);
    return out;
}

// Bell-like notes: the given frequencies, one after another.
std::vector<float> sting(const std::vector<float>& notes, float gap, float seconds, float decay, float peak) {
    std::vector<float> out(samplesFor(seconds), 0.f);
    for (size_t k = 0; k < notes.size(); ++k) {
        int start = samplesFor(gap * static_cast<float>(k));
        bool last = k + 1 == notes.size();
        float d = last ? decay * 0.5f : decay;
        addPartial(out, start, notes[k], 0.6f, d);
        addPartial(out, start, notes[k] * 2.f, 0.25f, d * 1.5f);
        addPartial(out, start, notes[k] * 3.f, 0.1f, d * 2.f);
    }
    finish(out, peak, 0.002f);
    return out;
}

// A slide of falling notes played on a muted brass-like tone.
std::vector<float> failure() {
    std::vector<float> out(samplesFor(1.6f), 0.f);
    const float notes[] = {392.f, 369.99f, 349.23f, 329.63f};  // G4 F#4 F4 E4
    Biquad mute = Biquad::lowPass(1400.f, 1.2f);
    float phase = 0.f;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        int k = std::min(3, static_cast<int>(t / 0.3f));
        float local = t - 0.3f * k;
        float hz = notes[k] * (k == 3 ? 1.f + 0.015f * std::sin(kTwoPi * 6.f * local) : 1.f);
        phase += hz / kRate;
        phase -= std::floor(phase);
        float square = phase < 0.5f ? 1.f : -1.f;
        float env = std::min(local / 0.02f, 1.f) * (k == 3 ? std::exp(-local * 2.f) : std::exp(-local * 3.f));
        out[i] = mute(square) * env;
    }
    finish(out, 0.7f, 0.01f);
    return out;
}

std::vector<float> gunshot() {
    std::vector<float> out(samplesFor(1.6f), 0.f);
    Rng rng(1001);
    Biquad boom = Biquad::lowPass(350.f, 0.9f), body = Biquad::bandPass(1200.f, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float n = rng.signedUnit();
        float crack = n * attackDecay(t, 0.0003f, 220.f);
        out[i] = crack + body(n) * attackDecay(t, 0.001f, 30.f) * 1.5f + boom(n) * attackDecay(t, 0.002f, 7.f) * 3.f +
                 std::sin(kTwoPi * 58.f * t) * attackDecay(t, 0.002f, 14.f) * 0.6f;
    }
    // The range answers back: two softer, duller echoes.
    std::vector<float> dry = out;
    for (auto [delay, gain] : {std::pair{0.13f, 0.35f}, std::pair{0.31f, 0.18f}}) {
        Biquad dull = Biquad::lowPass(900.f);
        int d = samplesFor(delay);
        for (size_t i = d; i < out.size(); ++i) out[i] += dull(dry[i - d]) * gain;
    }
    // A soft limiter: the crack stays sharp while the boom and the echoes come up to meet it.
    float top = 0.f;
    for (float s : out) top = std::max(top, std::abs(s));
    for (float& s : out) s = std::tanh(s * 4.f / top);
    finish(out, 0.95f, 0.0005f);
    return out;
}

// Roar and turbine whine. The whine repeats exactly over the loop, so only the roar needs a cross-fade.
std::vector<float> jetEngine() {
    const float length = 4.f, overlap = 0.4f;
    std::vector<float> out(samplesFor(length + overlap), 0.f);
    PinkNoise pink(1101);
    Biquad roar = Biquad::bandPass(420.f, 0.6f), rumble = Biquad::lowPass(90.f);
    for (float& sample : out) {
        float s = pink();
        sample = roar(s) * 2.2f + rumble(s) * 2.f;
    }
    finishLoop(out, overlap, 1.f);
    // Whole numbers of cycles in the loop's 4 seconds: 3250 Hz, its octave, a 110 Hz hum and a 0.5 Hz wobble.
    std::vector<float> whine(out.size(), 0.f), hum(out.size(), 0.f);
    addPartial(whine, 0, 3250.f, 0.08f, 0.f);
    addPartial(whine, 0, 6500.f, 0.04f, 0.f);
    addPartial(hum, 0, 110.f, 0.12f, 0.f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        out[i] += whine[i] * (1.f + 0.1f * std::sin(kTwoPi * t / 2.f)) + hum[i];
    }
    float top = 0.f;
    for (float s : out) top = std::max(top, std::abs(s));
    for (float& s : out) s *= 0.7f / top;
    return out;
}


// The main menu's tune: 16 seconds that repeat without a seam, four chords of four seconds (A minor, F, C, G), a
// soft pad, a plucked line of eighth notes over it and a bass note on each chord. What rings past the end is laid
// over the start, so the loop joins exactly.
std::vector<float> menuMusic() {
    const float chordSeconds = 4.f, step = 0.25f;
    const int chords = 4;
    const int loop = samplesFor(chordSeconds * chords);
    std::vector<float> out(static_cast<size_t>(loop + samplesFor(3.f)), 0.f);
    auto hz = [](int semitonesFromA) { return 220.f * std::pow(2.f, static_cast<float>(semitonesFromA) / 12.f); };
    // Chord tones in semitones from A 220: root, third, fifth.
    const int progression[chords][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};
    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int c = 0; c < chords; ++c) {
        const int begin = samplesFor(chordSeconds * static_cast<float>(c));
        for (int tone = 0; tone < 3; ++tone) {
            // The pad: two slightly detuned sines under a slow swell and fade.
            const float f = hz(progression[c][tone]);
            for (int i = 0; i < samplesFor(chordSeconds + 0.6f); ++i) {
                const float t = static_cast<float>(i) / kRate;
                const float swell = std::min(t / 0.8f, 1.f) * std::clamp((chordSeconds + 0.6f - t) / 1.2f, 0.f, 1.f);
                out[begin + i] += 0.05f * swell * (std::sin(kTwoPi * f * t) + std::sin(kTwoPi * f * 1.004f * t));
            }
        }
        addPartial(out, begin, hz(progression[c][0] - 12) , 0.22f, 0.9f);
        addPartial(out, begin, hz(progression[c][0] - 12) * 2.f, 0.06f, 1.4f);
        const int steps = static_cast<int>(chordSeconds / step);
        for (int k = 0; k < steps; ++k) {
            const int start = begin + samplesFor(step * static_cast<float>(k));
            const float f = hz(progression[c][pattern[k % 8]] + 12);
            const float accent = k % 4 == 0 ? 1.f : 0.7f;
            addPartial(out, start, f, 0.09f * accent, 5.f);
            addPartial(out, start, f * 2.f, 0.03f * accent, 9.f);
        }
    }
    for (size_t i = static_cast<size_t>(loop); i < out.size(); ++i) out[i - static_cast<size_t>(loop)] += out[i];
    out.resize(static_cast<size_t>(loop));
    float top = 0.f;
    for (float v : out) top = std::max(top, std::abs(v));
    for (float& v : out) v *= 0.6f / top;
    return out;
}

} // namespace

void addSounds(engine::AssetRegistry& r) {
    using Maker = std::function<std::vector<float>()>;
    const std::vector<std::pair<const char*, Maker>> clips = {
        {"GlassBreak", [] { return glassBreak(101); }},
        {"GlassBreak2", [] { return glassBreak(102); }},
        {"GlassClink", glassClink},
        {"Cheer0", [] { return cheer(201, 2.f); }},
        {"Cheer1", [] { return cheer(202, 1.6f); }},
        {"Cheer2", [] { return cheer(203, 2.4f); }},
        {"Applause", [] { return applause(3.f); }},
        {"Breath", breath},
        {"Wind", wind},
        {"Rain", rain},
        {"DeathCue", deathCue},
        {"Click", click},
        {"Success", [] { return sting({523.25f, 659.25f, 783.99f, 1046.5f}, 0.11f, 1.6f, 4.f, 0.75f); }},
        {"Failure", failure},
        {"Gunshot", gunshot},
        {"JetEngine", jetEngine},
        {"HitTick", hitTick},
        {"MenuMusic", menuMusic},
    };
    // Each clip depends on nothing but its own seed, so they can be made side by side; start-up waits for the
    // slowest half instead of the sum.
    std::vector<std::vector<float>> made(clips.size());
    auto makeRange = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) made[i] = clips[i].second();
    };
    const size_t half = 7;  // the glass and the crowd take about as long as all the rest
    std::future<void> first;
    try {
        first = std::async(std::launch::async, makeRange, 0, half);
    } catch (const std::system_error&) {
        makeRange(0, half);
    }
    makeRange(half, clips.size());
    if (first.valid()) first.get();
    for (size_t i = 0; i < clips.size(); ++i) addClip(r, clips[i].first, std::move(made[i]));
}

} // namespace procedural
