#include "WindowTestSupport.h"

#include "app/DemoBehaviours.h"
#include "backend/sdl/UiPainter.h"
#include "engine/core/Scene.h"
#include "engine/EngineTypes.h"
#include "engine/interface/Gui.h"
#include "engine/interface/Ui.h"
#include "engine/interface/UiPointer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Draws the frame-time display's way: a label h/10 pixels high, and a box beside it.
class GuiProbe : public engine::Behaviour {
public:
    void onGUI() override {
        engine::Gui& gui = engine::gui(engine());
        engine::GuiStyle style;
        style.fontSize = gui.screenHeight() / 10;
        gui.label({10.f, 200.f, 300.f, 80.f}, "88 FPS", style);
        gui.box({400.f, 200.f, 200.f, 100.f}, "");
    }
    static void describe(engine::TypeBuilder<GuiProbe>&) {}
};

void types(engine::TypeRegistry& r) {
    engine::registerEngineTypes(r);
    demo::registerTypes(r);
    r.add<GuiProbe>("GuiProbe");
}

// A canvas at the reference size (1280 x 720 drawn at 640 x 360: half scale).
struct UiScene {
    explicit UiScene(sdltest::WindowRig& window) : rig(window) {
        rig.engine->enterScene(std::make_unique<engine::Scene>());
        canvas = rig.engine->createObject("Canvas");
        canvas->addComponent<engine::UiCanvas>();
        // A dark backdrop, so white text stands out.
        backdrop = element({0, 0}, {1280, 720})->addComponent<engine::UiPanel>();
        backdrop->color = {0.1f, 0.1f, 0.12f, 1.f};
    }
    engine::GameObject* element(glm::vec2 from, glm::vec2 to) {
        engine::GameObject* go = rig.engine->createObject("Element");
        go->transform().setParent(&canvas->transform(), false);
        auto* r = go->addComponent<engine::UiRect>();
        r->anchorMin = r->anchorMax = {0.f, 0.f};
        r->offsetMin = from;
        r->offsetMax = to;
        return go;
    }
    sdltest::WindowRig& rig;
    engine::GameObject* canvas;
    engine::UiPanel* backdrop;
};

TEST(UiDrawing, PanelsImageFillsSlidersAndTextLandWhereTheLayoutSays) {
    sdltest::WindowRig rig({640, 360}, types);
    SR_REQUIRE_WINDOW(rig);
    UiScene ui(rig);
    // Reference pixels, origin bottom-left; on screen halved and flipped.
    ui.element({0, 620}, {1280, 720})->addComponent<engine::UiPanel>()->color = {1, 0, 0, 1};
    auto* bar = ui.element({0, 400}, {400, 500})->addComponent<engine::UiImage>();
    bar->color = {0, 1, 0, 1};
    bar->setFillAmount(0.5f);
    auto* dial = ui.element({600, 300}, {800, 500})->addComponent<engine::UiImage>();
    dial->color = {0, 0, 1, 1};
    dial->fillMethod = engine::FillMethod::Radial360;
    dial->setFillAmount(0.25f);
    auto* slider = ui.element({900, 400}, {1200, 440})->addComponent<engine::UiSlider>();
    slider->setValue(0.75f);
    auto* label = ui.element({0, 0}, {1280, 200})->addComponent<engine::UiText>();
    label->text = "CENTRE";
    label->fontSize = 80;
    label->alignment = engine::TextAnchor::MiddleCenter;
    rig.frames(1);
    sdl::Image shot = rig.shot();
    sdltest::keepForDocs(shot, "ui-elements");

    EXPECT_GT(sdltest::shareNear(shot, {0, 0, 640, 48}, {255, 0, 0}, 3.f), 0.99f);
    // The bar's left half is green, its right half is not drawn.
    EXPECT_GT(sdltest::shareNear(shot, {5, 112, 90, 36}, {0, 255, 0}, 3.f), 0.99f);
    EXPECT_LT(sdltest::shareNear(shot, {105, 112, 90, 36}, {0, 255, 0}, 60.f), 0.01f);
    // A quarter of a radial fill: the upper-right quarter of the dial, nothing in the lower left.
    EXPECT_GT(sdltest::shareNear(shot, {355, 115, 40, 40}, {0, 0, 255}, 3.f), 0.95f);
    EXPECT_LT(sdltest::shareNear(shot, {305, 165, 40, 40}, {0, 0, 255}, 60.f), 0.01f);
    // The slider's blue fill reaches three quarters along its track.
    glm::vec3 filled = sdltest::meanColour(shot, {460, 148, 40, 4});
    glm::vec3 empty = sdltest::meanColour(shot, {585, 148, 10, 4});
    EXPECT_GT(filled.z, empty.z + 60.f);
    // White text in the middle of the bottom strip, none at its ends.
    EXPECT_GT(sdltest::shareBrighterThan(shot, {220, 300, 200, 60}, 200.f), 0.05f);
    EXPECT_LT(sdltest::shareBrighterThan(shot, {0, 300, 100, 60}, 200.f), 0.001f);
}

