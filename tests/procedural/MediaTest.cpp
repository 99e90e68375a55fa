/*
 * Judges generated sounds and textures by measuring their samples and pixels instead of comparing
 * them with stored files. Sounds are measured for level, loop seams, quiet ends and brightness,
 * the last through crossingsPerSecond(); textures are probed with at(), which takes coordinates
 * from 0 to 1. Most limits are wide bands, so a generator can be tuned a little without breaking
 * them. The clips and textures all come from the shared registry in built().
 */
#include "BuiltAssets.h"
#include "engine/procedural/Procedural.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(Sounds, AreAudibleAndNeverClip) {
    auto names = built().names<engine::AudioClip>();
    // Counts all the clips in the registry, so adding or removing one means changing this number.
    EXPECT_EQ(names.size(), 18u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto clip = built().find<engine::AudioClip>(name);
        EXPECT_EQ(clip->sampleRate, 44100);
        // 0.04 s at 44100 Hz is 1764 samples. Stopping here also keeps an empty clip from reaching
        // the division by its sample count.
        ASSERT_GT(clip->length(), 0.04f);
        double sum = 0;
        float peak = 0;
        for (float s : clip->samples) {
            // Needed before the peak is taken: std::max(peak, NaN) returns peak, so the peak
            // limits alone would not notice a NaN.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
            sum += double(s) * s;
        }
        EXPECT_LT(peak, 1.f);
        EXPECT_GT(peak, 0.3f);
        // The root mean square catches a clip that is silent but for a click: one sample of 0.5 in
        // 44100 gives sqrt(0.25 / 44100), about 0.002, and fails although its peak passes.
        EXPECT_GT(std::sqrt(sum / clip->samples.size()), 0.01);
    }
}

TEST(Sounds, LoopsJoinWithoutAStep) {
    for (const char* name : {"Breath", "Wind", "Rain", "JetEngine", "MenuMusic"}) {
        auto clip = built().find<engine::AudioClip>(name);
        ASSERT_TRUE(clip) << name;
        const auto& s = clip->samples;
        // The jump across the seam is no bigger than the usual sample-to-sample step.
        double step = 0;
        for (size_t i = 1; i < s.size(); ++i) step += std::abs(s[i] - s[i - 1]);
        // n samples have n - 1 steps between them, so this is the mean step.
        step /= s.size() - 1;
        // With a mean step of 0.01 the seam may jump by up to 0.061. The added 1e-3 leaves some
        // room for very quiet loops, whose mean step is close to zero.
        EXPECT_LT(std::abs(s.front() - s.back()), 6 * step + 1e-3) << name;
    }
}

