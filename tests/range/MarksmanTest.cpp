// Marksman mode on the real range: the scope's drift and the breath that steadies it, driven through the
// device feed as a player's keys and buttons are, and Classic left as it was.

#include "app/GameTypes.h"

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/Ui.h"
#include "engine/interface/UiPointer.h"
#include "engine/media/Audio.h"
#include "kits/bullettime/Bullet.h"
#include "kits/rifle/RifleInputController.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/RangeMode.h"
#include "range/Marksman.h"
#include "range/RangeWind.h"
#include "range/ScopeSway.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr float kFrame = 1.f / 60.f;

class MarksmanTest : public ::testing::Test {
protected:
    void enter(levelplay::RangeMode mode, int level = 1) {
        levelplay::GlobalScripts::reset();
        registerGameTypes(reg);
        log.echoToStderr = false;
        e = std::make_unique<engine::Engine>(engine::registerEngineTypes(reg), log);
        ASSERT_TRUE(e->loadBuildList(SR_DATA_DIR));
        e->input().setScreenSize({1280, 720});
        prepareGameEngine(*e);
        feed = std::make_unique<engine::InputFeed>(e->input());
        feed->setUi(&engine::uiPointer(*e));
        e->store().setInt(levelplay::keys::CurrentLevel, level);
        e->store().setInt(levelplay::keys::LevelOpen, level);
        levelplay::setRangeMode(e->store(), mode);
        levelplay::GlobalScripts::CurrLevelIndex = level - 1;
        ASSERT_TRUE(e->enterSceneNow("GamePlay_KT7"));
        // Set-up: the play button, once it shows.
        for (int i = 0; i < 120; ++i) {
            frame();
            engine::GameObject* play = e->find("playButton");
            auto* button = play ? play->getComponent<engine::UiButton>() : nullptr;
            if (button && button->clickable()) {
                // A frame for the card to start, as a player's click comes later anyway.
                frame();
                button->click();
                break;
            }
        }
        frame();
        ASSERT_GT(e->time().timeScale, 0.f);
    }
    void TearDown() override {
        feed.reset();
        e.reset();
        levelplay::GlobalScripts::reset();
    }
    void frame() {
        feed->flush();
        e->frame(kFrame);
    }
    std::string cardLine() {
        for (auto& go : e->activeScene()->objects())
            if (go->name == "StartMode") return go->getComponent<engine::UiText>()->text;
        return "<none>";
    }
    rifle::FirstPersonController& view() { return *e->findObjectOfType<rifle::FirstPersonController>(); }
    range::ScopeSway& sway() { return *range::Marksman::instance->sway.get(); }
    // The largest drift, degrees per axis, over `seconds` of play.
    glm::vec2 largestDrift(float seconds) {
        glm::vec2 most(0.f);
        for (float t = 0.f; t < seconds; t += kFrame) {
            frame();
            most = glm::max(most, glm::abs(view().sway));
        }
        return most;
    }

    engine::TypeRegistry reg;
    engine::Log log;
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<engine::InputFeed> feed;
};

TEST_F(MarksmanTest, TheScopeDriftsWithinItsBoundAndShiftSteadiesItUntilTheBreathRunsOut) {
    enter(levelplay::RangeMode::Marksman);
    ASSERT_TRUE(range::Marksman::playing());
    // The ready card says so, naming the breath's control as bound.
    EXPECT_EQ(cardLine(), "Marksman: sway (Left Shift steadies), wind, bullet drop");
    range::ScopeSway& s = sway();
    const float bound = s.amplitudeAt(0);
    // Once it has settled, the free drift stays within the bound and moves on both axes.
    largestDrift(1.f);
    const glm::vec2 free = largestDrift(12.f);
    EXPECT_LE(std::max(free.x, free.y), bound + 1e-5f);
    EXPECT_GT(std::min(free.x, free.y), bound * 0.4f);
    // The drift moves the line the shots leave along.
    const glm::vec3 f = rifle::findActiveRifle(*e)->shotLine().direction;
    frame();
    EXPECT_GT(glm::length(rifle::findActiveRifle(*e)->shotLine().direction - f), 1e-6f);

    // Shift held: after a moment the drift is the steady share of the free one.
    feed->key("Left Shift", true);
    largestDrift(1.f);
    EXPECT_TRUE(s.steadying);
    EXPECT_NEAR(s.currentAmplitude / bound, s.steadyFactor, 0.01f);
    const glm::vec2 steady = largestDrift(2.f);
    const float ratio = std::max(steady.x, steady.y) / std::max(free.x, free.y);
    EXPECT_LT(ratio, s.steadyFactor * 1.5f);
    EXPECT_GT(ratio, s.steadyFactor * 0.2f);

    // Held past its 4 s the breath runs out: one gasp, heard, and a stronger drift while the breath comes back.
    engine::audio(*e).recorder()->takeEvents();
    largestDrift(1.2f);
    EXPECT_EQ(s.gasps, 1);
    bool gasped = false;
    for (auto& ev : engine::audio(*e).recorder()->takeEvents()) gasped |= ev.object == "Marksman" && ev.kind == "oneshot";
    EXPECT_TRUE(gasped);
    EXPECT_FALSE(s.steadying);
    feed->key("Left Shift", false);
    largestDrift(1.f);
    EXPECT_GT(s.currentAmplitude, bound * 1.5f);
    EXPECT_LT(s.breathLeft, s.breathSeconds);
    largestDrift(2.2f);
    EXPECT_FLOAT_EQ(s.breathLeft, s.breathSeconds);
    EXPECT_FLOAT_EQ(e->find("BreathFill")->getComponent<engine::UiImage>()->fillAmount(), 1.f);
}

