#pragma once

#include "Fonts.h"
#include "GlResources.h"

#include "engine/Object.h"
#include "engine/Ui.h"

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
// ImGui draw lists, and works the retained UI's buttons and sliders from the pointer and the gamepad.
//
// Pointer positions here are window pixels with the origin at the TOP-left, as the window reports them.
class UiPainter {
public:
    UiPainter(FontSet& fonts, TextureCache& textures) : fonts_(fonts), textures_(textures) {}

    // The retained UI, canvases in ascending sort order, then the GUI pass of the last frame on top.
    void draw(engine::Engine& engine, ImDrawList* list, glm::ivec2 screen);

    // ---- the pointer (mouse or one finger) ----
    void pointerMoved(glm::vec2 at);
    void pointerDown(glm::vec2 at);
    // A release over the button the press began on clicks it.
    void pointerUp(glm::vec2 at);
    // The pointer left the window or the press was taken away: nothing clicks.
    void pointerCancel();

    // ---- focus (gamepad, keyboard) ----
    // Moves the focus to the nearest clickable button in that direction (x right, y down); the first press
    // focuses the top-left button.
    void moveFocus(glm::vec2 direction);
    // Clicks the focused button; false when none is focused or it is not clickable.
    bool activateFocus();
    engine::UiButton* focused() const { return focus_.get(); }

    // The element under the pointer that takes it (for tests): the button or slider hit, else null.
    engine::Component* targetAt(glm::vec2 at) const;

    // Pixels (x right, y down) the scope picture sits off the centre of the rect it is drawn in: the renderer's
    // breathing sway moves the true line of sight there.
    glm::vec2 scopeOffset{0.f};

private:
    struct Hit {
        engine::Rect rect;  // top-left origin
        engine::Ref<engine::GameObject> object;
    };

    void drawTree(engine::Engine& engine, engine::GameObject& go, ImDrawList* list, glm::ivec2 screen, float scale);
    void drawElement(engine::Engine& engine, engine::GameObject& go, ImDrawList* list, glm::ivec2 screen, float scale);
    void drawGuiPass(engine::Engine& engine, ImDrawList* list);
    void dragSlider(engine::UiSlider& slider, glm::vec2 at);
    void refreshHover();

    FontSet& fonts_;
    TextureCache& textures_;
    // Elements that take the pointer, in drawing order (the last is on top); rebuilt every frame.
    std::vector<Hit> hits_;
    glm::vec2 pointer_{-1.f};
    bool pointerIn_ = false;
    engine::Ref<engine::UiButton> hovered_;
    engine::Ref<engine::UiButton> pressed_;
    engine::Ref<engine::UiSlider> dragging_;
    engine::Ref<engine::UiButton> focus_;
    // Set once the gamepad or keyboard moved the focus; the outline shows from then on.
    bool showFocus_ = false;
};

// Draws text inside a rect (top-left origin) at a pixel size, wrapped to the rect's width and placed by the
// anchor.
void drawText(ImDrawList* list, const FontSet& fonts, const engine::Rect& rect, const std::string& text, float pixels,
              ImU32 color, engine::TextAnchor anchor, bool wrap = true);

} // namespace sdl
