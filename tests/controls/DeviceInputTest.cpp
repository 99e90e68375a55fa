/*
 * Drives the scope slider and the button shortcut with device input: the wheel axis and named
 * buttons. Both tests set the input, run a frame and look at the interface component behind it,
 * the slider's value or the clicks its buttons report.
 */
#include "ControlsFixture.h"

#include "controls/ScopeSliderInput.h"

#include "engine/interface/Ui.h"

using namespace controls_test;

TEST_F(ControlsTest, WheelNotchesAndZoomButtonsStepTheShownScopeSlider) {
    load(R"([
      {"id": "slider", "name": "Slider", "components": [{"type": "UiSlider", "minValue": 0, "maxValue": 4, "wholeNumbers": true}]},
      {"id": "wheel", "name": "Wheel", "components": [{"type": "ScopeSliderInput", "slider": "@slider:UiSlider"}]}
    ])");
    auto& slider = component<engine::UiSlider>("Slider");
    struct Step {
        const char* what;
        float wheel;
        const char* button;
        bool shown;
        float value;
        float timeScale = 1.f;
    };
    // The rows build on each other, each starting from the value the last one left. A wheel axis
    // of 0.1 is one notch and one slider unit, so the last row asks for 1 + 9 and is held at the
    // maximum of 4.
    const std::vector<Step> steps = {
        {"two notches up", 0.2f, nullptr, true, 2.f},
        {"one notch down", -0.1f, nullptr, true, 1.f},
        {"zoom in button", 0.f, "Zoom In", true, 2.f},
        {"zoom out button", 0.f, "Zoom Out", true, 1.f},
        {"hidden slider ignores the wheel", 0.3f, nullptr, false, 1.f},
        {"time standing still", -0.2f, "Zoom Out", true, 1.f, 0.f},
        {"stops at the end", 0.9f, nullptr, true, 4.f},
    };
    for (const Step& s : steps) {
        e->time().timeScale = s.timeScale;
        object("Slider").setActive(s.shown);
        e->input().setAxis("Mouse ScrollWheel", s.wheel);
        if (s.button) e->input().pressButton(s.button);
        frames(1);
        // Released after the frame, so that the next row's button counts as a new press.
        if (s.button) e->input().releaseButton(s.button);
        EXPECT_FLOAT_EQ(slider.value(), s.value) << s.what;
    }
}

TEST_F(ControlsTest, AShortcutClicksTheFirstButtonThatCanBeClicked) {
    load(R"([
      {"id": "pause", "name": "PauseButton", "components": [{"type": "UiButton"}]},
      {"id": "resume", "name": "ResumeButton", "active": false, "components": [{"type": "UiButton"}]},
      {"id": "keys", "name": "Shortcuts", "components": [
        {"type": "ButtonShortcut", "buttonName": "Pause", "buttons": ["@resume:UiButton", "@pause:UiButton"]}]}
    ])");
    std::vector<std::string> clicks;
    auto& pause = component<engine::UiButton>("PauseButton");
    auto& resume = component<engine::UiButton>("ResumeButton");
    // Pausing swaps the two, as the pause dialog does.
    pause.addListener([&] {
        clicks.push_back("pause");
        object("PauseButton").setActive(false);
        object("ResumeButton").setActive(true);
    });
    resume.addListener([&] {
        clicks.push_back("resume");
        object("ResumeButton").setActive(false);
        object("PauseButton").setActive(true);
    });
    // The resume button is first in the list but starts inactive, so the first press falls through
    // to pause. One press must click one button, although that click makes the other one clickable
    // at once.
    for (int k = 0; k < 3; ++k) {
        e->input().pressButton("Pause");
        frames(1);
        e->input().releaseButton("Pause");
        frames(1);
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"pause", "resume", "pause"}));
    // The third press left pause hidden and resume shown. Now pause is the one visible button but
    // refuses clicks, so the shortcut finds nothing and the count stays at 3.
    pause.interactable = false;
    object("ResumeButton").setActive(false);
    object("PauseButton").setActive(true);
    e->input().pressButton("Pause");
    frames(1);
    EXPECT_EQ(clicks.size(), 3u);
}
