#include "AmbientFixture.h"

#include "ambient/fpsDisplay.h"
#include "ambient/FrameTimeToggle.h"

#include "engine/input/Input.h"
#include "engine/interface/Gui.h"
#include "engine/interface/InputMapping.h"

#include <vector>

using namespace ambient_test;

namespace {

TEST_F(AmbientTest, FrameTimeDisplayDrawsTheSmoothedTimeOnAPlateSizedLikeTheHud) {
    ASSERT_EQ(load(R"([{"name": "fps", "components": [{"type": "fpsDisplay"}]}])"), "");
    e->input().setScreenSize({1920, 1080});
    // The first frame holds a tenth of the frame time: the rate reads ten times too high.
    e->frame(0.02f);
    const auto& drawn = engine::gui(*e).lastPass();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].kind, "fill");
    EXPECT_EQ(drawn[1].kind, "label");
    EXPECT_EQ(drawn[1].text, "2.0 ms (500 fps)");
    // 1080 is 1.5 times the interface's 720: the HUD's sizes grow alike.
    EXPECT_EQ(drawn[1].fontSize, 30);
    EXPECT_EQ(drawn[0].rect, (engine::Rect{18.f, 330.f, 375.f, 48.f}));
    EXPECT_EQ(drawn[1].align, "MiddleLeft");
    EXPECT_EQ(drawn[1].color, (engine::Color{1.f, 1.f, 1.f, 1.f}));
    EXPECT_FALSE(drawn[0].underInterface || drawn[1].underInterface) << "over the interface while the game runs";

    // A steady 50 frames a second settles at 20 ms.
    frames(200, 0.02f);
    EXPECT_EQ(engine::gui(*e).lastPass()[1].text, "20.0 ms (50 fps)");
    // Portrait: scaled by the shorter side.
    e->input().setScreenSize({720, 1280});
    e->frame(0.02f);
    EXPECT_EQ(engine::gui(*e).lastPass()[1].fontSize, 20);
    EXPECT_EQ(engine::gui(*e).lastPass()[0].rect, (engine::Rect{12.f, 220.f, 250.f, 32.f}));

    // Stopped (a dialog) or slowed (the bullet's camera), the game's frame time shrinks and its average with it,
    // but the plate goes on reading the machine's real 20 ms. Stopped, it lies under the interface, so the dialog
    // that stopped time covers it.
    for (float scale : {0.f, 0.1f, 1.f}) {
        e->time().timeScale = scale;
        frames(30, 0.02f);
        EXPECT_EQ(engine::gui(*e).lastPass()[1].text, "20.0 ms (50 fps)") << "at time scale " << scale;
        EXPECT_EQ(engine::gui(*e).lastPass()[1].underInterface, scale == 0.f) << "at time scale " << scale;
        if (scale == 0.f) {
            EXPECT_NEAR(component<ambient::fpsDisplay>("fps").deltaTime, 0.02f * std::pow(0.9f, 30.f), 1e-6f);
        }
    }
}

TEST(FrameTimeText, MillisecondsWithOneDecimalAndWholeFramesPerSecond) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (Case c : std::vector<Case>{{1.f / 60.f, "16.7 ms (60 fps)"},
                                    {0.0125f, "12.5 ms (80 fps)"},
                                    {0.3f, "300.0 ms (3 fps)"},
                                    {0.00004f, "0.0 ms (25000 fps)"},
                                    {0.f, "0.0 ms (Infinity fps)"}})
        EXPECT_EQ(ambient::fpsDisplay::text(c.seconds), c.text) << c.seconds;
}

// F3 through the device path: the key goes down on the keyboard, the feed hands it to the engine's input.
class FrameTimeToggleTest : public AmbientTest {
protected:
    FrameTimeToggleTest() : feed(e->input()) { ambient::installFrameTimeToggle(*e); }

    void pressF3() {
        feed.key(ambient::kFrameTimeKey, true);
        feed.flush();
        e->frame(0.02f);
        feed.key(ambient::kFrameTimeKey, false);
        feed.flush();
        e->frame(0.02f);
    }
    std::vector<ambient::fpsDisplay*> displays() { return e->findObjectsOfType<ambient::fpsDisplay>(); }
    bool drawsFrameTime() {
        for (auto& d : engine::gui(*e).lastPass())
            if (d.text.find(" ms (") != std::string::npos) return true;
        return false;
    }

    engine::InputFeed feed;
};

TEST_F(FrameTimeToggleTest, F3ShowsAndHidesTheDisplayInEveryScene) {
    ASSERT_EQ(load(R"([{"name": "menu"}])"), "");
    ASSERT_EQ(displays().size(), 1u);
    EXPECT_EQ(displays()[0]->gameObject().name, "FrameTimeDisplay");
    e->frame(0.02f);
    EXPECT_FALSE(drawsFrameTime()) << "hidden until asked for";
    pressF3();
    EXPECT_TRUE(drawsFrameTime());

    // The next scene shows it as the player left it.
    ASSERT_EQ(load(R"([{"name": "range"}])"), "");
    e->frame(0.02f);
    EXPECT_TRUE(drawsFrameTime());
    pressF3();
    EXPECT_FALSE(drawsFrameTime());
    EXPECT_EQ(displays().size(), 1u);

    // A scene with a display of its own shows it and gets no second one; F3 hides it.
    ASSERT_EQ(load(R"([{"name": "arena", "components": [{"type": "fpsDisplay"}]}])"), "");
    ASSERT_EQ(displays().size(), 1u);
    EXPECT_EQ(displays()[0]->gameObject().name, "arena");
    e->frame(0.02f);
    EXPECT_TRUE(drawsFrameTime());
    pressF3();
    EXPECT_FALSE(drawsFrameTime());
    pressF3();
    EXPECT_TRUE(drawsFrameTime());
}

} // namespace
