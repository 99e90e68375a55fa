// What the renderer adds to the plain scene: the game's dressing (hidden renderers, trails, glows, the scope's
// sway), figures posed from their animation, and the remembered fullscreen setting.

#include "WindowTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/data/Store.h"
#include "engine/media/Animation.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/procedural/Figure.h"
#include "engine/procedural/Procedural.h"

#include <cmath>

namespace {

// A camera at the origin looking along +z.
engine::Camera* codeScene(sdltest::WindowRig& rig) {
    auto scene = std::make_unique<engine::Scene>();
    scene->name = "Code";
    rig.engine->enterScene(std::move(scene));
    engine::GameObject* cam = rig.engine->createObject("Camera");
    cam->tag = "MainCamera";
    return cam->addComponent<engine::Camera>();
}

engine::MeshRenderer* place(sdltest::WindowRig& rig, const char* mesh, glm::vec3 at, engine::Color colour) {
    engine::GameObject* go = rig.engine->createObject(mesh);
    go->transform().setPosition(at);
    auto* r = go->addComponent<engine::MeshRenderer>();
    r->mesh = rig.engine->assets().find<engine::Mesh>(mesh);
    auto m = std::make_shared<engine::Material>();
    m->name = std::string(mesh) + "Paint";
    m->color = colour;
    m->unlit = true;
    r->material = m;
    return r;
}

// Restores the process-wide dresser when a test ends.
struct DresserGuard {
    ~DresserGuard() { sdl::Renderer::setDefaultDresser({}); }
};

TEST(Dressing, HiddenRenderersTrailsAndGlowsComeFromTheDresser) {
    sdltest::WindowRig rig({320, 180});
    SR_REQUIRE_WINDOW(rig);
    DresserGuard guard;
    codeScene(rig);
    engine::MeshRenderer* red = place(rig, "Cube", {-1.5f, 0.f, 8.f}, {1, 0, 0, 1});
    place(rig, "Cube", {1.5f, 0.f, 8.f}, {0, 1, 0, 1});
    sdl::Renderer::setDefaultDresser([&](engine::Engine&, const engine::Camera&, sdl::FrameDressing& d) {
        d.hidden.push_back(red);
        // A streak across the upper part of the view, far thinner than a pixel in world units, and a glow below.
        sdl::FrameDressing::Trail t;
        t.tail = {-3.f, 2.f, 10.f};
        t.head = {3.f, 2.f, 10.f};
        t.width = 0.0001f;
        t.color = {1.f, 1.f, 1.f, 1.f};
        d.trails.push_back(t);
        d.glows.push_back({{0.f, -2.f, 10.f}, {1.f, 1.f, 0.f, 1.f}});
    });
    rig.frames(1);
    sdl::Image shot = rig.shot();
    const glm::vec3 sky = sdltest::meanColour(shot, {150, 20, 20, 10});
    // Where the red cube stands the picture is what it is beside it (sky meeting ground).
    const glm::vec3 where = sdltest::meanColour(shot, {125, 84, 12, 12});
    const glm::vec3 beside = sdltest::meanColour(shot, {60, 84, 12, 12});
    EXPECT_LT(glm::length(where - beside), 10.f) << "the hidden red cube is not drawn";
    EXPECT_GT(sdltest::meanColour(shot, {184, 84, 10, 10}).y, 150.f) << "the green one is";
    // The trail's bright end is to the right (its head), fading towards its tail; it is still a few pixels thick.
    auto brightestInColumn = [&](int x) {
        float best = 0.f;
        for (int y = 30; y < 90; ++y) best = std::max(best, sdltest::meanColour(shot, {x, y, 1, 1}).x);
        return best;
    };
    EXPECT_GT(brightestInColumn(200), sky.x + 40.f);
    EXPECT_GT(brightestInColumn(200), brightestInColumn(125) + 20.f);
    int rowsLit = 0;
    for (int y = 30; y < 90; ++y)
        if (sdltest::meanColour(shot, {200, y, 1, 1}).x > sky.x + 30.f) ++rowsLit;
    EXPECT_GE(rowsLit, 2);
    // The glow shows at least at its smallest size on screen.
    const glm::vec3 glow = sdltest::meanColour(shot, {158, 119, 4, 4});
    EXPECT_GT(glow.x, glow.z + 60.f);
}

TEST(Dressing, TheScopeSwaysTheViewSlightlyAndReportsWhereTheAimWent) {
    sdltest::WindowRig rig({320, 180});
    SR_REQUIRE_WINDOW(rig);
    DresserGuard guard;
    engine::Camera* cam = codeScene(rig);
    cam->fieldOfView = 5.f;
    bool scope = false;
    sdl::Renderer::setDefaultDresser(
        [&](engine::Engine&, const engine::Camera&, sdl::FrameDressing& d) { d.scope = scope; });
    rig.frames(1);
    EXPECT_EQ(rig.backend->renderer().aimOffset(), glm::vec2(0.f));
    scope = true;
    float largest = 0.f;
    for (int i = 0; i < 40; ++i) {
        rig.frames(1, 0.1f);
        largest = std::max(largest, glm::length(rig.backend->renderer().aimOffset()));
    }
    // Some drift over four seconds of breathing, but slight: a few pixels at 5 degrees on a 180-pixel screen.
    EXPECT_GT(largest, 1.f);
    EXPECT_LT(largest, 8.f);
    for (double t : {0.0, 0.7, 1.9, 3.3}) EXPECT_LT(glm::length(sdl::Renderer::breathSway(t)), 0.15f);
}

TEST(Dressing, AWalkerIsDrawnInPartsPosedFromItsAnimator) {
    sdltest::WindowRig rig({320, 180});
    SR_REQUIRE_WINDOW(rig);
    procedural::buildAssets(rig.engine->assets());
    engine::Camera* cam = codeScene(rig);
    cam->transform().setPosition({0.f, 0.9f, -3.f});
    engine::MeshRenderer* walker = place(rig, "Walker", {0.f, 0.f, 0.f}, {0.8f, 0.1f, 0.1f, 1});
    auto* animator = walker->gameObject().addComponent<engine::Animator>();
    animator->states = {"Idle", "death"};
    rig.frames(2);
    size_t parts = 0;
    for (const auto& p : procedural::walkerFigure().parts)
        parts += rig.engine->assets().find<engine::Mesh>(p.mesh)->submeshes.size();
    EXPECT_EQ(static_cast<size_t>(rig.backend->stats().meshesDrawn), parts);
    // Standing, the head is up in the picture; fallen, that place shows the sky.
    const sdltest::Region head{152, 46, 16, 18};
    const float standing = sdltest::luminanceSpread(rig.shot(), head);
    const glm::vec3 standingColour = sdltest::meanColour(rig.shot(), head);
    animator->play("death");
    rig.frames(120, 1.f / 30.f);
    const glm::vec3 fallenColour = sdltest::meanColour(rig.shot(), head);
    EXPECT_GT(glm::length(standingColour - fallenColour), 30.f) << "standing spread " << standing;
    EXPECT_GT(fallenColour.z, fallenColour.x) << "sky where the head was";
}

TEST(Dressing, FullscreenIsRememberedInTheStore) {
    sdltest::WindowRig rig({320, 180});
    SR_REQUIRE_WINDOW(rig);
    EXPECT_FALSE(rig.engine->store().hasKey(sdl::kFullscreenKey));
    rig.backend->setFullscreen(true);
    EXPECT_EQ(rig.engine->store().getInt(sdl::kFullscreenKey), 1);
    rig.backend->setFullscreen(false);
    EXPECT_EQ(rig.engine->store().getInt(sdl::kFullscreenKey), 0);
    EXPECT_FALSE(rig.backend->fullscreen());

    // A saved choice opens the next window fullscreen; a window that does not remember ignores it.
    rig.engine->store().setInt(sdl::kFullscreenKey, 1);
    rig.backend.reset();
    sdl::WindowOptions options;
    options.hidden = true;
    options.sound = false;
    options.size = {320, 180};
    std::string error;
    auto again = sdl::SdlBackend::open(*rig.engine, options, error);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(again->fullscreen());
    again.reset();
    options.rememberFullscreen = false;
    auto plain = sdl::SdlBackend::open(*rig.engine, options, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_FALSE(plain->fullscreen());
}

} // namespace
