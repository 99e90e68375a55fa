/*
 * Exercises cameras, mesh bounds, animators, animation clips and particles inside a real engine
 * with a live scene. The fixture enters an empty scene; add() hangs a component on a new object
 * and run() advances the frames, so time passes only when a test asks for it. Timed tests count
 * quarter-second frames and mostly compare exact sums, while tests of refused calls count the
 * captured log lines. The last test reaches the same components from the other side, by loading
 * them from scene JSON.
 */
#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/EngineTypes.h"
#include "engine/media/Animation.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using engine::Animation;
using engine::Animator;
using engine::Camera;
using engine::ParticleSystem;

namespace {

// One live, empty scene; frames of a quarter second keep the time sums exact.
class Media : public ::testing::Test {
protected:
    // The comma expression registers the engine's types first and then yields registry_, so the
    // registry is already filled when the engine's constructor gets it.
    Media() : engine_((engine::registerEngineTypes(registry_), registry_), log_) {
        log_.echoToStderr = false;
        engine_.enterScene(std::make_unique<engine::Scene>());
    }

    void run(int frames, float seconds = 0.25f) {
        for (int i = 0; i < frames; ++i) engine_.frame(seconds);
    }

    // The new object is active from the start. A test whose component must see its fields on
    // waking creates an inactive object instead, sets the fields and then activates it.
    template <typename T>
    T* add(const std::string& name) {
        return engine_.createObject(name)->addComponent<T>();
    }

