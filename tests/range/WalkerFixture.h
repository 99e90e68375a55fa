#pragma once

#include "RangeFixture.h"

#include "engine/base/MathConventions.h"
#include "engine/media/Animation.h"
#include "engine/media/Audio.h"
#include "levelplay/GameManager_KT7.h"
#include "range/GirlAnimations.h"
#include "range/SoundsClinkshot.h"

namespace rangetest {

inline std::shared_ptr<engine::AudioClip> clip(const std::string& name, float seconds = 0.5f) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0.f);
    return c;
}

// The pieces the walker and the bottles call: the sound board and a level controller (kept from starting, so
// that it does not stop time behind its play button). Without dialogs each OnFail of the controller logs
// kNoDialogs, which is how the tests count them.
class WalkerTest : public RangeTest {
protected:
    static constexpr const char* kNoDialogs = "GameManager_KT7 on 'GameManager': no GameDialogs_KT7 in the scene";

    WalkerTest() {
        engine::GameObject* sounds = e.createObject("Sounds");
        sounds->addComponent<engine::AudioSource>()->playOnAwake = false;
        board = sounds->addComponent<range::SoundsClinkshot>();
        board->clapSound = clip("Applause");
        board->GirlKilled = clip("DeathCue");
        board->AppreciationSoundAry = {clip("Cheer")};
        engine::GameObject* manager = e.createObject("GameManager");
        manager->addComponent<levelplay::GameManager_KT7>()->setEnabled(false);
    }

    // The walker at the origin facing +x (yaw 90), with her two waypoints; markers are added by the tests.
    range::GirlAnimations* makeWalker(float yaw = 90.f) {
        engine::GameObject* go = e.createObject("GirlData");
        go->transform().localRotation = engine::fromEuler({0.f, yaw, 0.f});
        go->addComponent<engine::AudioSource>()->playOnAwake = false;
        auto* anim = go->addComponent<engine::Animator>();
        anim->states = {"step_left", "step_right", "death", "clapping"};
        auto* body = go->addComponent<engine::Rigidbody>();
        body->isKinematic = true;
        auto* capsule = go->addComponent<engine::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.7f;
        capsule->center = {0.f, 0.85f, 0.f};
        walker = go->addComponent<range::GirlAnimations>();
        for (const char* name : {"Waypoint1", "Waypoint2"}) walker->WaypointsAry.push_back(e.createObject(name));
        return walker;
    }
    // A trigger volume across her path at x.
    engine::GameObject* marker(const std::string& tag, float x) {
        engine::GameObject* go = e.createObject(tag);
        go->tag = tag;
        go->transform().setPosition({x, 1.f, 0.f});
        auto* box = go->addComponent<engine::BoxCollider>();
        box->size = {0.2f, 2.f, 4.f};
        box->isTrigger = true;
        return go;
    }
    // Runs frames until the predicate holds or the limit of game seconds passes.
    template <typename Pred>
    bool runUntil(Pred pred, float seconds, float dt = 0.02f) {
        for (float t = 0.f; t < seconds; t += dt) {
            if (pred()) return true;
            e.frame(dt);
        }
        return pred();
    }
    float yaw() const {
        glm::vec3 f = walker->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    std::string state() const { return walker->anim ? walker->anim->currentState() : std::string(); }
    int soundsOf(const std::string& clipName) {
        int n = 0;
        for (auto& ev : engine::audio(e).recorder()->events())
            if (ev.clip == clipName && ev.kind != "stop") ++n;
        return n;
    }

    range::SoundsClinkshot* board = nullptr;
    range::GirlAnimations* walker = nullptr;
};

} // namespace rangetest
