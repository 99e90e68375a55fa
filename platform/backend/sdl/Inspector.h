#pragma once

#include "engine/Object.h"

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

private:
    void drawTree(engine::GameObject& go);
    void drawObject(engine::Engine& engine, engine::GameObject& go);

    engine::Ref<engine::GameObject> selected_;
    std::string lastError_;
};

} // namespace sdl
