#include "WindowTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"

#include <filesystem>

namespace {

// A camera at the origin looking along +z and whatever the test adds.
struct CodeScene {
    // The scene goes into the engine before the camera is created, because objects are made
    // through the engine and not on the scene itself.
    explicit CodeScene(sdltest::WindowRig& window) : rig(window) {
        auto scene = std::make_unique<engine::Scene>();
        scene->name = "Code";
        rig.engine->enterScene(std::move(scene));
        engine::GameObject* cam = rig.engine->createObject("Camera");
        cam->tag = "MainCamera";
        cam->addComponent<engine::Camera>();
    }
    // The renderer is returned so that a test can go on to scale the cube through its transform.
    // The cubes take their mesh from the same named asset, which leaves the material as the
    // difference between batches.
    engine::MeshRenderer* cube(glm::vec3 at, std::shared_ptr<engine::Material> material) {
        engine::GameObject* go = rig.engine->createObject("Cube");
        go->transform().setPosition(at);
        auto* r = go->addComponent<engine::MeshRenderer>();
        r->mesh = rig.engine->assets().find<engine::Mesh>("Cube");
        r->material = std::move(material);
        return r;
    }
    // Each call makes a separate material with its own name, M1, M2 and so on. Cubes meant to
    // share a batch must be given the same pointer, not two materials of equal colour.
    std::shared_ptr<engine::Material> material(engine::Color c, bool glass = false) {
        auto m = std::make_shared<engine::Material>();
        m->name = "M" + std::to_string(++made);
        m->color = c;
        m->transparent = glass;
        return m;
    }
    // Held by reference, so the rig must outlive the scene helper.
    sdltest::WindowRig& rig;
    int made = 0;
};

TEST(Renderer, BatchesByMaterialAndCullsWhatTheCameraCannotSee) {
    sdltest::WindowRig rig({320, 180});
    SR_REQUIRE_WINDOW(rig);
    CodeScene s(rig);
    auto red = s.material({1, 0, 0, 1}), blue = s.material({0, 0, 1, 1});
    for (int i = 0; i < 12; ++i) s.cube({-3.f + i * 0.5f, 0.f, 8.f}, red);
    for (int i = 0; i < 5; ++i) s.cube({-1.f + i * 0.5f, 1.5f, 8.f}, blue);
    s.cube({0.f, 0.f, -5.f}, red);   // behind the camera
    s.cube({0.f, 0.f, 5000.f}, red); // past the far plane
    rig.frames(1);
    const sdl::RenderStats& st = rig.backend->stats();
    EXPECT_EQ(st.culled, 2);
    // The 12 red and 5 blue cubes in front of the camera make 17; the two red ones added last are
    // the culled pair.
    EXPECT_EQ(st.meshesDrawn, 17);
    EXPECT_EQ(st.drawCalls, 3);  // the sky, the red cubes, the blue cubes

    sdl::Image shot = rig.shot();
    glm::vec3 redRow = sdltest::meanColour(shot, {150, 92, 20, 6});
    EXPECT_GT(redRow.x, redRow.z + 60.f);
    glm::vec3 blueRow = sdltest::meanColour(shot, {155, 68, 10, 4});
    EXPECT_GT(blueRow.z, blueRow.x + 60.f);
}

TEST(Renderer, GlassShowsWhatIsBehindIt) {
    sdltest::WindowRig rig({320, 180});
    SR_REQUIRE_WINDOW(rig);
    CodeScene s(rig);
    s.cube({0.f, 0.f, 10.f}, s.material({1, 0, 0, 1}))->transform().localScale = {6.f, 6.f, 0.2f};
    s.cube({0.f, 0.f, 6.f}, s.material({0.6f, 0.9f, 1.f, 0.25f}, true))->transform().localScale = {1.5f, 1.5f, 1.5f};
    rig.frames(1);
    sdl::Image shot = rig.shot();
    // Through the glass the red wall still shows, tinted.
    glm::vec3 through = sdltest::meanColour(shot, {155, 85, 10, 10});
    // Bare wall to the left of the glass, on the same lines as the sample through it. Red in the
    // first sample shows the wall behind, and the extra blue over this one shows the tint.
    glm::vec3 wall = sdltest::meanColour(shot, {115, 85, 8, 10});
    EXPECT_GT(through.x, 60.f);
    EXPECT_GT(through.z, wall.z + 10.f);
    // The sky, the opaque wall and the glass.
    EXPECT_EQ(rig.backend->stats().drawCalls, 3);
}

TEST(Renderer, ParticlesDrawAsOneBatchOfSprites) {
    sdltest::WindowRig rig({320, 180});
    SR_REQUIRE_WINDOW(rig);
    CodeScene s(rig);
    engine::GameObject* go = rig.engine->createObject("Burst");
    go->transform().setPosition({0.f, 0.f, 6.f});
    auto* ps = go->addComponent<engine::ParticleSystem>();
    // With playback off, the 30 particles emitted by hand are the only ones to count, and zero
    // speed keeps them in the middle, where the colour is sampled.
    ps->playOnAwake = false;
    ps->startSpeed = 0.f;
    ps->startSize = 0.6f;
    ps->startColor = {1.f, 1.f, 0.f, 1.f};
    ps->emit(30);
    rig.frames(1);
    EXPECT_EQ(rig.backend->stats().particles, 30);
    EXPECT_EQ(rig.backend->stats().drawCalls, 2);
    glm::vec3 centre = sdltest::meanColour(rig.shot(), {155, 85, 10, 10});
    EXPECT_GT(centre.x, centre.z + 60.f);  // yellow over the blue sky
}

TEST(Renderer, ResolutionScaleDrawsTheSceneSmallerAndStretchesItOverTheFrame) {
    sdltest::WindowRig rig({320, 180});
    SR_REQUIRE_WINDOW(rig);
    CodeScene s(rig);
    s.cube({-1.2f, 0.f, 6.f}, s.material({1, 0, 0, 1}));
    s.cube({1.2f, -0.8f, 6.f}, s.material({0, 0.8f, 0, 1}));
    rig.frames(1);
    const sdl::Image full = rig.shot();
    sdl::Renderer& renderer = rig.backend->renderer();
    // Clamped into 0.5..1.
    for (auto [asked, kept] : {std::pair{0.2f, 0.5f}, {1.7f, 1.f}, {0.75f, 0.75f}}) {
        renderer.setResolutionScale(asked);
        EXPECT_FLOAT_EQ(renderer.resolutionScale(), kept);
    }
    EXPECT_EQ(renderer.sceneSize({320, 180}), glm::ivec2(240, 135));
    renderer.setResolutionScale(0.5f);
    EXPECT_EQ(renderer.sceneSize({320, 180}), glm::ivec2(160, 90));
    rig.frames(1);
    const sdl::Image half = rig.shot();
    ASSERT_EQ(half.width, 320);
    // The same picture, softer: every corner and both cubes where they were, not a quarter of the frame.
    for (sdltest::Region r : {sdltest::Region{4, 4, 20, 20}, {296, 4, 20, 20}, {4, 156, 20, 20}, {296, 156, 20, 20},
                              {124, 85, 10, 10}, {186, 106, 10, 10}}) {
        const glm::vec3 a = sdltest::meanColour(full, r), b = sdltest::meanColour(half, r);
        EXPECT_LT(glm::length(a - b), 12.f) << r.x << "," << r.y;
    }
    // Back at full scale the frame is the same as before to the pixel.
    renderer.setResolutionScale(1.f);
    rig.frames(1);
    EXPECT_EQ(rig.shot().rgba, full.rgba);
}

TEST(Renderer, LighterMeshProgramsDrawWhatTheFirstFrameDrew) {
    // The first frame draws every part with the program that does everything; later frames give parts without a
    // picture, or out of every caster's reach, lighter programs. The picture must not change.
    sdltest::WindowRig rig({320, 180});
    SR_REQUIRE_WINDOW(rig);
    CodeScene s(rig);
    auto ground = s.material({0.8f, 0.7f, 0.5f, 1});
    ground->texture = "Noise";
    s.cube({0.f, -0.6f, 8.f}, ground)->transform().localScale = {12.f, 0.2f, 12.f};
    s.cube({0.f, 1.f, 6.f}, s.material({0.9f, 0.2f, 0.2f, 1}));    // floats over the ground and darkens it
    s.cube({1.8f, 1.2f, 8.f}, s.material({0.2f, 0.3f, 0.9f, 1}));  // out of every caster's reach
    s.cube({-1.8f, 1.2f, 8.f}, ground);
    rig.frames(1);
    const sdl::Image first = rig.shot();
    // The ground under the red cube is darker than beside it: the contact darkening is in the picture.
    EXPECT_LT(sdltest::meanColour(first, {155, 102, 10, 2}).y + 20.f, sdltest::meanColour(first, {90, 102, 10, 2}).y);
    rig.frames(5);
    const sdl::Image later = rig.shot();
    ASSERT_EQ(later.rgba.size(), first.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < first.rgba.size(); ++i) worst = std::max(worst, std::abs(first.rgba[i] - later.rgba[i]));
    EXPECT_LE(worst, 1);
}

TEST(Renderer, CloudsBakedAfterTheFirstFrameLookAsTheyDidWorkedOutPerPixel) {
    // The first frame works the clouds out per pixel; the next bakes their cover into a picture and reads it from
    // there, again whenever the sky's cover changes.
    sdltest::WindowRig rig({320, 180});
    SR_REQUIRE_WINDOW(rig);
    CodeScene s(rig);
    rig.engine->find("Camera")->transform().setEulerAngles({-50.f, 0.f, 0.f});  // looking up
    auto sky = std::make_shared<engine::SkyMaterial>();
    sky->clouds = 0.9f;
    rig.engine->activeScene()->sky = sky;
    std::vector<sdl::Image> shots;
    auto shoot = [&](float clouds) {
        sky->clouds = clouds;
        rig.frames(1);
        shots.push_back(rig.shot());
    };
    for (float clouds : {0.9f, 0.9f, 0.f, 0.6f, 0.6f, 0.9f}) shoot(clouds);
    int worst = 0;
    for (size_t i = 0; i < shots[0].rgba.size(); ++i) worst = std::max(worst, std::abs(shots[0].rgba[i] - shots[1].rgba[i]));
    EXPECT_LE(worst, 8);
    const sdltest::Region all = sdltest::whole(shots[0]);
    EXPECT_GT(sdltest::luminanceSpread(shots[1], all), sdltest::luminanceSpread(shots[2], all) + 8.f);
    EXPECT_NE(shots[4].rgba, shots[1].rgba);
    EXPECT_EQ(shots[5].rgba, shots[1].rgba);
}

TEST(Renderer, NoCameraDrawsTheSkyColourOnly) {
    sdltest::WindowRig rig({160, 90});
    SR_REQUIRE_WINDOW(rig);
    // Enters an empty scene directly, since CodeScene would add a camera. The background must then
    // come out even and without any draw call, not even the one for the sky.
    rig.engine->enterScene(std::make_unique<engine::Scene>());
    rig.frames(1);
    sdl::Image shot = rig.shot();
    EXPECT_LT(sdltest::luminanceSpread(shot, sdltest::whole(shot)), 1.f);
    EXPECT_EQ(rig.backend->stats().drawCalls, 0);
}

TEST(Renderer, WithoutReadableFramesAFrameThatFitsGoesStraightIntoTheWindow) {
    sdltest::WindowRig rig({160, 90});
    SR_REQUIRE_WINDOW(rig);
    // Closes the rig's own window first; the backends opened below work on the same engine, so
    // rig.frames() still drives them.
    rig.backend.reset();
    CodeScene scene(rig);
    scene.cube({0.f, 0.f, 4.f}, scene.material({0.9f, 0.1f, 0.1f, 1.f}));
    sdl::WindowOptions options = sdltest::hiddenWindow({160, 90});
    options.readableFrames = false;
    std::string error;
    {
        // The frame is the window's size: drawn in the window, and gone once shown.
        auto direct = sdl::SdlBackend::open(*rig.engine, options, error);
        ASSERT_TRUE(direct) << error;
        rig.frames(2);
        EXPECT_TRUE(direct->hasFrame());
        EXPECT_EQ(direct->frameSize(), glm::ivec2(160, 90));
        EXPECT_GE(direct->stats().drawCalls, 1);
        EXPECT_TRUE(direct->capture().empty());
        // The refusal must come with a reason in the error text, not just a false result.
        EXPECT_FALSE(direct->screenshot(std::filesystem::temp_directory_path() / "sr-never.png", error));
        EXPECT_NE(error.find("does not keep"), std::string::npos) << error;
    }
    // A frame of another size is drawn offscreen and shown letterboxed, so it can still be read.
    rig.engine->input().setScreenSize({120, 90});
    auto boxed = sdl::SdlBackend::open(*rig.engine, options, error);
    ASSERT_TRUE(boxed) << error;
    rig.frames(2);
    sdl::Image shot = boxed->capture();
    // The picture has the size of the game's screen, 120 by 90, and not of the 160 by 90 window,
    // so the letterbox bars are not part of it.
    ASSERT_EQ(shot.width, 120);
    ASSERT_EQ(shot.height, 90);
    EXPECT_GT(sdltest::meanColour(shot, {50, 35, 20, 20}).x, 150.f);
}

} // namespace
