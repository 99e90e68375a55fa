#pragma once

#include "engine/interface/Gui.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

// What a key or a pad button does to a replay shown in the window. Space or the pad's south button pauses and
// goes on, Right, 2, the right shoulder or the d-pad's right doubles the speed, End or the pad's north button
// skips to the end, Escape, the pad's east or back button leaves.
enum class ReplayControl { None, Pause, Faster, Skip, Leave };
ReplayControl replayControlOf(const std::string& key);

// The state of a replay as its overlay shows it.
struct ReplayShown {
    // Seconds of the run played so far, and its whole length.
    double at = 0.0;
    double length = 0.0;
    bool paused = false;
    bool fast = false;
    // Played to its end (the run's dialog is up).
    bool ended = false;
};

// The window's overlay over a replay: a "REPLAY" plate with the state and the run's progress, and the controls,
// on plates like the HUD's at the right, under its timer, scaled as the interface is. Pixels, top-left origin.
std::vector<engine::GuiDraw> replayOverlay(glm::ivec2 screen, const ReplayShown& shown);