TEST(UiDrawing, AListPastSixteenBitIndicesStillDrawsItsLastShapes) {
    sdltest::WindowRig rig({640, 360}, types);
    SR_REQUIRE_WINDOW(rig);
    UiScene ui(rig);
    // 17,000 panels of four corners each run one list past 65,536 vertices; the last one is red, in a corner.
    for (int i = 0; i < 17000; ++i) {
        const float x = static_cast<float>(i % 100) * 8.f, y = 300.f + static_cast<float>(i / 100 % 40) * 8.f;
        ui.element({x, y}, {x + 6.f, y + 6.f})->addComponent<engine::UiPanel>()->color = {0.2f, 0.2f, 0.25f, 1.f};
    }
    ui.element({1080, 520}, {1280, 720})->addComponent<engine::UiPanel>()->color = {1, 0, 0, 1};
    rig.frames(1);
    sdl::Image shot = rig.shot();
    EXPECT_GT(sdltest::shareNear(shot, {545, 5, 90, 90}, {255, 0, 0}, 3.f), 0.99f);
}

TEST(UiDrawing, GuiPassLabelsAreDrawnAtTheAskedPixelSize) {
    sdltest::WindowRig rig({640, 360}, types);
    SR_REQUIRE_WINDOW(rig);
    UiScene ui(rig);
    ui.backdrop->color = {0.6f, 0.6f, 0.6f, 1.f};
    rig.engine->createObject("Probe")->addComponent<GuiProbe>();
    rig.frames(2);
    sdl::Image shot = rig.shot();
    // The glyphs' ink spans most of the 36-pixel size: find the rows with white in them.
    int top = -1, bottom = -1;
    for (int y = 200; y < 280; ++y)
        if (sdltest::shareBrighterThan(shot, {10, y, 300, 1}, 200.f) > 0.f) {
            if (top < 0) top = y;
            bottom = y;
        }
    ASSERT_GE(top, 0) << "no label drawn";
    EXPECT_GE(bottom - top + 1, 22);
    EXPECT_LE(bottom - top + 1, 40);
    // The box darkens what lies under it.
    glm::vec3 inBox = sdltest::meanColour(shot, {420, 220, 160, 60});
    glm::vec3 beside = sdltest::meanColour(shot, {420, 320, 160, 20});
    EXPECT_LT(inBox.x + inBox.y + inBox.z, beside.x + beside.y + beside.z - 60.f);
}

TEST(UiDrawing, AFileThatIsNoTypefaceLeavesTheBuiltInFontWithOneWarning) {
    const std::filesystem::path bad = std::filesystem::temp_directory_path() / "sr-not-a-typeface.ttf";
    std::ofstream(bad) << "not a typeface at all, only text";
    setenv("SNIPER_RANGE_FONT", bad.c_str(), 1);
    sdltest::WindowRig rig({640, 360}, types);
    unsetenv("SNIPER_RANGE_FONT");
    std::filesystem::remove(bad);
    SR_REQUIRE_WINDOW(rig);
    int warnings = 0;
    for (const std::string& line : rig.log.captured()) warnings += line.find("is not a typeface") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // Labels are still drawn, in the stand-in font.
    UiScene ui(rig);
    ui.backdrop->color = {0.6f, 0.6f, 0.6f, 1.f};
    rig.engine->createObject("Probe")->addComponent<GuiProbe>();
    rig.frames(2);
    EXPECT_GT(sdltest::shareBrighterThan(rig.shot(), {10, 200, 300, 80}, 200.f), 0.001f);
}

TEST(UiDrawing, TinyWindowsKeepButtonsClickableWithFocusToo) {
    sdltest::WindowRig rig({320, 180}, types);
    SR_REQUIRE_WINDOW(rig);
    ASSERT_TRUE(rig.enter("Demo"));
    rig.frames(1);
    auto* counter = rig.engine->findObjectOfType<demo::ClickCounter>();
    // The demo's button at a quarter of its reference size: bottom centre, 50 x 15 pixels.
    rig.backend->pointerPress({160, 162});
    rig.backend->pointerRelease({160, 162});
    EXPECT_EQ(counter->clicks, 1);
    // The gamepad's way: the first push focuses a button, A clicks it.
    EXPECT_FALSE(engine::uiPointer(*rig.engine).activateFocus());
    engine::uiPointer(*rig.engine).moveFocus({0, 1});
    ASSERT_NE(engine::uiPointer(*rig.engine).focused(), nullptr);
    EXPECT_TRUE(engine::uiPointer(*rig.engine).activateFocus());
    EXPECT_EQ(counter->clicks, 2);
}

} // namespace
