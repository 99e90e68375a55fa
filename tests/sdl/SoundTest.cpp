#include "WindowTestSupport.h"

#include "backend/sdl/OpenAlDevice.h"
#include "engine/core/Engine.h"
#include "engine/interface/Ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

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
    device.oneShot(key, clip, 1.f, 1.f, 1.f);
    device.adjust(key, 2.f, 0.5f, false);
    device.setMasterVolume(0.3f);
    device.update();
    device.stop(key);
    EXPECT_EQ(device.liveSources(), 0u);
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_NE(log.captured()[0].find("silently"), std::string::npos);
}

// A device on OpenAL Soft's null output, which plays into nothing in real time. The driver list is read once per
// process, so this only takes when no other test touched OpenAL first (ctest runs each test on its own).
class NullOutput : public ::testing::Test {
protected:
    void SetUp() override {
        log.echoToStderr = false;
        setenv("ALSOFT_DRIVERS", "null", 1);
        device = std::make_unique<sdl::OpenAlDevice>(log);
        if (!device->audible()) GTEST_SKIP() << "no OpenAL output device here";
    }
    engine::Log log;
    std::unique_ptr<sdl::OpenAlDevice> device;
};

TEST_F(NullOutput, VoicesPerSourceAndOneShotsOnTheirOwn) {
    sdl::OpenAlDevice& sound = *device;
    engine::AudioClip longClip = tone(44100 * 5), blip = tone(10);
    engine::SoundSourceKey a{1, "A"}, b{2, "B"};
    sound.play(a, longClip, 1.f, 1.f, false);
    sound.play(a, longClip, 1.5f, 0.5f, true);  // replaces A's voice
    sound.play(b, longClip, 1.f, 1.f, false);
    sound.oneShot(a, longClip, 1.f, 1.f, 1.f);
    EXPECT_EQ(sound.liveSources(), 3u);
    sound.stop(a);  // the voice and its one-shot
    EXPECT_EQ(sound.liveSources(), 1u);
    sound.stop(b);
    EXPECT_EQ(sound.liveSources(), 0u);
    // Silent clips and empty ones are refused quietly.
    sound.play(a, engine::AudioClip{}, 1.f, 1.f, false);
    EXPECT_EQ(sound.liveSources(), 0u);
    EXPECT_TRUE(log.captured().empty());
    (void)blip;
}

// A voice set to loop after it started keeps sounding past its clip's end, and one turned off ends.
TEST_F(NullOutput, APlayingVoiceFollowsLaterLooping) {
    sdl::OpenAlDevice& sound = *device;
    engine::AudioClip blip = tone(44100 / 20);
    engine::SoundSourceKey looped{1, "Breath"}, plain{2, "Wind"}, stopped{3, "Rain"};
    sound.play(looped, blip, 1.f, 1.f, false);
    sound.play(plain, blip, 1.f, 1.f, false);
    sound.play(stopped, blip, 1.f, 1.f, true);
    sound.adjust(looped, 1.f, 0.8f, true);
    sound.adjust(stopped, 1.f, 0.8f, false);
    // The output runs in real time on its own thread: wait for the plain voice to end, however busy the machine.
    for (int i = 0; i < 300 && (sound.voiceSounding(plain) || sound.voiceSounding(stopped)); ++i) usleep(10000);
    EXPECT_FALSE(sound.voiceSounding(plain));
    EXPECT_FALSE(sound.voiceSounding(stopped)) << "looping turned off: the round plays out and ends";
    EXPECT_TRUE(sound.voiceSounding(looped));
    sound.adjust(looped, 1.f, 0.8f, false);
    for (int i = 0; i < 300 && sound.voiceSounding(looped); ++i) usleep(10000);
    EXPECT_FALSE(sound.voiceSounding(looped));
    EXPECT_TRUE(log.captured().empty());
}

// Playing a level straight away: the store is set up as the front end would leave it, so the level is not
// mute, and the breathing and wind the range starts go on looping on the device long past their clips' ends.
TEST(RangeSound, BreathAndWindGoOnSoundingOnceALevelPlays) {
    sdltest::HeadlessGame game;
    engine::Engine& e = *game.engine;
    ASSERT_TRUE(e.enterSceneNow("GamePlay_KT7"));
    for (int i = 0; i < 3; ++i) e.frame(0.02f);  // the ready card shows
    engine::GameObject* play = e.find("playButton");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->getComponent<engine::UiButton>()->click());
    EXPECT_FLOAT_EQ(engine::audio(e).masterVolume(), 1.f);

    std::map<std::string, engine::SoundEvent> last;
    for (int i = 0; i < 100; ++i) {  // ten seconds: both clips are shorter
        e.frame(0.1f);
        for (auto& ev : engine::audio(e).recorder()->takeEvents()) last[ev.object] = ev;
    }
    for (const char* object : {"Player", "Canvas"}) {
        SCOPED_TRACE(object);
        ASSERT_TRUE(last.count(object));
        EXPECT_NE(last[object].kind, "stop");
        EXPECT_TRUE(last[object].loop) << "the device last heard it " << last[object].kind << " without looping";
        EXPECT_TRUE(e.find(object)->getComponent<engine::AudioSource>()->isPlaying());
    }
}

} // namespace
