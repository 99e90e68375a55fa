#pragma once

#include "engine/base/Value.h"
#include "engine/core/Assets.h"
#include "Ui.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

class Input;

// Look of one immediate-mode GUI element.
struct GuiStyle {
    // Pixels, as the screen has them (a caller that wants the retained UI's sizing multiplies by Gui::scale());
    // default 14.
    int fontSize = 14;
    // Text colour; default white.
    Color color;
    // Default upper left.
    TextAnchor alignment = TextAnchor::UpperLeft;
};

// The default look of a button: centred text.
inline GuiStyle buttonStyle() { return {14, {}, TextAnchor::MiddleCenter}; }

// How an aiming cross looks: four arms round a gap and a centre dot, each drawn over an outline of a contrasting
// colour, so it reads on bright sand and sky as on a night scene. Sizes in reference pixels of the interface.
struct CrosshairLook {
    Color line{1.f, 1.f, 1.f, 1.f};
    Color outline{0.f, 0.f, 0.f, 0.85f};
    // 0: no arms, the centre dot alone (a red-dot sight).
    float arm = 11.f;
    float gap = 5.f;
    float thickness = 2.f;
    // How far the outline reaches past the line on every side.
    float outlineWidth = 1.5f;
    // The centre dot's colour when it is not the line's.
    std::optional<Color> dot;

    // The player's high-contrast mark: larger and bright yellow over a wide black edge, readable on sky, sand and
    // snow. A dot of its own colour keeps it.
    CrosshairLook highContrast() const {
        CrosshairLook strong = *this;
        strong.line = {1.f, 0.92f, 0.15f, 1.f};
        strong.outline = {0.f, 0.f, 0.f, 1.f};
        strong.arm = arm * 1.6f;
        strong.thickness = thickness * 2.f;
        strong.outlineWidth = std::max(outlineWidth * 2.f, 2.f);
        return strong;
    }
};

// One element drawn in a GUI pass, in call order. A backend draws these; tests and the script runner read them.
struct GuiDraw {
    // "label", "box", "button", "texture" or "fill".
    std::string kind;
    // Pixels, origin top-left, y down.
    Rect rect;
    // The text, or the texture's name for a texture (empty when it had none).
    std::string text;
    int fontSize = 14;
    Color color;
    // Name of the alignment, e.g. "MiddleCenter".
    std::string align;
    // A button that reported a click in this pass.
    bool clicked = false;
    // Drawn under the retained interface, which covers it (Gui::underInterface); else over it.
    bool underInterface = false;
};

// The immediate-mode GUI pass. Behaviours call these from onGUI(); the engine brackets the calls with
// beginPass() / endPass() once per drawn frame.
//
// GUI rects are in pixels with the origin at the TOP-left corner of the screen and y growing downwards (unlike
// the retained UI and the input positions, which are bottom-left, y up).
class Gui {
public:
    explicit Gui(Input& input);

    // Screen size in pixels.
    int screenWidth() const;
    int screenHeight() const;
    // Pixels per reference pixel of the retained UI on this screen (uiScale). The GUI pass itself works in plain
    // pixels; a caller that wants its labels to grow with the screen like the retained UI multiplies by this.
    float scale() const;

    void label(const Rect& rect, const std::string& text, const GuiStyle& style = {});
    // A framed background with a caption.
    void box(const Rect& rect, const std::string& text, const GuiStyle& style = {});
    // True exactly once per click: a mouse press (left button) released inside the rect that began inside it,
    // or a touch that ended inside it. A click goes to the first button of the pass that contains it; outside a
    // pass there are no clicks.
    bool button(const Rect& rect, const std::string& text, const GuiStyle& style = buttonStyle());
    // Stretches the picture over the rect; a null texture draws nothing but is recorded.
    void texture(const Rect& rect, std::shared_ptr<Texture> picture);
    // A rect filled with one colour (marks, outlines).
    void fill(const Rect& rect, const Color& color);
    // An aiming cross centred on `centre` (pixels, top-left origin), its sizes times scale().
    void crosshair(glm::vec2 centre, const CrosshairLook& look = {});
    // Runs `draws`, whose elements then lie under the retained interface: the HUD and every dialog cover them.
    // Whatever the pass draws outside it lies over the interface.
    void underInterface(const std::function<void()>& draws);

    // Starts a pass: takes this frame's mouse and touch releases. Once per frame, after input for the frame.
    void beginPass();
    // Ends the pass: what it drew becomes lastPass().
    void endPass();

    // Drawn so far in the current pass.
    const std::vector<GuiDraw>& drawn() const { return drawn_; }
    // Everything drawn in the last complete pass.
    const std::vector<GuiDraw>& lastPass() const { return lastPass_; }

private:
    // A release that may click a button: where it ended and where its press began, in GUI pixels.
    struct Release {
        glm::vec2 at;
        glm::vec2 pressedAt;
        bool used = false;
    };

    glm::vec2 toGui(glm::vec2 bottomLeft) const;
    void record(const char* kind, const Rect& rect, const std::string& text, const GuiStyle& style, bool clicked = false);

    Input& input_;
    bool inPass_ = false;
    bool underInterface_ = false;
    std::vector<GuiDraw> drawn_;
    std::vector<GuiDraw> lastPass_;
    std::vector<Release> releases_;
    bool mousePressSeen_ = false;
    glm::vec2 mousePressedAt_{0.f};
    std::map<int, glm::vec2> touchStarts_;
};

// The engine's immediate-mode GUI: made with the engine by the interface's services (registerUiTypes), or on first
// use; it opens and closes the OnGUI pass of every frame.
Gui& gui(Engine& engine);

} // namespace engine
