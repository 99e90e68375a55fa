/*
 * Tests interface components and the immediate-mode GUI without a window or a real pointer. Most
 * tests build objects or load them from JSON, call a control directly, then read what a Recorder
 * or a listener heard. That covers click order, slider values, bindings and their errors, layout
 * and the recording of clicks. The GUI tests instead feed mouse or touch state to the input and
 * run frames, since their buttons exist only while onGUI runs.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/interface/Gui.h"
#include "engine/interface/Replay.h"
#include "engine/interface/Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

// Records every operation called on it, with its argument.
class Recorder : public Behaviour {
public:
    // Entries stay in call order, so one comparison checks which operations ran, how often and in
    // what order.
    std::vector<std::string> calls;

    void hit() { calls.push_back("hit"); }
    void addInt(int v) { calls.push_back("int " + std::to_string(v)); }
    // std::to_string prints a float with six decimals, which is why the tests expect text such as
    // "float 2.000000".
    void setFloat(float v) { calls.push_back("float " + std::to_string(v)); }
    void say(const std::string& v) { calls.push_back("text " + v); }
    void flag(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
    // Accepts null and records it as "none".
    void pick(GameObject* go) { calls.push_back("object " + (go ? go->name : std::string("none"))); }

    static void describe(TypeBuilder<Recorder>& t) {
        // Scene data and bindings use these names, not the method names; the parameter type of
        // each method decides which argument a binding may carry.
        t.op("Hit", &Recorder::hit)
            .op("AddInt", &Recorder::addInt)
            .op("SetFloat", &Recorder::setFloat)
            .op("Say", &Recorder::say)
            .op("Flag", &Recorder::flag)
            .op("Pick", &Recorder::pick);
    }
};

class UiTest : public ::testing::Test {
protected:
    UiTest() : e(withRecorder(reg), log) {
        log.echoToStderr = false;
        e.enterScene(std::make_unique<Scene>());
    }
    // Static because it runs in the initialiser of the engine, before the fixture is complete. The
    // Recorder must be known by then so that scenes can name it as a component type.
    static TypeRegistry& withRecorder(TypeRegistry& r) {
        r.add<Recorder>("Recorder");
        return registerEngineTypes(r);
    }

    // Loads `objects` as a scene; null with the loader's reason in `error` when refused.
    std::unique_ptr<Scene> load(const std::string& objects) {
        // Clears the last reason, so a test that loads several scenes never reads an old one.
        error.clear();
        return loadSceneJson(e, Json::parse(R"({"objects": )" + objects + "}"), "test.json", error);
    }

    TypeRegistry reg;
    Log log;
    Engine e;
    std::string error;
};

TEST_F(UiTest, ClickRunsListenersThenBindingsOnce) {
    auto* go = e.createObject("button");
    auto* rec = go->addComponent<Recorder>();
    auto* button = go->addComponent<UiButton>();
    button->addListener([&] { rec->calls.push_back("listener"); });
    // Listeners added in code run before bindings, and bindings run in list order; the expected
    // list below fixes both rules.
    button->onClick.push_back(Binding(*rec, "Hit"));
    button->onClick.push_back(Binding(*rec, "AddInt", 7));

    EXPECT_TRUE(button->click());
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"listener", "hit", "int 7"}));
}

// A recording keeps a click made between frames by a hand other than the pointer's (a script's click step) as
// that one button: what the click sets off (here a second button) is the click's own, and so is what the game
// clicks during a frame. Played again, each button is clicked as often as in the run.
TEST_F(UiTest, AHandsClickIsRecordedOnceAndPlaysAgainAsInTheRun) {
    auto* first = e.createObject("first")->addComponent<UiButton>();
    auto* second = e.createObject("second")->addComponent<UiButton>();
    int firstClicks = 0, secondClicks = 0;
    // The chained click on the second button is a consequence of the first, so recording it as
    // well would make playback click the second button too often.
    first->addListener([&] { ++firstClicks, second->click(); });
    second->addListener([&] { ++secondClicks; });
    ReplayRecorder recorder(e);
    ReplayPlayer player(e);
    // The game's own click, in the run's second frame.
    e.hooks().beginFrame.push_back([&] {
        // The recorder's count starts at one and the player's index at zero, so 2 and 1 both mean
        // the second frame. The hook serves the run and the playback alike, as the game's own code
        // would.
        if ((recorder.recording() && recorder.frames() == 2) || (player.playing() && player.frameIndex() == 1)) second->click();
    });
    recorder.begin(Json::object());
    e.frame(0.02f);
    // Made between the first and second frames, so it is stored with the second, at index 1.
    first->click();
    e.frame(0.02f);
    e.frame(0.02f);
    const Replay run = recorder.finish();
    ASSERT_EQ(run.frames.size(), 3u);
    ASSERT_EQ(run.frames[1].ui.size(), 1u);
    EXPECT_EQ(run.frames[1].ui[0].first, ReplayEvent::Click);
    EXPECT_TRUE(run.frames[2].ui.empty());
    EXPECT_EQ(firstClicks, 1);
    // One click came from the first button's listener and one from the hook; only the click that
    // caused the former is in the recording.
    EXPECT_EQ(secondClicks, 2);

    player.begin(run);
    // Playback repeats the run once: the first button goes from 1 to 2 and the second from 2 to 4.
    // A missing or doubled event would change these totals.
    while (player.step()) {}
    EXPECT_EQ(firstClicks, 2);
    EXPECT_EQ(secondClicks, 4);
}

TEST_F(UiTest, ClickIsRefusedWhenNotInteractableOrInactive) {
    struct Case {
        const char* name;
        bool interactable, selfActive, parentActive;
    };
    // Each case switches off just one of the three conditions, so each must be enough on its own
    // to refuse the click.
    for (const Case& c : {Case{"not interactable", false, true, true}, Case{"object inactive", true, false, true},
                          Case{"parent inactive", true, true, false}}) {
        SCOPED_TRACE(c.name);
        auto* parent = e.createObject("parent");
        auto* go = e.createObject("button");
        go->transform().setParent(&parent->transform());
        auto* rec = go->addComponent<Recorder>();
        auto* button = go->addComponent<UiButton>();
        int listened = 0;
        button->addListener([&] { ++listened; });
        button->onClick.push_back(Binding(*rec, "Hit"));
        button->interactable = c.interactable;
        go->setActive(c.selfActive);
        parent->setActive(c.parentActive);

        EXPECT_FALSE(button->clickable());
        EXPECT_FALSE(button->click());
        // A refused click reaches neither the listeners nor the bindings.
        EXPECT_EQ(listened, 0);
        EXPECT_TRUE(rec->calls.empty());
    }
}

TEST_F(UiTest, SliderClampsSnapsAndNotifiesOncePerChangeWithTheValue) {
    auto* go = e.createObject("slider");
    auto* rec = go->addComponent<Recorder>();
    auto* slider = go->addComponent<UiSlider>();
    slider->maxValue = 10.f;
    std::vector<float> heard;
    slider->addListener([&](float v) { heard.push_back(v); });
    // Without an argument of its own the binding passes on the slider's new value; the one below
    // carries a fixed text and sends that instead.
    slider->onValueChanged.push_back(ValueBinding(*rec, "SetFloat"));
    slider->onValueChanged.push_back(ValueBinding(*rec, "Say", std::string("moved")));

    slider->setValue(15.f);
    EXPECT_EQ(slider->value(), 10.f);
    slider->setValue(12.f);  // still 10 once clamped: no change, no call
    // Changes the value silently, so 4 is missing from the list of heard values.
    slider->setValueWithoutNotify(4.f);
    EXPECT_EQ(slider->value(), 4.f);
    slider->setValue(-3.f);
    slider->wholeNumbers = true;
    // With whole numbers on, 2.6 snaps to 3, and listeners hear the snapped value rather than the
    // one passed in.
    slider->setValue(2.6f);

    EXPECT_EQ(heard, (std::vector<float>{10.f, 0.f, 3.f}));
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"float 10.000000", "text moved", "float 0.000000", "text moved",
                                                     "float 3.000000", "text moved"}));
    // 3 on a range of 0 to 10 is 0.3.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
}

TEST_F(UiTest, FillAmountStaysWithinZeroToOne) {
    auto* image = e.createObject("bar")->addComponent<UiImage>();
    for (auto [in, out] : {std::pair{0.25f, 0.25f}, {1.5f, 1.f}, {-0.2f, 0.f}}) {
        image->setFillAmount(in);
        EXPECT_EQ(image->fillAmount(), out) << in;
    }
    // Loading must clamp as the setter does: 3 in the data becomes 1.
    auto scene = load(R"([{"id": "bar", "components": [{"type": "UiImage", "fillAmount": 3}]}])");
    ASSERT_TRUE(scene) << error;
    e.enterScene(std::move(scene));
    EXPECT_EQ(e.find("bar")->getComponent<UiImage>()->fillAmount(), 1.f);
}

TEST_F(UiTest, BindingsFromSceneDataRunWithTheirArguments) {
    // "@id:Type" refers to a component and "@id" to an object. The slider's binding has no
    // argument, so it receives the value set below, 4. The whole number given to SetFloat is
    // accepted and arrives as 2.0.
    auto scene = load(R"([
        {"id": "target", "components": [{"type": "Recorder"}]},
        {"id": "other"},
        {"id": "button", "components": [{"type": "UiButton", "onClick": [
            {"target": "@target:Recorder", "op": "Hit"},
            {"target": "@target:Recorder", "op": "AddInt", "arg": 3},
            {"target": "@target:Recorder", "op": "SetFloat", "arg": 2},
            {"target": "@target:Recorder", "op": "Say", "arg": "hi"},
            {"target": "@target:Recorder", "op": "Flag", "arg": true},
            {"target": "@target:Recorder", "op": "Pick", "arg": "@other"}]}]},
        {"id": "slider", "components": [{"type": "UiSlider", "maxValue": 5, "onValueChanged": [
            {"target": "@target:Recorder", "op": "SetFloat"}]}]},
        {"id": "label", "components": [{"type": "UiText", "text": "Ready", "alignment": "MiddleCenter"}]}])");
    ASSERT_TRUE(scene) << error;
    e.enterScene(std::move(scene));
    auto* rec = e.find("target")->getComponent<Recorder>();

    EXPECT_TRUE(e.find("button")->getComponent<UiButton>()->click());
    e.find("slider")->getComponent<UiSlider>()->setValue(4.f);

    EXPECT_EQ(rec->calls, (std::vector<std::string>{"hit", "int 3", "float 2.000000", "text hi", "bool true",
                                                     "object other", "float 4.000000"}));
    EXPECT_EQ(e.find("label")->getComponent<UiText>()->alignment, TextAnchor::MiddleCenter);
    // Valid data must load and run without a single log message.
    EXPECT_TRUE(log.captured().empty());
}

TEST_F(UiTest, BadBindingsAreRefusedAtLoadWithAReason) {
    struct Case {
        const char* binding;
        const char* reason;
        // Defaults to a button's list. The AddInt case that names the slider's list shows that a
        // slider's value does not stand in for a whole-number argument, whereas SetFloat may go
        // without one there.
        const char* list = "onClick";
    };
    const Case cases[] = {
        {R"({"target": "@target:Recorder", "op": "Jump"})", "Recorder has no operation 'Jump'"},
        {R"({"target": "@target:Recorder", "op": "AddInt", "arg": "three"})", "takes a whole number"},
        {R"({"target": "@target:Recorder", "op": "AddInt", "arg": 1.5})", "takes a whole number"},
        {R"({"target": "@target:Recorder", "op": "Flag", "arg": 1})", "takes true or false"},
        {R"({"target": "@target:Recorder", "op": "Hit", "arg": 1})", "takes no argument"},
        {R"({"target": "@target:Recorder", "op": "Pick", "arg": "@target:Recorder"})", "takes an object"},
        {R"({"target": "@target:Recorder", "op": "Pick", "arg": "@nobody"})", "no object with id 'nobody'"},
        {R"({"target": "@target:Recorder", "op": "AddInt"})", "needs a whole number"},
        {R"({"target": "@target:Recorder", "op": "SetFloat"})", "needs a number"},
        {R"({"target": "@target:Recorder", "op": "AddInt"})", "needs a whole number", "onValueChanged"},
        {R"({"target": "@target", "op": "Hit"})", "expected a component reference"},
        {R"({"target": "@target:UiText", "op": "Hit"})", "has no UiText"},
        {R"({"target": "@target:Recorder"})", "without \"op\""},
        {R"({"target": "@target:Recorder", "op": "Hit", "args": 1})", "unknown binding field 'args'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        // Compared as std::string because comparing two char pointers would test addresses, not
        // text. The list decides which component can hold the binding.
        std::string type = std::string(c.list) == "onClick" ? "UiButton" : "UiSlider";
        auto scene = load(std::string(R"([{"id": "target", "components": [{"type": "Recorder"}]},
            {"id": "ui", "components": [{"type": ")") + type + R"(", ")" + c.list + R"(": [)" + c.binding + "]}]}]");
        EXPECT_FALSE(scene);
        // Looks for the reason anywhere in the message, so the loader may add context around it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(UiTest, InstantiatedButtonsBindIntoTheirCopy) {
    // Calls the loader directly because load() wraps its text as "objects", and this scene has
    // only templates.
    auto scene = loadSceneJson(e, Json::parse(R"({"templates": [{"id": "card", "components": [
        {"type": "Recorder"},
        {"type": "UiButton", "onClick": [{"target": "@card:Recorder", "op": "Hit"}]}]}]})"), "test.json", error);
    ASSERT_TRUE(scene) << error;
    e.enterScene(std::move(scene));
    GameObject* original = e.activeScene()->findTemplate("card");
    GameObject* copy = e.instantiate(*original);

    // The template's binding points at its own Recorder. The copy's must point at the copy's, or
    // the click would be recorded on the template.
    copy->getComponent<UiButton>()->click();
    EXPECT_EQ(copy->getComponent<Recorder>()->calls.size(), 1u);
    EXPECT_TRUE(original->getComponent<Recorder>()->calls.empty());
}

TEST_F(UiTest, RectsFollowAnchorsOffsetsAndCanvasScale) {
    auto* canvasObject = e.createObject("canvas");
    canvasObject->addComponent<UiCanvas>();
    auto* panelObject = e.createObject("panel");
    panelObject->transform().setParent(&canvasObject->transform());
    auto* panel = panelObject->addComponent<UiRect>();
    panel->anchorMin = panel->anchorMax = {1.f, 1.f};  // a 200 x 100 box in the upper-right corner
    panel->offsetMin = {-200.f, -100.f};
    auto* grouping = e.createObject("group");  // no rect of its own: its children lay out in the panel
    grouping->transform().setParent(&panelObject->transform());
    auto* insetObject = e.createObject("inset");
    insetObject->transform().setParent(&grouping->transform());
    auto* inset = insetObject->addComponent<UiRect>();
    // The anchors keep their defaults, which stretch the rect over its parent, so these offsets
    // act as a margin of 10 on each side.
    inset->offsetMin = {10.f, 10.f};
    inset->offsetMax = {-10.f, -10.f};

    // Rects are x, y, width, height from the bottom left. The panel starts at 1280 - 200 = 1080
    // and 720 - 100 = 620; the inset adds 10 to each and loses 20 in width and height.
    EXPECT_EQ(panel->rectOnScreen({1280, 720}), (Rect{1080.f, 620.f, 200.f, 100.f}));
    EXPECT_EQ(inset->rectOnScreen({1280, 720}), (Rect{1090.f, 630.f, 180.f, 80.f}));
    // The scale is 1440 / 720 = 2, so offsets double: x is 2560 - 400 = 2160 and y is 1440 - 200 =
    // 1240.
    EXPECT_EQ(panel->rectOnScreen({2560, 1440}), (Rect{2160.f, 1240.f, 400.f, 200.f}));
    EXPECT_EQ(inset->rectOnScreen({2560, 1440}), (Rect{2180.f, 1260.f, 360.f, 160.f}));

    // The shorter side sets the scale, whichever way the screen is held.
    const struct {
        glm::ivec2 screen;
        float scale;
    } sizes[] = {{{1280, 720}, 1.f}, {{720, 1280}, 1.f}, {{1920, 1080}, 1.5f}, {{1080, 1920}, 1.5f},
                 {{1280, 1440}, 16.f / 9.f}, {{2560, 720}, 1.f}, {{0, 720}, 1.f}};
    for (const auto& c : sizes)
        EXPECT_FLOAT_EQ(uiScale(c.screen), c.scale) << c.screen.x << " x " << c.screen.y;
    // Portrait: the corner box keeps its size in the corner.
    EXPECT_EQ(panel->rectOnScreen({720, 1280}), (Rect{520.f, 1180.f, 200.f, 100.f}));
}

// ---- the immediate-mode pass ----

class GuiButtonCounter : public Behaviour {
public:
    int clicks = 0;
    bool overlapping = false;
    void onGUI() override {
        // GUI (10, 10) to (110, 50), top-left origin: on a 720-pixel screen that is y 670..710 from the bottom.
        if (engine::gui(engine()).button({10.f, 10.f, 100.f, 40.f}, "Fire")) ++clicks;
        // Occupies the same spot as the first button and adds to the same count, so a press taken
        // by both would show as 2.
        if (overlapping && engine::gui(engine()).button({10.f, 10.f, 100.f, 40.f}, "Under")) ++clicks;
    }
};

class GuiDrawer : public Behaviour {
public:
    // The four calls differ in kind, and the test reads them back by index, so their order here is
    // part of what it checks.
    void onGUI() override {
        Gui& g = engine::gui(engine());
        g.label({0.f, 0.f, float(g.screenWidth()), 20.f}, "Score", {20, {1.f, 0.f, 0.f, 1.f}, TextAnchor::UpperRight});
        g.box({5.f, 30.f, 100.f, 100.f}, "Panel");
        g.button({5.f, 140.f, 100.f, 30.f}, "Go");
        g.texture({0.f, 0.f, 64.f, 64.f}, std::make_shared<Texture>(Texture{"Scope", 1, 1, {0, 0, 0, 255}}));
    }
};

TEST_F(UiTest, GuiButtonReportsOneClickPerPressReleasedInside) {
    // Input positions count from the bottom: 700 on a 720-pixel screen is GUI y 20, inside the
    // button, and 300 is GUI y 420, well below it.
    const glm::vec2 inside{50.f, 700.f}, outside{50.f, 300.f};
    struct Case {
        const char* name;
        glm::vec2 pressAt, releaseAt;
        bool touch;
        int clicks;
        bool overlapping = false;
    };
    const Case cases[] = {
        {"click inside", inside, inside, false, 1},
        {"dragged out", inside, outside, false, 0},
        {"dragged in", outside, inside, false, 0},
        {"touch inside", inside, inside, true, 1},
        {"touch that ends outside", inside, outside, true, 0},
        {"two buttons on one spot", inside, inside, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per case drops the previous counter, so clicks start from zero, while the
        // engine and its input carry on.
        e.enterScene(std::make_unique<Scene>());
        auto* counter = e.createObject("hud")->addComponent<GuiButtonCounter>();
        counter->overlapping = c.overlapping;
        Input& in = e.input();
        // Runs the GUI once before any press.
        e.frame(1 / 60.f);
        if (c.touch) {
            in.setTouches({Touch{1, TouchPhase::Began, c.pressAt}});
            e.frame(1 / 60.f);
            in.setTouches({Touch{1, TouchPhase::Ended, c.releaseAt}});
        } else {
            in.setMousePosition(c.pressAt);
            in.pressMouse(0);
            e.frame(1 / 60.f);
            in.setMousePosition(c.releaseAt);
            in.releaseMouse(0);
        }
        // The first of these frames sees the release; the others would reveal a click reported
        // more than once.
        for (int i = 0; i < 4; ++i) e.frame(1 / 60.f);
        EXPECT_EQ(counter->clicks, c.clicks);
    }
}

TEST_F(UiTest, GuiPassKeepsWhatTheLastPassDrew) {
    auto* drawer = e.createObject("hud")->addComponent<GuiDrawer>();
    e.frame(1 / 60.f);

    const auto& drawn = engine::gui(e).lastPass();
    // A reference into the GUI's own record, so everything is read from it before another frame
    // runs.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].kind, "label");
    // The label was given the GUI's screen width, so 1280 here also shows the size the pass worked
    // with.
    EXPECT_EQ(drawn[0].rect, (Rect{0.f, 0.f, 1280.f, 20.f}));
    EXPECT_EQ(drawn[0].text, "Score");
    EXPECT_EQ(drawn[0].fontSize, 20);
    EXPECT_EQ(drawn[0].align, "UpperRight");
    EXPECT_EQ(drawn[0].color, (Color{1.f, 0.f, 0.f, 1.f}));
    EXPECT_EQ(drawn[1].kind, "box");
    EXPECT_EQ(drawn[1].text, "Panel");
    EXPECT_EQ(drawn[2].kind, "button");
    // The button was drawn without a style, so this is the default alignment.
    EXPECT_EQ(drawn[2].align, "MiddleCenter");
    EXPECT_FALSE(drawn[2].clicked);
    EXPECT_EQ(drawn[3].kind, "texture");
    // For a texture the recorded text is the texture's name.
    EXPECT_EQ(drawn[3].text, "Scope");

    // With its only drawer disabled the next pass draws nothing, and the record must become empty
    // instead of keeping the earlier entries.
    drawer->setEnabled(false);
    e.frame(1 / 60.f);
    EXPECT_TRUE(engine::gui(e).lastPass().empty());
}

} // namespace
