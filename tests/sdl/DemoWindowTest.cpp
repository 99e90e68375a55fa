#include "WindowTestSupport.h"

#include "app/DemoBehaviours.h"
#include "engine/core/GameObject.h"
#include "engine/EngineTypes.h"
#include "engine/interface/Ui.h"

namespace {

void demoTypes(engine::TypeRegistry& r) {
    engine::registerEngineTypes(r);
    demo::registerTypes(r);
}

// The demo at 640 x 360 is the reference layout at half scale.
constexpr glm::ivec2 kSize{640, 360};

TEST(DemoWindow, DrawsSkyCubeButtonAndTexts) {
    sdltest::WindowRig rig(kSize, demoTypes);
    SR_REQUIRE_WINDOW(rig);
    ASSERT_TRUE(rig.enter("Demo"));
    rig.frames(3);
    sdl::Image shot = rig.shot();
    sdltest::keepForDocs(shot, "demo");
    ASSERT_EQ(shot.width, kSize.x);
    ASSERT_EQ(shot.height, kSize.y);

    EXPECT_GT(sdltest::luminanceSpread(shot, sdltest::whole(shot)), 15.f) << "the frame is blank";
    // Sky above the cube: the default sky's blue gradient.
    glm::vec3 sky = sdltest::meanColour(shot, {250, 60, 140, 20});
    EXPECT_GT(sky.z, sky.x + 20.f);
    // The lit grey cube in the middle is neither sky-blue nor black.
    glm::vec3 cube = sdltest::meanColour(shot, {300, 185, 20, 20});
    EXPECT_LT(std::abs(cube.x - cube.z), 30.f);
    EXPECT_GT(cube.x, 60.f);
    // The count button's panel, colour (0.2, 0.3, 0.5) at 90 % over the scene, bottom centre.
    glm::vec3 panel = sdltest::meanColour(shot, {285, 315, 70, 20});
    EXPECT_NEAR(panel.x, 0.2f * 255.f, 25.f);
    EXPECT_NEAR(panel.y, 0.3f * 255.f, 25.f);
    EXPECT_NEAR(panel.z, 0.5f * 255.f, 25.f);
    // White text: the clock top-left, the click counter top-right.
    EXPECT_GT(sdltest::shareBrighterThan(shot, {10, 20, 140, 20}, 200.f), 0.03f);
    EXPECT_GT(sdltest::shareBrighterThan(shot, {490, 20, 140, 20}, 200.f), 0.03f);
}

TEST(DemoWindow, PointerClicksButtonsOnlyWhenPressAndReleaseLandOnThem) {
    sdltest::WindowRig rig(kSize, demoTypes);
    SR_REQUIRE_WINDOW(rig);
    ASSERT_TRUE(rig.enter("Demo"));
    rig.frames(2);
    auto* counter = rig.engine->findObjectOfType<demo::ClickCounter>();
    auto* button = rig.engine->find("CountButton")->getComponent<engine::UiButton>();
    ASSERT_TRUE(counter && button);
    const glm::vec2 onButton{320, 325}, offButton{320, 200};

    rig.backend->pointerMove(onButton);
    EXPECT_TRUE(button->hovered);
    rig.backend->pointerPress(onButton);
    EXPECT_TRUE(button->pressed);
    rig.backend->pointerRelease(onButton);
    EXPECT_EQ(counter->clicks, 1);

    // Pressed elsewhere and released on it, or pressed on it and released elsewhere: no click.
    rig.backend->pointerPress(offButton);
    rig.backend->pointerRelease(onButton);
    rig.backend->pointerPress(onButton);
    rig.backend->pointerRelease(offButton);
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_FALSE(button->hovered);

    // A button that takes no clicks does not count them.
    button->interactable = false;
    rig.backend->pointerPress(onButton);
    rig.backend->pointerRelease(onButton);
    EXPECT_EQ(counter->clicks, 1);
    rig.frames(1);
    auto* text = rig.engine->find("CounterText")->getComponent<engine::UiText>();
    EXPECT_EQ(text->text, "Clicks: 1");
}

TEST(DemoWindow, InspectorOpensOverTheScene) {
    sdltest::WindowRig rig(kSize, demoTypes);
    SR_REQUIRE_WINDOW(rig);
    ASSERT_TRUE(rig.enter("Demo"));
    rig.frames(1);
    sdl::Image before = rig.shot();
    rig.backend->toggleInspector();
    rig.frames(2);
    sdl::Image after = rig.shot();
    EXPECT_TRUE(rig.backend->inspectorOpen());
    // The window sits at the top-left corner: its dark body replaces the sky there.
    glm::vec3 was = sdltest::meanColour(before, {100, 150, 80, 40});
    glm::vec3 now = sdltest::meanColour(after, {100, 150, 80, 40});
    EXPECT_GT(glm::length(was - now), 40.f);
}

} // namespace