    // engine_ has to stay last. Members are built in this order and destroyed in reverse, so the
    // registry and the log exist before the engine and outlive it.
    engine::TypeRegistry registry_;
    engine::Log log_;
    engine::Engine engine_;
};

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

// ---- camera ----

TEST_F(Media, RayThroughTheScreenCentreIsTheCameraForward) {
    Camera* cam = add<Camera>("cam");
    cam->transform().localPosition = {1.f, 2.f, 3.f};
    cam->transform().localRotation = engine::fromEuler({20.f, 35.f, 0.f});
    const glm::vec3 forward = engine::forward(cam->transform().rotation());
    const glm::ivec2 screen{1280, 720};

    const engine::Ray centre = cam->screenPointToRay({640.f, 360.f}, screen);
    expectNear(centre.direction, forward);
    // Rays start on the near plane and not at the camera's position; through the centre that is
    // nearClip straight ahead.
    expectNear(centre.origin, glm::vec3(1.f, 2.f, 3.f) + forward * cam->nearClip);

    // The top edge lies half the vertical field of view above forward.
    const engine::Ray top = cam->screenPointToRay({640.f, 720.f}, screen);
    // Pixel y grows upwards, so 720 is the top edge. The 30 degrees are half of the default field
    // of view, which this test leaves unchanged.
    EXPECT_NEAR(engine::angleBetween(top.direction, forward), 30.f, 1e-3f);
    // The angle alone would fit the bottom edge too; the sign against the up axis tells them
    // apart.
    EXPECT_GT(glm::dot(top.direction, engine::up(cam->transform().rotation())), 0.f);
}

TEST_F(Media, ScreenPointsRayMatricesAndWorldPointsAgree) {
    Camera* cam = add<Camera>("cam");
    cam->transform().localPosition = {-4.f, 1.5f, 7.f};
    cam->transform().localRotation = engine::fromEuler({-10.f, 200.f, 5.f});
    cam->fieldOfView = 45.f;
    const glm::ivec2 screen{800, 600};
    const glm::mat4 clipFromWorld = cam->projection(800.f / 600.f) * cam->view();
    // Two opposite corners and one point off both centre lines, so a flipped or swapped axis
    // cannot cancel out.
    for (glm::vec2 pixel : {glm::vec2(0.f, 0.f), glm::vec2(800.f, 600.f), glm::vec2(123.f, 456.f)}) {
        // Goes out 25 units along the ray and then back to the screen by two routes,
        // worldToScreenPoint and the matrices, which must both return to the pixel.
        const glm::vec3 world = cam->screenPointToRay(pixel, screen).at(25.f);
        const glm::vec3 back = cam->worldToScreenPoint(world, screen);
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
        // z holds the depth in front of the camera, which is why the check after the loop expects
        // it to be negative for a point behind.
        EXPECT_GT(back.z, cam->nearClip);

        const glm::vec4 clip = clipFromWorld * glm::vec4(world, 1.f);
        // Dividing by w gives -1 to 1 across the screen; adding 1 and halving gives 0 to 1, which
        // the screen size scales to pixels. At a width of 800, 0 becomes 400.
        const glm::vec2 fromMatrices = (glm::vec2(clip) / clip.w + 1.f) * 0.5f * glm::vec2(screen);
        EXPECT_NEAR(fromMatrices.x, pixel.x, 1e-2f);
        EXPECT_NEAR(fromMatrices.y, pixel.y, 1e-2f);
        EXPECT_GT(clip.z / clip.w, -1.f);
        EXPECT_LT(clip.z / clip.w, 1.f);
    }
    // A point behind the camera says so.
    EXPECT_LT(cam->worldToScreenPoint(cam->transform().position() - engine::forward(cam->transform().rotation()), screen).z, 0.f);
}

TEST_F(Media, MainCameraPrefersTheTaggedEnabledOne) {
    // Created before the tagged camera, so the tag must win over the order of creation.
    Camera* plain = add<Camera>("plain");
    engine::GameObject* tagged = engine_.createObject("tagged");
    tagged->tag = "MainCamera";
    Camera* main = tagged->addComponent<Camera>();
    EXPECT_TRUE(main->isMain());
    EXPECT_EQ(engine::mainCamera(engine_), main);
    // The tag does not help a disabled camera: the untagged one takes over, and once its object is
    // inactive as well there is no main camera.
    main->enabled = false;
    EXPECT_EQ(engine::mainCamera(engine_), plain);
    plain->gameObject().setActive(false);
    EXPECT_EQ(engine::mainCamera(engine_), nullptr);
}

// ---- mesh renderer ----

TEST_F(Media, WorldBoundsFollowTheTransform) {
    auto* r = add<engine::MeshRenderer>("box");
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-1.f, 0.f, -1.f}, {1.f, 2.f, 1.f}};
    r->mesh = mesh;
    r->transform().localPosition = {10.f, 0.f, 0.f};
    r->transform().localScale = {2.f, 1.f, 1.f};
    r->transform().localRotation = engine::fromEuler({0.f, 90.f, 0.f});
    // Scaling stretches x to -2..2. The yaw of 90 then lays that span along z and the old z span
    // of -1..1 along x, and the move by 10 gives x 9..11 and z -2..2. Height stays 0..2.
    const engine::Bounds b = r->worldBounds();
    expectNear(b.min, {9.f, 0.f, -2.f});
    expectNear(b.max, {11.f, 2.f, 2.f});

    // Without a mesh the bounds must still be usable and have no size.
    r->mesh = nullptr;
    expectNear(r->worldBounds().size(), glm::vec3(0.f));
}

// ---- animator ----

TEST_F(Media, AnimatorWakesInItsDefaultStateAndEveryPlayRestarts) {
    engine::GameObject* go = engine_.createObject("walker");
    // Kept inactive until states and defaultState are set, because the animator picks its first
    // state when it wakes.
    go->setActive(false);
    auto* anim = go->addComponent<Animator>();
    anim->states = {"step_left", "step_right", "death", "clapping"};
    anim->defaultState = "step_right";
    go->setActive(true);
    EXPECT_EQ(anim->currentState(), "step_right");

    run(2);
    EXPECT_EQ(anim->stateTime(), 0.5f);
    anim->play("clapping");
    EXPECT_EQ(anim->currentState(), "clapping");
    EXPECT_EQ(anim->stateTime(), 0.f);
    run(1);
    anim->play("clapping");  // the same state starts over too
    EXPECT_EQ(anim->stateTime(), 0.f);

    // One frame of 0.25 s at speed 2 advances the state by 0.5 s, a quarter of its length of 2.
    anim->speed = 2.f;
    anim->stateLength = 2.f;
    run(1);
    EXPECT_EQ(anim->normalizedTime(), 0.25f);

    // Calls play by its registered name, with the state name passed as the argument.
    EXPECT_TRUE(engine_.callOperation(*anim, "Play", std::string("death")));
    EXPECT_EQ(anim->currentState(), "death");
}

