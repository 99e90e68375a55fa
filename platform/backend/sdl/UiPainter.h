#pragma once

#include "Fonts.h"
#include "GlResources.h"

#include "engine/core/Object.h"
#include "engine/interface/Gui.h"
#include "engine/interface/Ui.h"

#include <imgui.h>
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace sdl {

// Draws the retained UI (canvases, panels, images, sliders, texts, buttons) and the immediate-mode GUI pass with
// ImGui draw lists, with the hover, press and focus state that engine::UiPointer keeps. Rects here are frame
// pixels with the origin at the TOP-left.
class UiPainter {
public:
    UiPainter(FontSet& fonts, TextureCache& textures) : fonts_(fonts), textures_(textures) {}

    // What of the last GUI pass lies under the interface (the scope's picture and the draws it asked to have
    // there), the retained UI (canvases in ascending sort order), then the rest of the GUI pass on top.
    void draw(engine::Engine& engine, ImDrawList* list, glm::ivec2 screen);

    // Draws GUI elements of the window's own over everything of the frame (a replay's controls).
    void drawOver(engine::Engine& engine, ImDrawList* list, const std::vector<engine::GuiDraw>& drawn);

    // Pixels (x right, y down) the scope picture sits off the centre of the rect it is drawn in: the renderer's
    // breathing sway moves the true line of sight there.
    glm::vec2 scopeOffset{0.f};

private:
    void drawTree(engine::Engine& engine, engine::GameObject& go, ImDrawList* list, glm::ivec2 screen, float scale);
    void drawElement(engine::Engine& engine, engine::GameObject& go, ImDrawList* list, glm::ivec2 screen, float scale);
    // The GUI pass in two layers: the scope's picture and the draws under the interface, under the retained UI,
    // and everything else, over it.
    enum class GuiLayer { Under, Rest };
    void drawGuiPass(engine::Engine& engine, ImDrawList* list, GuiLayer layer);
    void drawGui(engine::Engine& engine, ImDrawList* list, const std::vector<engine::GuiDraw>& drawn, GuiLayer layer);

    FontSet& fonts_;
    TextureCache& textures_;
    // The button with the keyboard or gamepad focus, while its outline shows (this frame).
    engine::UiButton* focusShown_ = nullptr;
    // The interface text size setting this frame, as a factor (1, 1.25, 1.5).
    float textScale_ = 1.f;
};

// Draws text inside a rect (top-left origin) at a pixel size, wrapped to the rect's width and placed by the
// anchor.
void drawText(ImDrawList* list, const FontSet& fonts, const engine::Rect& rect, const std::string& text, float pixels,
              ImU32 color, engine::TextAnchor anchor, bool wrap = true);

} // namespace sdl
