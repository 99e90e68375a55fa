/*
 * Checks who receives a press, a drag, a touch or a confirm button: the interface or the game. The
 * fixture loads a small screen from JSON, connects the input feed to the engine's UI pointer and
 * counts clicks on two buttons. Tests queue raw events on the feed, and frame() flushes them
 * before the engine runs, so queries made after it describe that frame. Positions are pixels from
 * the bottom left.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/Ui.h"
#include "engine/interface/UiPointer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine;

// A 1280 x 720 screen with, bottom-left origin: a button at (100..300, 100..160), a slider at (100..500,
// 300..340), a dialog panel over the right half holding its own button, a pass-through pad at (900..1000,
// 100..200) inside the dialog, and a picture at (600..640, 600..640).
constexpr const char* kScreen = R"([
  {"id": "canvas", "name": "Canvas", "components": [{"type": "UiCanvas"}]},
  {"id": "play", "name": "Play", "parent": "canvas", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [100, 100], "offsetMax": [300, 160]},
    {"type": "UiPanel"}, {"type": "UiButton"}]},
  {"id": "label", "name": "PlayLabel", "parent": "play", "components": [{"type": "UiRect"}, {"type": "UiText", "text": "PLAY"}]},
  {"id": "slider", "name": "Slider", "parent": "canvas", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [100, 300], "offsetMax": [500, 340]},
    {"type": "UiSlider", "minValue": 0, "maxValue": 4}]},
  {"id": "picture", "name": "Picture", "parent": "canvas", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [600, 600], "offsetMax": [640, 640]},
    {"type": "UiImage"}]},
  {"id": "dialog", "name": "Dialog", "parent": "canvas", "active": false, "components": [
    {"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [1, 1]}, {"type": "UiPanel"}]},
  {"id": "resume", "name": "Resume", "parent": "dialog", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [20, 400], "offsetMax": [220, 460]},
    {"type": "UiPanel"}, {"type": "UiButton"}]},
  {"id": "pad", "name": "Pad", "parent": "dialog", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [260, 100], "offsetMax": [360, 200]},
    {"type": "UiPanel"}, {"type": "UiPassThrough"}]}
])";

class UiRouting : public ::testing::Test {
protected:
    // The order matters: play() and resume() search the active scene, so the scene is entered
    // before listeners are added. The dialog is still inactive then, yet its button is found,
    // because the search goes through the scene's whole object list. The last frame lets the
    // screen run once before a test sends input.
    UiRouting() : e(engine::registerEngineTypes(reg), log) {
        log.echoToStderr = false;
        std::string error;
        auto scene = loadSceneJson(e, Json::parse(std::string(R"({"objects": )") + kScreen + "}"), "screen.json", error);
        EXPECT_TRUE(scene) << error;
        e.enterScene(std::move(scene));
        feed.setUi(&engine::uiPointer(e));
        play().addListener([this] { ++playClicks; });
        resume().addListener([this] { ++resumeClicks; });
        frame();
    }

    GameObject& object(const std::string& name) { return *e.activeScene()->objects()[index(name)]; }
    // Returns the first object of that name. A missing name is recorded as a failure and the
    // search falls back to index 0, so the test goes on with the wrong object and later failures
    // may follow from this one.
    size_t index(const std::string& name) {
        auto& objects = e.activeScene()->objects();
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->name == name) return i;
        ADD_FAILURE() << "no " << name;
        return 0;
    }
    UiButton& play() { return *object("Play").getComponent<UiButton>(); }
    UiButton& resume() { return *object("Resume").getComponent<UiButton>(); }
    void frame() {
        feed.flush();
        e.frame(1.f / 60.f);
    }
    // Press and release go into separate frames, so the engine sees the button down for one whole
    // frame.
    void clickAt(glm::vec2 at) {
        feed.mouseMoved(at, glm::vec2(0.f));
        feed.mouseButton(0, true);
        frame();
        feed.mouseButton(0, false);
        frame();
    }
    bool fired() { return e.input().getButtonDown("Fire1"); }

    TypeRegistry reg;
    Log log;
    Engine e;
    // Declared after the engine because it is initialised from the engine's input.
    InputFeed feed{e.input()};
    int playClicks = 0, resumeClicks = 0;
};

TEST_F(UiRouting, APressOnTheInterfaceIsNoGameInputAndOneElsewhereIs) {
    struct Case {
        const char* what;
        glm::vec2 at;
        bool uiTakes;
    };
    // The label is a child of the button and lies over it, so a press there belongs to the button.
    // The picture has an image but no panel, button or slider, and lets the press through to the
    // game.
    const Case cases[] = {
        {"on the button", {200, 130}, true},
        {"on the button's label", {150, 110}, true},
        {"on the slider", {300, 320}, true},
        {"on a picture", {620, 620}, false},
        {"on the open range", {640, 500}, false},
    };
    for (const Case& c : cases) {
        feed.mouseMoved(c.at, glm::vec2(0.f));
        feed.mouseButton(0, true);
        feed.mouseButton(1, true);
        frame();
        EXPECT_EQ(fired(), !c.uiTakes) << c.what;
        EXPECT_EQ(e.input().getButtonDown("Fire2"), !c.uiTakes) << c.what << ": the right button";
        feed.mouseButton(0, false);
        feed.mouseButton(1, false);
        // The release gets its own frame so that the next case begins with both buttons up.
        frame();
        EXPECT_FALSE(e.input().getButton("Fire1")) << c.what;
    }
    // One click each from the button and label cases; the right button pressed alongside adds
    // none.
    EXPECT_EQ(playClicks, 2);
}

TEST_F(UiRouting, DraggingASliderMovesItAndTurnsNothing) {
    feed.mouseMoved({100, 320}, glm::vec2(0.f));
    feed.mouseButton(0, true);
    // Press and move reach the same frame. The slider spans x 100 to 500 for values 0 to 4, so x
    // 400 gives (400 - 100) / 400 * 4 = 3. The 300 pixels of movement must not show up as Mouse X.
    feed.mouseMoved({400, 320}, {300, 0});
    frame();
    EXPECT_FLOAT_EQ(object("Slider").getComponent<UiSlider>()->value(), 3.f);
    EXPECT_FLOAT_EQ(e.input().getAxis("Mouse X"), 0.f);
    feed.mouseButton(0, false);
    // The release is queued before this move, so the slider stays at 3 though the pointer reaches
    // its end, and the movement counts for the game again.
    feed.mouseMoved({500, 320}, {100, 0});
    frame();
    EXPECT_FLOAT_EQ(object("Slider").getComponent<UiSlider>()->value(), 3.f);
    EXPECT_GT(e.input().getAxis("Mouse X"), 0.f);
}

TEST_F(UiRouting, ADialogTakesWhatLandsOnItAndLeavesItsPadsToTheGame) {
    object("Dialog").setActive(true);
    // The dialog's left edge is at x 640. Resume begins 20 further in and is 200 wide, covering x
    // 660 to 860 and y 400 to 460, so this point is its centre.
    clickAt({640 + 120, 430});
    EXPECT_EQ(resumeClicks, 1);
    // The panel itself blocks the range behind it; the pass-through pad does not.
    feed.mouseMoved({1200, 600}, glm::vec2(0.f));
    feed.mouseButton(0, true);
    frame();
    EXPECT_FALSE(fired());
    feed.mouseButton(0, false);
    frame();
    // The pad covers x 900 to 1000 and y 100 to 200, so x 940 is inside it.
    feed.mouseMoved({640 + 300, 150}, glm::vec2(0.f));
    feed.mouseButton(0, true);
    frame();
    EXPECT_TRUE(fired());
    feed.mouseButton(0, false);
    frame();
}

TEST_F(UiRouting, AFingerOnTheInterfaceIsNoGameTouch) {
    feed.finger(1, TouchPhase::Began, {200, 130});
    feed.finger(2, TouchPhase::Began, {640, 500});
    frame();
    // Touches are split per finger: the one on the button goes to the interface's list and the
    // other stays with the game, keeping its id although it is now at index 0.
    ASSERT_EQ(e.input().touchCount(), 1);
    EXPECT_EQ(e.input().touch(0).fingerId, 2);
    ASSERT_EQ(e.input().uiTouches().size(), 1u);
    EXPECT_TRUE(e.input().touchScreenSeen());
    feed.finger(1, TouchPhase::Ended, {200, 130});
    feed.finger(2, TouchPhase::Ended, {640, 500});
    frame();
    EXPECT_EQ(playClicks, 1);
}

TEST_F(UiRouting, ACapturedCursorAlwaysAims) {
    feed.setCursorCaptured(true);
    clickAt({200, 130});
    EXPECT_EQ(playClicks, 0);
    // The pointer still lies over Play from the click above, so only the capture lets this press
    // through to the game.
    feed.mouseButton(0, true);
    frame();
    EXPECT_TRUE(fired());
}

TEST_F(UiRouting, ConfirmPressesTheFocusedButtonOfTheDialogInFront) {
    // With nothing focused Return is the game's (what the table binds to it).
    feed.key("Return", true);
    frame();
    EXPECT_TRUE(e.input().getButtonDown("Submit"));
    // Return is let go before anything has focus, so a held key cannot press the button focused
    // next.
    feed.key("Return", false);
    frame();

    engine::uiPointer(e).moveFocus({0, 1});
    EXPECT_EQ(engine::uiPointer(e).focused(), &play());
    // A dialog opens over the play button: the focus cannot stay behind it.
    object("Dialog").setActive(true);
    // Focus is checked after a frame has run with the dialog open. Play lies at x 100 to 300 and
    // the dialog starts at 640, so being out of reach here does not depend on the two overlapping.
    frame();
    EXPECT_EQ(engine::uiPointer(e).focused(), nullptr);
    EXPECT_FALSE(engine::uiPointer(e).reachable(play()));
    EXPECT_TRUE(engine::uiPointer(e).reachable(resume()));
    engine::uiPointer(e).moveFocus({0, 1});
    EXPECT_EQ(engine::uiPointer(e).focused(), &resume());
    feed.gamepadButton(GamepadButton::South, true);
    frame();
    // With Resume focused the south button presses it, so neither game action may report the same
    // press.
    EXPECT_FALSE(e.input().getButtonDown("Submit"));
    EXPECT_FALSE(e.input().getButtonDown("Jump"));
    feed.gamepadButton(GamepadButton::South, false);
    frame();
    EXPECT_EQ(resumeClicks, 1);
    EXPECT_EQ(playClicks, 0);
}

} // namespace