TEST_F(Media, AnimatorUnknownStateLogsOneLineAndKeepsTheState) {
    auto* anim = add<Animator>("walker");
    anim->states = {"step_left"};
    anim->play("step_left");
    run(1);
    // Throws away what was logged so far, so the count below covers the one bad call.
    log_.takeCaptured();
    anim->play("Run");
    const auto lines = log_.takeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    // The line must name both the missing state and the object, so that the log shows where to
    // look.
    EXPECT_NE(lines[0].find("'Run'"), std::string::npos);
    EXPECT_NE(lines[0].find("walker"), std::string::npos);
    EXPECT_EQ(anim->currentState(), "step_left");
    // The refused call must not restart the running state either, so its quarter second still
    // stands.
    EXPECT_EQ(anim->stateTime(), 0.25f);
}

TEST_F(Media, AnimatorParametersDefaultToZeroAndFalse) {
    auto* anim = add<Animator>("plane");
    EXPECT_EQ(anim->getFloat("PITCH"), 0.f);
    EXPECT_FALSE(anim->getBool("WHEELS"));
    anim->setFloat("PITCH", -0.5f);
    anim->setBool("WHEELS", true);
    anim->setBool("DOOR", false);
    EXPECT_EQ(anim->getFloat("PITCH"), -0.5f);
    EXPECT_TRUE(anim->getBool("WHEELS"));
    EXPECT_FALSE(anim->getBool("DOOR"));
}

// ---- animation clips ----

namespace {

// Idle and Run loop, while Shoot and died end by themselves. A queued clip gets its turn only
// after a clip that ends.
std::vector<engine::AnimationClip> enemyClips() {
    return {{"Idle", 1.f, 1.f, true}, {"Run", 0.5f, 1.f, true}, {"Shoot", 0.5f, 1.f, false}, {"died", 2.f, 1.f, false}};
}

} // namespace

TEST_F(Media, QueuedClipPlaysFromItsStartOnceTheCurrentEnds) {
    auto* anim = add<Animation>("enemy");
    anim->clips = enemyClips();
    anim->playQueued("Idle");  // nothing plays: starts at once
    EXPECT_TRUE(anim->isPlaying("Idle"));

    // play takes over at once, without waiting for the looping Idle; the two clips queued next
    // line up behind Shoot.
    anim->play("Shoot");
    anim->playQueued("Idle");
    anim->playQueued("Run");
    EXPECT_FALSE(anim->isPlaying("Idle"));
    run(1);
    EXPECT_EQ(anim->currentClip(), "Shoot");
    run(1);  // Shoot reaches its end at 0.5 s
    EXPECT_FALSE(anim->isPlaying("Shoot"));
    EXPECT_EQ(anim->currentClip(), "Idle");
    // The frame that ends Shoot also starts Idle, which must stand at 0 and not already have moved
    // on.
    EXPECT_EQ(anim->time("Idle"), 0.f);
    // Idle loops, so Run waits behind it for good.
    run(8);
    EXPECT_EQ(anim->currentClip(), "Idle");
    EXPECT_EQ(anim->queued(), std::vector<std::string>{"Run"});
    // Stopping must empty the queue too, or Run would still be waiting.
    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->queued().empty());
}