TEST(Sounds, OneShotsStartAndEndQuietly) {
    for (const char* name : {"GlassBreak", "Cheer0", "Applause", "Gunshot", "Success", "Click"}) {
        auto clip = built().find<engine::AudioClip>(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_NEAR(clip->samples.front(), 0.f, 1e-3f) << name;
        EXPECT_NEAR(clip->samples.back(), 0.f, 1e-3f) << name;
    }
    // The shot is loudest in its first moments.
    auto shot = built().find<engine::AudioClip>("Gunshot");
    // Compared by magnitude, since the strongest swing may be a negative one.
    auto loudest = std::max_element(shot->samples.begin(), shot->samples.end(),
                                    [](float a, float b) { return std::abs(a) < std::abs(b); });
    // 44100 / 20 is 2205 samples, the first 50 ms.
    EXPECT_LT(loudest - shot->samples.begin(), 44100 / 20);
}

// Zero crossings per second: a rough measure of how bright a sound is.
double crossingsPerSecond(const engine::AudioClip& clip) {
    int crossings = 0;
    // Adds 1 when neighbours differ in sign. Zero counts as positive, so silence gives no
    // crossings. A pure tone crosses twice per cycle: 440 Hz gives about 880 per second.
    for (size_t i = 1; i < clip.samples.size(); ++i) crossings += (clip.samples[i - 1] < 0.f) != (clip.samples[i] < 0.f);
    return crossings / clip.length();
}

TEST(Sounds, SoundLikeWhatTheyAre) {
    struct Case {
        const char* name;
        double low, high;
    };
    // The bounds are crossings per second, not pitch. Unrelated random samples change sign about
    // half the time, 22050 per second at 44100 Hz, which is the upper bound for Rain.
    const Case cases[] = {
        {"GlassBreak", 5000, 20000}, {"GlassClink", 5000, 20000}, {"Rain", 8000, 22050},  {"Applause", 2500, 8000},
        {"Cheer0", 1000, 5000},      {"Wind", 300, 2500},         {"Gunshot", 100, 2000}, {"DeathCue", 50, 800},
        {"JetEngine", 1000, 5000},
    };
    for (const Case& c : cases) {
        auto clip = built().find<engine::AudioClip>(c.name);
        ASSERT_TRUE(clip) << c.name;
        double z = crossingsPerSecond(*clip);
        EXPECT_GT(z, c.low) << c.name;
        EXPECT_LT(z, c.high) << c.name;
    }
}

// Channels are held as int so that failures print them as numbers and differences can go negative.
struct Pixel {
    int r, g, b, a;
};

// Reads the nearest pixel without blending; v = 0 is the first row stored. The min keeps a
// coordinate of 1 inside: at width 256, u = 1 gives 256 and is pulled back to 255. Negative
// coordinates are not caught.
Pixel at(const engine::Texture& t, float u, float v) {
    int x = std::min(t.width - 1, static_cast<int>(u * t.width));
    int y = std::min(t.height - 1, static_cast<int>(v * t.height));
    const unsigned char* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(Textures, HaveTheirPixelsAndShowWhatTheySay) {
    for (const auto& name : built().names<engine::Texture>()) {
        auto t = built().find<engine::Texture>(name);
        EXPECT_GT(t->width, 0) << name;
        // Four bytes per pixel with no row padding, which is the layout at() indexes by.
        EXPECT_EQ(t->rgba.size(), static_cast<size_t>(t->width) * t->height * 4) << name;
    }
    auto scope = built().find<engine::Texture>("ScopeOverlay");
    EXPECT_EQ(at(*scope, 0.02f, 0.02f).a, 255) << "black beyond the lens";
    EXPECT_EQ(at(*scope, 0.02f, 0.02f).r, 0);
    // This point lies near the centre but off both its axes, so it misses the crosshair lines that
    // the next two checks look for.
    EXPECT_EQ(at(*scope, 0.62f, 0.57f).a, 0) << "clear through the lens";
    EXPECT_EQ(at(*scope, 0.5f, 0.6f).a, 255) << "crosshair";
    EXPECT_EQ(at(*scope, 0.6f, 0.5f).a, 255) << "crosshair";
    for (const char* icon : {"Lock", "BottleIcon"}) {
        auto t = built().find<engine::Texture>(icon);
        EXPECT_EQ(at(*t, 0.02f, 0.98f).a, 0) << icon << " corner";
        EXPECT_EQ(at(*t, 0.6f, 0.25f).a, 255) << icon << " body";
    }
    // Lock body is gold; the bottle green.
    Pixel gold = at(*built().find<engine::Texture>("Lock"), 0.3f, 0.3f);
    EXPECT_GT(gold.r, gold.b + 100);
    Pixel green = at(*built().find<engine::Texture>("BottleIcon"), 0.55f, 0.3f);
    EXPECT_GT(green.g, green.r + 50);
}

TEST(Textures, SurfacesTile) {
    // Opposite edges match closely, so a repeated texture shows no seam.
    for (const char* name : {"Noise", "SandRipples", "GrassBlades", "StoneGrain", "ConcreteStain"}) {
        auto t = built().find<engine::Texture>(name);
        ASSERT_TRUE(t) << name;
        double diff = 0;
        // Sampling at y + 0.5 aims at the middle of a row, so rounding can't slip into the next
        // one. A u of 0.9999 reaches the last column: at width 256 it gives 255.97, cut to 255.
        // Only red is compared.
        for (int y = 0; y < t->height; ++y)
            diff += std::abs(at(*t, 0.f, (y + 0.5f) / t->height).r - at(*t, 0.9999f, (y + 0.5f) / t->height).r);
        // The limit is on the mean over the rows, 12 levels out of 255, so single rows may differ
        // by more.
        EXPECT_LT(diff / t->height, 12.0) << name;
    }
}

} // namespace
