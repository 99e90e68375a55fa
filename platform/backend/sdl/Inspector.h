#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace sdl {

// The level makers' window (F2): the scene's objects as a tree with their active flags, and for the chosen one
// its transform and every registered field of its components, editable while the game runs. Fields without a
// writer (run-time state) show read-only.
class Inspector {
public:
    bool open = false;
    // Draws the window into the current ImGui frame.
    void draw(engine::Engine& engine);
    // The point (the window's pixels, origin top-left) lies on the inspector as last drawn, while it is open.
    bool covers(float x, float y) const;

private:
    void drawTree(engine::GameObject& go);
    void drawObject(engine::Engine& engine, engine::GameObject& go);

    engine::Ref<engine::GameObject> selected_;
    // Where the window was last drawn: x, y, width, height.
    float rect_[4] = {0.f, 0.f, 0.f, 0.f};
    std::string lastError_;
};

} // namespace sdl
