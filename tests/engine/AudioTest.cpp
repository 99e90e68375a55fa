/*
 * Drives audio sources in a small engine and checks what reaches the sound device, with a recorder
 * as that device. Calls on a source, and changes noticed in a frame, end up as events in the
 * recorder's list; events() empties it, so a test sees just what came since its last read. How
 * long a sound lasts is asked of the source itself while e.frame moves time on. Two tests swap in
 * a new device and check that the volumes carry over.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/media/Audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

// Silent samples are enough, as their number alone sets the length: seconds times sampleRate.
std::shared_ptr<AudioClip> clipOf(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0.f);
    return c;
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() : e(engine::registerEngineTypes(reg), log) {
        log.echoToStderr = false;
        e.enterScene(std::make_unique<Scene>());
    }

    // A source on a new object, not playing on enable.
    AudioSource* source(const std::string& object) {
        auto s = std::make_unique<AudioSource>();
        // Set before the source joins its object, or its enable would put an extra play in the
        // recorder's list.
        s->playOnAwake = false;
        s->clip = clipOf("Shot", 1.f);
        return static_cast<AudioSource*>(e.createObject(object)->addComponent(std::move(s)));
    }
    std::vector<SoundEvent> events() { return engine::audio(e).recorder()->takeEvents(); }

    // The engine takes both reg and log, so they are declared first: built before it and destroyed
    // after it.
    TypeRegistry reg;
    Log log;
    Engine e;
};

TEST_F(AudioTest, RecorderListsPlaysOneShotsAndStopsWithClipPitchAndVolume) {
    AudioSource* s = source("rifle");
    s->loop = true;
    s->setPitch(1.5f);
    s->setVolume(0.5f);
    s->play();
    // A one-shot's volume is its own times the source's, 0.5 * 0.5 = 0.25, and it keeps the
    // source's pitch but not its loop.
    s->playOneShot(clipOf("Breath", 2.f), 0.5f);
    s->stop();
    s->setMute(true);
    s->play();

    auto heard = events();
    // Stops the test on a wrong count, since the loop below uses heard's size to index the four
    // expected rows.
    ASSERT_EQ(heard.size(), 4u);
    const struct {
        const char* kind;
        const char* clip;
        bool loop;
        float pitch, volume;
    } expected[] = {{"play", "Shot", true, 1.5f, 0.5f},
                    {"oneshot", "Breath", false, 1.5f, 0.25f},
                    {"stop", "", false, 0.f, 0.f},
                    {"play", "Shot", true, 1.5f, 0.f}};  // muted: plays at volume 0
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].object, "rifle");
        EXPECT_EQ(heard[i].kind, expected[i].kind);
        EXPECT_EQ(heard[i].clip, expected[i].clip);
        EXPECT_EQ(heard[i].loop, expected[i].loop);
        EXPECT_FLOAT_EQ(heard[i].pitch, expected[i].pitch);
        EXPECT_FLOAT_EQ(heard[i].volume, expected[i].volume);
    }
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(events().empty());
}

TEST_F(AudioTest, PlayingLastsTheClipLengthOverThePitchInRealTime) {
    struct Case {
        float pitch;
        int quartersPlaying;  // 0.25 s frames after which it still plays
    };
    // The 1 s clip takes 1 / |pitch| seconds: four quarters at 1, so it still plays after three;
    // two at 2, so it still plays after one. A negative pitch lasts as long as its positive twin.
    for (Case c : {Case{1.f, 3}, Case{2.f, 1}, Case{-2.f, 1}}) {
        SCOPED_TRACE(c.pitch);
        AudioSource* s = source("speaker");
        s->setPitch(c.pitch);
        s->play();
        e.time().timeScale = 0.f;  // real time, not game time
        for (int i = 0; i < c.quartersPlaying; ++i) {
            e.frame(0.25f);
            EXPECT_TRUE(s->isPlaying()) << i;
        }
        e.frame(0.25f);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->time(), 0.f);
        e.time().timeScale = 1.f;
    }

    AudioSource* looped = source("wind");
    looped->loop = true;
    looped->play();
    // 1.5 s into a 1 s clip is half a second into the second round.
    for (int i = 0; i < 6; ++i) e.frame(0.25f);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_FLOAT_EQ(looped->time(), 0.5f);
    looped->stop();
    EXPECT_FALSE(looped->isPlaying());
}

// The range sets its breathing and wind to loop just after starting them: the device must hear of it.
TEST_F(AudioTest, ASoundingSourceTellsTheDeviceOfLaterChangesOncePerFrame) {
    auto heardOnce = [&](const char* what) {
        SCOPED_TRACE(what);
        auto heard = events();
        EXPECT_EQ(heard.size(), 1u);
        // An empty event lets the checks that follow fail instead of reading past an empty list.
        return heard.empty() ? SoundEvent{} : heard[0];
    };
    AudioSource* s = source("breath");  // a 1 s clip
    s->play();
    s->loop = true;
    s->setVolume(0.2f);
    s->setVolume(0.5f);
    // Drops the play event, so that only the change sent by the next frame is left. The two
    // volumes set above arrive as one event with the last, 0.5.
    events();
    e.frame(0.25f);
    SoundEvent looped = heardOnce("loop and volume");
    EXPECT_EQ(looped.kind, "change");
    EXPECT_EQ(looped.clip, "Shot");
    EXPECT_TRUE(looped.loop);
    EXPECT_FLOAT_EQ(looped.volume, 0.5f);
    e.frame(0.25f);
    EXPECT_TRUE(events().empty()) << "nothing changed";
    for (int i = 0; i < 8; ++i) e.frame(0.25f);
    EXPECT_TRUE(s->isPlaying()) << "looping past the clip's end";

    s->setMute(true);
    s->setPitch(2.f);
    e.frame(0.25f);
    SoundEvent muted = heardOnce("mute and pitch");
    EXPECT_FLOAT_EQ(muted.volume, 0.f);
    EXPECT_FLOAT_EQ(muted.pitch, 2.f);

    // Looping off: the current round plays out (at pitch 2, within half a second), then it is silent.
    s->loop = false;
    // Short enough to stay inside the current round, which takes 0.5 s at pitch 2; the 0.5 s frame
    // further down is sure to pass its end.
    e.frame(0.01f);
    EXPECT_FALSE(heardOnce("loop off").loop);
    EXPECT_TRUE(s->isPlaying());
    e.frame(0.5f);
    EXPECT_FALSE(s->isPlaying());

    // A clip that has ended stays ended when looping comes on later; a one-shot follows its source's mute.
    s->loop = true;
    s->playOneShot(clipOf("Cheer", 1.f), 0.5f);
    s->setMute(false);
    s->setVolume(0.8f);
    events();
    e.frame(0.25f);
    SoundEvent oneShot = heardOnce("one-shot volume");
    // The change gives the source's own 0.8, not that times the one-shot's 0.5.
    EXPECT_FLOAT_EQ(oneShot.volume, 0.8f);
    // The 1 s one-shot lasts 0.5 s at pitch 2, so this frame outlasts it. Had loop brought the
    // ended clip back, the source would still play.
    e.frame(1.f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(engine::audio(e).followedSources(), 0u) << "silent sources cost nothing";
}

TEST_F(AudioTest, OneShotsCountAsPlaying) {
    AudioSource* s = source("bottle");
    s->playOneShot(clipOf("Glass", 0.5f));
    e.frame(0.25f);
    EXPECT_TRUE(s->isPlaying());
    e.frame(0.25f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakePlaysOnEachEnableAndDisablingStops) {
    auto owned = std::make_unique<AudioSource>();
    owned->clip = clipOf("Wind", 5.f);
    owned->loop = true;
    auto* s = static_cast<AudioSource*>(e.createObject("ambience")->addComponent(std::move(owned)));
    e.frame(1 / 60.f);
    s->setEnabled(false);
    // The source is already off, so this adds no second stop.
    s->gameObject().setActive(false);
    s->setEnabled(true);  // on an inactive object: stays silent
    s->play();
    s->gameObject().setActive(true);

    std::vector<std::string> kinds;
    for (auto& ev : events()) kinds.push_back(ev.kind);
    // The plays come from the first enable and from the object turning active again, the stop from
    // setEnabled(false).
    EXPECT_EQ(kinds, (std::vector<std::string>{"play", "stop", "play"}));
    EXPECT_EQ(log.captured().size(), 1u);  // the refused play()
}

TEST_F(AudioTest, SceneFieldsReachTheDevice) {
    std::string error;
    auto scene = loadSceneJson(e, Json::parse(R"({"objects": [{"id": "menu", "name": "Menu", "components": [
        {"type": "AudioSource", "clip": "Click", "volume": 0.4, "pitch": 2, "loop": true}]}]})"), "test.json", error);
    ASSERT_TRUE(scene) << error;
    // Nothing here calls play: the JSON leaves playOnAwake at its default, so the source starts by
    // itself.
    e.enterScene(std::move(scene));

    auto heard = events();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].object, "Menu");
    EXPECT_EQ(heard[0].clip, "Click");
    EXPECT_TRUE(heard[0].loop);
    EXPECT_FLOAT_EQ(heard[0].pitch, 2.f);
    EXPECT_FLOAT_EQ(heard[0].volume, 0.4f);

    auto* s = e.find("Menu")->getComponent<AudioSource>();
    EXPECT_TRUE(e.callOperation(*s, "Stop"));
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, MasterVolumeIsClampedAndCarriesToANewDevice) {
    engine::audio(e).setMasterVolume(1.7f);
    EXPECT_EQ(engine::audio(e).masterVolume(), 1.f);
    engine::audio(e).setMasterVolume(0.3f);
    EXPECT_FLOAT_EQ(engine::audio(e).recorder()->masterVolume(), 0.3f);

    auto fresh = std::make_unique<RecordingSoundDevice>();
    // Kept because setDevice takes over the ownership; the pointer stays good while the audio
    // system holds the device.
    auto* raw = fresh.get();
    engine::audio(e).setDevice(std::move(fresh));
    EXPECT_EQ(engine::audio(e).recorder(), raw);
    EXPECT_FLOAT_EQ(raw->masterVolume(), 0.3f);
    e.enterScene(std::make_unique<Scene>());
    EXPECT_FLOAT_EQ(engine::audio(e).masterVolume(), 0.3f);
}

TEST_F(AudioTest, EachSoundPlaysInItsClipsCategoryUnlessItsSourceNamesOne) {
    auto wind = clipOf("Wind", 1.f);
    wind->category = SoundCategory::Ambient;
    auto click = clipOf("Click", 0.1f);
    click->category = SoundCategory::Interface;
    AudioSource* s = source("air");
    // This source names no category, so each clip's own decides. The music source below names one,
    // and that wins for its clip and for the one-shot.
    s->clip = wind;
    s->play();
    s->playOneShot(click);
    AudioSource* music = source("menu");
    music->category = "music";
    music->play();
    music->playOneShot(click);
    const auto heard = events();
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].category, SoundCategory::Ambient);
    EXPECT_EQ(heard[1].category, SoundCategory::Interface);
    EXPECT_EQ(heard[2].category, SoundCategory::Music);
    EXPECT_EQ(heard[3].category, SoundCategory::Music);

    // Category volumes and the background mute reach the device, and a new one, without touching the master.
    engine::audio(e).setMasterVolume(0.8f);
    engine::audio(e).setCategoryVolume(SoundCategory::Ambient, 0.25f);
    engine::audio(e).setCategoryVolume(SoundCategory::Music, 7.f);
    engine::audio(e).setMuted(true);
    auto fresh = std::make_unique<RecordingSoundDevice>();
    auto* raw = fresh.get();
    // The new device gets 0 as its master while muted, yet the 0.8 is kept apart and returns on
    // unmuting. Music's 7 was held to 1.
    engine::audio(e).setDevice(std::move(fresh));
    EXPECT_FLOAT_EQ(raw->categoryVolume(SoundCategory::Ambient), 0.25f);
    EXPECT_FLOAT_EQ(raw->categoryVolume(SoundCategory::Music), 1.f);
    EXPECT_FLOAT_EQ(raw->masterVolume(), 0.f);
    engine::audio(e).setMuted(false);
    EXPECT_FLOAT_EQ(raw->masterVolume(), 0.8f);
    EXPECT_FLOAT_EQ(engine::audio(e).masterVolume(), 0.8f);
}

} // namespace
