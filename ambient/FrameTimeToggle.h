#pragma once

namespace engine {
class Engine;
}

namespace ambient {

// The key that shows and hides the frame-time display.
inline constexpr const char* kFrameTimeKey = "F3";

// Makes F3 show and hide the frame-time display in every scene. A scene without an `fpsDisplay` of its own gets
// one on an object named "FrameTimeDisplay", shown or hidden as the player last chose (hidden at first); a
// scene that carries its own shows it as the scene says until F3 is pressed. A press hides every display of the
// scene when one of them shows, else shows them all. The choice is the "showFrameTime" setting, kept with the
// player's settings; a change of it from elsewhere shows or hides them all the same way.
void installFrameTimeToggle(engine::Engine& engine);

} // namespace ambient
