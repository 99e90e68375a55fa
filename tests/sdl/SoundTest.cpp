#include "backend/sdl/OpenAlDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

engine::AudioClip tone(int samples) {
    engine::AudioClip c;
    c.name = "Tone";
    c.samples.assign(static_cast<size_t>(samples), 0.25f);
    return c;
}

TEST(OpenAlSound, MissingDeviceRunsSilentlyAndSaysSoOnce) {
    engine::Log log;
    log.echoToStderr = false;
    sdl::OpenAlDevice device(log, "no such sound device");
    EXPECT_FALSE(device.audible());
    engine::AudioClip clip = tone(100);
    engine::SoundSourceKey key{1, "Speaker"};
    device.play(key, clip, 1.f, 1.f, true);
    device.oneShot(key, clip, 1.f, 1.f);
    device.adjust(key, 2.f, 0.5f);
    device.setMasterVolume(0.3f);
    device.update();
    device.stop(key);
    EXPECT_EQ(device.liveSources(), 0u);
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_NE(log.captured()[0].find("silently"), std::string::npos);
}

TEST(OpenAlSound, VoicesPerSourceAndOneShotsOnTheirOwn) {
    engine::Log log;
    log.echoToStderr = false;
    // OpenAL Soft's null output plays into nothing. The driver list is read once per process, so this only takes
    // when no other test touched OpenAL first (ctest runs each test on its own).
    setenv("ALSOFT_DRIVERS", "null", 1);
    sdl::OpenAlDevice device(log);
    if (!device.audible()) GTEST_SKIP() << "no OpenAL output device here";
    engine::AudioClip longClip = tone(44100 * 5), blip = tone(10);
    engine::SoundSourceKey a{1, "A"}, b{2, "B"};
    device.play(a, longClip, 1.f, 1.f, false);
    device.play(a, longClip, 1.5f, 0.5f, true);  // replaces A's voice
    device.play(b, longClip, 1.f, 1.f, false);
    device.oneShot(a, longClip, 1.f, 1.f);
    EXPECT_EQ(device.liveSources(), 3u);
    device.stop(a);  // the voice and its one-shot
    EXPECT_EQ(device.liveSources(), 1u);
    device.stop(b);
    EXPECT_EQ(device.liveSources(), 0u);
    // Silent clips and empty ones are refused quietly.
    device.play(a, engine::AudioClip{}, 1.f, 1.f, false);
    EXPECT_EQ(device.liveSources(), 0u);
    EXPECT_TRUE(log.captured().empty());
    (void)blip;
}

} // namespace