TEST_F(MarksmanTest, TheDriftGrowsWithTheZoomStep) {
    enter(levelplay::RangeMode::Marksman);
    largestDrift(1.f);
    const float plain = sway().currentAmplitude;
    feed->mouseButton(1, true);
    frame();
    feed->mouseButton(1, false);
    frame();
    rifle::Rifle* gun = rifle::findActiveRifle(*e);
    ASSERT_TRUE(gun->zoomed());
    gun->setZoomIndex(gun->zoomStepCount() - 1);
    largestDrift(1.5f);
    EXPECT_NEAR(sway().currentAmplitude, sway().amplitudeAt(gun->zoomStepCount()), 0.01f);
    EXPECT_GT(sway().currentAmplitude, plain * 2.f);
}

TEST_F(MarksmanTest, ClassicKeepsTheScopeStillTheBulletStraightAndShowsNoMarksmanPlates) {
    enter(levelplay::RangeMode::Classic);
    EXPECT_FALSE(range::Marksman::playing());
    EXPECT_EQ(cardLine(), "Classic: the bullet flies true");
    EXPECT_EQ(largestDrift(3.f), glm::vec2(0.f));
    for (const char* name : {"WindPlate", "BreathPlate", "FlagPole"}) {
        const auto& all = e->activeScene()->objects();
        auto it = std::find_if(all.begin(), all.end(), [&](auto& go) { return go->name == name; });
        ASSERT_NE(it, all.end()) << name;
        EXPECT_FALSE((*it)->activeInHierarchy()) << name;
    }
    EXPECT_FALSE(e->findObjectOfType<range::ScopeSway>()->enabled());
    EXPECT_FALSE(e->findObjectOfType<range::RangeWind>()->enabled());
    rifle::Rifle* gun = rifle::findActiveRifle(*e);
    ASSERT_TRUE(gun->fire());
    auto* bullet = gun->lastBullet->getComponent<bullettime::Bullet>();
    EXPECT_EQ(bullet->acceleration, glm::vec3(0.f));
    EXPECT_EQ(bullet->speed, 300.f);
}

TEST_F(MarksmanTest, TheMarksmanBulletTakesTheWindAsItLeavesAndTheHudShowsIt) {
    enter(levelplay::RangeMode::Marksman, 2);
    for (int i = 0; i < 60; ++i) frame();
    auto* wind = e->findObjectOfType<range::RangeWind>();
    EXPECT_TRUE(e->find("WindPlate")->activeInHierarchy());
    EXPECT_GE(wind->speed, 0.f);
    EXPECT_LE(wind->speed, range::RangeWind::kMaxSpeed);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.1f m/s", wind->speed);
    EXPECT_EQ(e->find("WindText")->getComponent<engine::UiText>()->text, expected);
    rifle::Rifle* gun = rifle::findActiveRifle(*e);
    ASSERT_TRUE(gun->fire());
    auto* bullet = gun->lastBullet->getComponent<bullettime::Bullet>();
    const glm::vec3 w = wind->wind();
    EXPECT_FLOAT_EQ(bullet->acceleration.x, 1.5f * w.x);
    EXPECT_FLOAT_EQ(bullet->acceleration.y, -9.81f);
    EXPECT_FLOAT_EQ(bullet->acceleration.z, 1.5f * w.z);
    EXPECT_EQ(bullet->speed, 100.f);
    // It turns along its curve as it falls, and the bullet camera, which rides behind its nose, with it.
    const float leaving = gun->shotLine().direction.y;
    engine::Ref<engine::GameObject> shot = gun->lastBullet;
    for (int i = 0; i < 300 && shot.get() && bullet->flightTime < 0.08f; ++i) frame();
    ASSERT_TRUE(shot.get());
    EXPECT_LT(shot->transform().forward().y, leaving - 0.005f);
}

TEST(RangeWindTest, EachSeedBlowsItsOwnWindThatDriftsSlowlyWithinItsRange) {
    float lowest = 99.f, highest = 0.f;
    for (uint32_t seed : {1u, 2u, 77u, 123456u}) {
        glm::vec2 last = range::RangeWind::sample(seed, 0.f);
        for (float t = 0.f; t < 300.f; t += 0.1f) {
            const glm::vec2 w = range::RangeWind::sample(seed, t);
            ASSERT_GE(w.x, 0.f);
            ASSERT_LE(w.x, range::RangeWind::kMaxSpeed);
            // Gusts, not jumps: within a tenth of a second it changes by well under a metre per second.
            EXPECT_LT(std::abs(w.x - last.x), 0.3f);
            EXPECT_LT(std::abs(w.y - last.y), 1.f);
            lowest = std::min(lowest, w.x);
            highest = std::max(highest, w.x);
            last = w;
        }
    }
    EXPECT_NE(range::RangeWind::sample(1, 0.f), range::RangeWind::sample(2, 0.f));
    EXPECT_GT(highest - lowest, 2.f);
}

} // namespace
