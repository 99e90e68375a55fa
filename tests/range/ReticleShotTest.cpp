// Every bottle of a level, seen through the scope with the reticle on its centre, breaks with one press of the
// left button and one cartridge. The presses enter where the window's mouse does: an engine::InputFeed with the
// interface attached, so a press the interface would take never reaches the rifle.

#include "app/GameTypes.h"

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/Ui.h"
#include "engine/interface/UiPointer.h"
#include "kits/bullettime/ActionCamera.h"
#include "kits/rifle/RifleInputController.h"
#include "levelplay/GameDialogs_KT7.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/ObjectiveHandler.h"
#include "physics/Collider.h"
#include "range/BreakableObject.h"
#include "range/GirlAnimations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr glm::vec2 kScreen{1280.f, 720.f};
// The line of fire keeps this far from the walker's body (her radius comes on top): she walks on while the
// bullet flies.
constexpr float kWalkerMargin = 0.6f;

glm::vec3 centreOf(range::BreakableObject& bottle) {
    auto* box = bottle.gameObject().getComponent<engine::BoxCollider>();
    return box ? box->bounds().center() : bottle.transform().position();
}

// Horizontal distance from a point to a segment (the walker stands upright; only her place on the ground counts).
float groundDistance(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec2 q{p.x, p.z}, u{a.x, a.z}, v{b.x, b.z};
    const glm::vec2 d = v - u;
    const float t = glm::dot(d, d) > 0.f ? std::clamp(glm::dot(q - u, d) / glm::dot(d, d), 0.f, 1.f) : 0.f;
    return glm::distance(q, u + d * t);
}

class ReticleShotTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        levelplay::GlobalScripts::reset();
        registerGameTypes(reg);
        log.echoToStderr = false;
        e = std::make_unique<engine::Engine>(engine::registerEngineTypes(reg), log);
        ASSERT_TRUE(e->loadBuildList(SR_DATA_DIR));
        e->input().setScreenSize(glm::ivec2(kScreen));
        prepareGameEngine(*e);
        feed = std::make_unique<engine::InputFeed>(e->input());
        feed->setUi(&engine::uiPointer(*e));
        // As the level selection leaves things.
        const int level = GetParam();
        e->store().setInt(levelplay::keys::CurrentLevel, level);
        e->store().setInt(levelplay::keys::LevelOpen, level);
        levelplay::GlobalScripts::CurrLevelIndex = level - 1;
        ASSERT_TRUE(e->enterSceneNow("GamePlay_KT7"));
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
    // Runs frames until `done` holds; false when `seconds` of real time pass first.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // One press and release of a mouse button at the reticle, a frame each.
    void clickAtCentre(int button) {
        feed->mouseMoved(kScreen * 0.5f, glm::vec2(0.f));
        feed->mouseButton(button, true);
        frame();
        feed->mouseButton(button, false);
        frame();
    }
    bool walkerClearOf(glm::vec3 from, glm::vec3 to) {
        range::GirlAnimations* walker = range::GirlAnimations::instance.get();
        if (!walker) return true;
        auto* body = walker->gameObject().getComponent<engine::CapsuleCollider>();
        const float radius = body ? body->radius : 0.3f;
        return groundDistance(walker->transform().position(), from, to) > radius + kWalkerMargin;
    }
    std::vector<range::BreakableObject*> standing() {
        std::vector<range::BreakableObject*> out;
        for (range::BreakableObject* b : e->findObjectsOfType<range::BreakableObject>())
            if (!b->broken) out.push_back(b);
        return out;
    }

    engine::TypeRegistry reg;
    engine::Log log;
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<engine::InputFeed> feed;
};

TEST_P(ReticleShotTest, EveryBottleBreaksWithOneCartridgeWithTheReticleOnItsCentre) {
    // Set-up: the play button, then the intro hands the objectives over.
    engine::UiButton* playButton = nullptr;
    ASSERT_TRUE(runUntil([&] {
        engine::GameObject* play = e->find("playButton");
        playButton = play ? play->getComponent<engine::UiButton>() : nullptr;
        return playButton && playButton->clickable();
    }, 2.f));
    ASSERT_TRUE(playButton->click());
    ASSERT_TRUE(runUntil([] {
        auto* tracker = levelplay::ObjectiveHandler::instance.get();
        return tracker && tracker->Started;
    }, 10.f));

    rifle::Rifle* gun = rifle::findActiveRifle(*e);
    ASSERT_TRUE(gun);
    rifle::WeaponHandle* handle = rifle::findWeaponHandle(*e);
    ASSERT_TRUE(handle);
    auto* camera = gun->camera.get();
    ASSERT_TRUE(camera);
    // Scope up with the right button, one wheel notch in, and the view settles on the step.
    clickAtCentre(1);
    ASSERT_TRUE(handle->zooming);
    feed->mouseWheel(1.f);
    frame();
    ASSERT_TRUE(runUntil([&] { return camera->fieldOfView < gun->scopeSteps[1] + 0.1f; }, 3.f));

    std::vector<range::BreakableObject*> bottles = standing();
    ASSERT_FALSE(bottles.empty());
    const glm::vec3 eye = camera->transform().position();
    // Nearest first: a player clears the front row before aiming past it.
    std::sort(bottles.begin(), bottles.end(),
              [&](auto* a, auto* b) { return glm::distance(centreOf(*a), eye) < glm::distance(centreOf(*b), eye); });
    auto* dialogs = levelplay::GameDialogs_KT7::instance.get();
    ASSERT_TRUE(dialogs);
    int broken = 0;
    for (range::BreakableObject* bottle : bottles) {
        const std::string which = "bottle " + std::to_string(broken) + " of level " + std::to_string(GetParam());
        const glm::vec3 centre = centreOf(*bottle);
        ASSERT_EQ(rifle::aimActiveRifle(*e, centre), "") << which;
        const engine::Ray line = gun->shotLine();
        ASSERT_LT(glm::length(glm::cross(centre - line.origin, line.direction)), 1e-3f) << which << ": the reticle is on it";
        ASSERT_TRUE(gun->zoomed()) << which;
        ASSERT_TRUE(runUntil([&] { return gun->canFire() && walkerClearOf(line.origin, centre); }, 20.f)) << which;

        const int cartridges = gun->magazineCount;
        clickAtCentre(0);
        EXPECT_EQ(gun->magazineCount, cartridges - 1) << which << ": the press fired one cartridge";
        EXPECT_TRUE(runUntil([&] { return bottle->broken; }, 10.f)) << which;
        EXPECT_EQ(static_cast<int>(bottles.size() - standing().size()), ++broken) << which << ": that bottle alone";
        // While the bullet camera has the screen, the HUD and the controls make way for it.
        auto* action = e->findObjectOfType<bullettime::ActionCamera>();
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->actionRunning) << which;
        EXPECT_FALSE(e->find("PlayHud")) << which;
        // The shot's slow motion and camera are over before the next one.
        ASSERT_TRUE(runUntil([&] {
            return !action->actionRunning && (e->time().timeScale == 1.f || dialogs->successPanel->activeSelf());
        }, 15.f)) << which;
        EXPECT_TRUE(e->find("PlayHud")) << which;
        EXPECT_EQ(gun->magazineCount, cartridges - 1) << which;
    }
    EXPECT_TRUE(runUntil([&] { return dialogs->successPanel->activeSelf(); }, 5.f)) << "the level is won";
}

INSTANTIATE_TEST_SUITE_P(Levels, ReticleShotTest, ::testing::Values(1, 13, 24),
                         [](const ::testing::TestParamInfo<int>& level) { return "Level" + std::to_string(level.param); });

} // namespace