TEST_F(Media, CrossFadeEndsWithTheNewClipAloneAtFullWeight) {
    auto* anim = add<Animation>("enemy");
    anim->clips = enemyClips();
    anim->play("Idle");
    run(1);
    // The fade lasts 0.5 s, so one frame of 0.25 s puts both weights at a half, with the old clip
    // still playing.
    anim->crossFade("Run", 0.5f);
    run(1);
    EXPECT_FLOAT_EQ(anim->weight("Run"), 0.5f);
    EXPECT_FLOAT_EQ(anim->weight("Idle"), 0.5f);
    EXPECT_TRUE(anim->isPlaying("Idle"));

    // Asked again every frame, as a walker does: it neither restarts nor slows the fade.
    anim->crossFade("Run", 0.5f);
    run(1);
    EXPECT_EQ(anim->weight("Run"), 1.f);
    // Once its weight reaches 0 the old clip is stopped, not merely silent.
    EXPECT_FALSE(anim->isPlaying("Idle"));
    EXPECT_EQ(anim->weight("Idle"), 0.f);
    EXPECT_EQ(anim->currentClip(), "Run");
    anim->crossFade("Run", 0.3f);
    run(1);
    EXPECT_EQ(anim->weight("Run"), 1.f);
    EXPECT_EQ(anim->time("Run"), 0.25f);  // 0.75 s into a 0.5 s loop
}

TEST_F(Media, ClipSpeedScalesTimeAndUnknownClipsLogAndChangeNothing) {
    auto* anim = add<Animation>("body");
    anim->clips = enemyClips();
    // Set before the clip plays, and play must keep it: two frames are 0.5 s, which half speed
    // turns into 0.25 s of clip time.
    anim->setSpeed("died", 0.5f);
    anim->play("died");
    run(2);
    EXPECT_EQ(anim->time("died"), 0.25f);
    EXPECT_EQ(anim->speed("died"), 0.5f);

    log_.takeCaptured();
    anim->play("Dance");
    anim->crossFade("Dance", 0.3f);
    anim->setSpeed("Dance", 2.f);
    // One line for each of the three refused calls.
    EXPECT_EQ(log_.takeCaptured().size(), 3u);
    EXPECT_EQ(anim->currentClip(), "died");
}

// ---- particles ----

TEST_F(Media, ParticlesDieAfterTheirLifetime) {
    auto* ps = add<ParticleSystem>("burst");
    // Stops the emission by rate, so that only emit() adds particles and the counts are exact.
    ps->stop();
    ps->lifetime = 1.f;
    ps->maxParticles = 30;
    ps->emit(20);
    EXPECT_EQ(ps->particleCount(), 20);
    ps->emit(20);
    EXPECT_EQ(ps->particleCount(), 30);  // capped
    EXPECT_TRUE(ps->isAlive());
    run(3);
    // The 30 older particles still live at 0.75 s, so the cap has to rise for the five new ones to
    // fit.
    ps->maxParticles = 35;
    ps->emit(5);
    run(1);  // the first 30 reach their lifetime; the late 5 are a quarter second old
    EXPECT_EQ(ps->particleCount(), 5);
    // Three more frames bring the late five from 0.25 s to their lifetime of 1 s.
    run(3);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(Media, EmissionFollowsTheRateUntilAOneShotCycleEnds) {
    engine::GameObject* go = engine_.createObject("smoke");
    go->setActive(false);
    auto* ps = go->addComponent<ParticleSystem>();
    // Eight per second gives 4 after half a second and 8 at the end of the one-second cycle; the
    // frames after that add none. The lifetime of 10 s keeps deaths out of the count.
    ps->emissionRate = 8.f;
    ps->lifetime = 10.f;
    ps->loop = false;
    ps->duration = 1.f;
    go->setActive(true);  // playOnAwake
    EXPECT_TRUE(ps->isPlaying());
    run(2);
    EXPECT_EQ(ps->particleCount(), 4);
    run(4);
    EXPECT_EQ(ps->particleCount(), 8);
    EXPECT_FALSE(ps->isPlaying());
    // Alive is wider than playing: emission is over, but the particles are still in flight.
    EXPECT_TRUE(ps->isAlive());
}

TEST_F(Media, ParticlesFlyAtTheirStartSpeedUnderTheirShareOfGravity) {
    auto* ps = add<ParticleSystem>("spark");
    ps->stop();
    ps->startSpeed = 4.f;
    // Without spread the particle flies straight along the object's forward axis, z here, so speed
    // 4 for 0.5 s gives z = 2.
    ps->spread = 0.f;
    ps->gravityModifier = 1.f;
    ps->transform().localPosition = {0.f, 10.f, 0.f};
    ps->emit(1);
    run(2);
    const auto& p = ps->particles().at(0);
    EXPECT_FLOAT_EQ(p.position.z, 2.f);
    // Only the direction of the fall is checked, since the exact drop depends on whether a step
    // updates velocity or position first.
    EXPECT_LT(p.position.y, 10.f);
    EXPECT_FLOAT_EQ(p.velocity.y, -9.81f * 0.5f);
}

// ---- scene files ----

TEST_F(Media, SceneFilesSetTheMediaFields) {
    const engine::Json doc = engine::Json::parse(R"({
      "objects": [
        {"id": "cam", "name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "fieldOfView": 40, "farClip": 500}]},
        {"id": "girl", "name": "Girl", "components": [
          {"type": "Animator", "states": ["step_left", "clapping"], "defaultState": "clapping",
           "parameters": {"floats": {"speed": 1.5}, "bools": {"walking": true}}},
          {"type": "Animation", "clip": "Idle", "clips": [{"name": "Idle", "length": 2, "loop": true}]},
          {"type": "MeshRenderer", "mesh": "Cube", "material": "Default", "castShadows": false},
          {"type": "ParticleSystem", "emissionRate": 30, "playOnAwake": false, "startColor": [1, 0, 0]}
        ]}
      ]
    })");
    std::string error;
    auto scene = engine::loadSceneJson(engine_, doc, "media.json", error);
    ASSERT_TRUE(scene) << error;
    // The loader hands back a scene that is not live yet. Entering it is what lets find reach its
    // objects and puts the animator in its default state.
    engine_.enterScene(std::move(scene));
    engine::GameObject* girl = engine_.find("Girl");
    ASSERT_TRUE(girl);

    EXPECT_EQ(engine::mainCamera(engine_)->fieldOfView, 40.f);
    auto* animator = girl->getComponent<Animator>();
    EXPECT_EQ(animator->currentState(), "clapping");
    EXPECT_EQ(animator->getFloat("speed"), 1.5f);
    EXPECT_TRUE(animator->getBool("walking"));
    auto* animation = girl->getComponent<Animation>();
    // Nothing here calls play: the clip named in the file starts by itself.
    EXPECT_TRUE(animation->isPlaying("Idle"));
    EXPECT_FALSE(girl->getComponent<engine::MeshRenderer>()->castShadows);
    auto* ps = girl->getComponent<ParticleSystem>();
    EXPECT_FALSE(ps->isPlaying());
    // The file gives three components, so alpha must default to 1.
    EXPECT_EQ(ps->startColor, (engine::Color{1.f, 0.f, 0.f, 1.f}));

    // A text where a number belongs must reject the scene, with an error that names the parameter
    // by its path.
    const engine::Json bad = engine::Json::parse(R"({"objects": [{"id": "a", "name": "A", "components": [
          {"type": "Animator", "parameters": {"floats": {"x": "fast"}}}]}]})");
    EXPECT_FALSE(engine::loadSceneJson(engine_, bad, "bad.json", error));
    EXPECT_NE(error.find("floats.x"), std::string::npos) << error;
}
