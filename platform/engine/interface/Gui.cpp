/*
 * Turns a frame's mouse and touch releases into button clicks and records what is drawn as a list
 * for others to read. beginPass() gathers the releases, the element calls append to the current
 * list and buttons use releases up, and endPass() publishes the list as the last pass. Press
 * positions outlive a pass, since a press and its release often fall in different frames. gui()
 * creates the object on demand and hooks it into the engine's pass.
 */
#include "Gui.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <cmath>
#include <span>

namespace engine {

namespace {

// The desktop mouse may also arrive as a touch; a touch ending where the mouse was released is that same click.
bool samePoint(glm::vec2 a, glm::vec2 b) { return std::abs(a.x - b.x) <= 1.f && std::abs(a.y - b.y) <= 1.f; }

} // namespace

Gui::Gui(Input& input) : input_(input) {}

int Gui::screenWidth() const { return input_.screenSize().x; }

int Gui::screenHeight() const { return input_.screenSize().y; }

float Gui::scale() const { return uiScale(input_.screenSize()); }

// Flips y: on a screen 600 high, an input y of 150 becomes 450.
glm::vec2 Gui::toGui(glm::vec2 p) const { return {p.x, static_cast<float>(screenHeight()) - p.y}; }

void Gui::beginPass() {
    inPass_ = true;
    drawn_.clear();
    releases_.clear();

    glm::vec2 mouse = toGui(input_.mousePosition());
    // The press is handled before the release, so a click that goes down and up within one frame
    // still has its own starting point.
    if (input_.mouseButtonDown(0)) {
        mousePressSeen_ = true;
        mousePressedAt_ = mouse;
    }
    if (input_.mouseButtonUp(0)) {
        // A press from before the GUI ever looked counts as made where it was released.
        releases_.push_back({mouse, mousePressSeen_ ? mousePressedAt_ : mouse});
        mousePressSeen_ = false;
    }

    std::vector<Touch> all = input_.touches();
    all.insert(all.end(), input_.uiTouches().begin(), input_.uiTouches().end());
    for (const Touch& t : all) {
        glm::vec2 at = toGui(t.position);
        if (t.phase == TouchPhase::Began) touchStarts_[t.fingerId] = at;
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) continue;
        auto start = touchStarts_.find(t.fingerId);
        glm::vec2 began = start != touchStarts_.end() ? start->second : at;
        if (start != touchStarts_.end()) touchStarts_.erase(start);
        // A cancelled touch has its start forgotten above but yields no release, so it can't
        // click.
        if (t.phase == TouchPhase::Canceled) continue;
        bool duplicate = false;
        for (auto& r : releases_) duplicate = duplicate || samePoint(r.at, at);
        if (!duplicate) releases_.push_back({at, began});
    }
}

void Gui::endPass() {
    inPass_ = false;
    releases_.clear();
    // The list is moved, not copied; the clear that follows puts the moved-from vector back into a
    // known empty state.
    lastPass_ = std::move(drawn_);
    drawn_.clear();
}

void Gui::record(const char* kind, const Rect& rect, const std::string& text, const GuiStyle& style, bool clicked) {
    drawn_.push_back({kind, rect, text, style.fontSize, style.color, textAnchorName(style.alignment), clicked, underInterface_});
}

void Gui::underInterface(const std::function<void()>& draws) {
    // Restoring the earlier value, not false, keeps the rest of an outer call under the interface
    // when calls nest.
    const bool was = underInterface_;
    underInterface_ = true;
    draws();
    underInterface_ = was;
}

void Gui::label(const Rect& rect, const std::string& text, const GuiStyle& style) { record("label", rect, text, style); }

void Gui::box(const Rect& rect, const std::string& text, const GuiStyle& style) { record("box", rect, text, style); }

bool Gui::button(const Rect& rect, const std::string& text, const GuiStyle& style) {
    bool clicked = false;
    if (inPass_) {
        for (auto& r : releases_) {
            // Press and release must both lie inside, so dragging onto or off a button does
            // nothing. Marking the release used leaves overlapping buttons called later without
            // it.
            if (r.used || !rect.contains(r.at) || !rect.contains(r.pressedAt)) continue;
            r.used = true;
            clicked = true;
            break;
        }
    }
    record("button", rect, text, style, clicked);
    return clicked;
}

void Gui::fill(const Rect& rect, const Color& color) {
    GuiStyle style;
    style.color = color;
    record("fill", rect, std::string(), style);
}

void Gui::crosshair(glm::vec2 centre, const CrosshairLook& look) {
    const float s = scale();
    // With the default look at scale 1, half is 1, gap 5 and arm 11, so the left arm runs from 16
    // to 5 pixels left of the centre.
    const float half = look.thickness * s * 0.5f, gap = look.gap * s, arm = look.arm * s, o = look.outlineWidth * s;
    // Left, right, up, down, then the centre dot.
    const Rect marks[] = {{centre.x - gap - arm, centre.y - half, arm, 2.f * half},
                          {centre.x + gap, centre.y - half, arm, 2.f * half},
                          {centre.x - half, centre.y - gap - arm, 2.f * half, arm},
                          {centre.x - half, centre.y + gap, 2.f * half, arm},
                          {centre.x - half, centre.y - half, 2.f * half, 2.f * half}};
    const std::span<const Rect> shown = look.arm > 0.f ? std::span<const Rect>(marks) : std::span<const Rect>(marks).last(1);
    // All outlines go down before any line, so no outline covers a neighbouring mark.
    if (look.outlineWidth > 0.f)
        for (const Rect& m : shown) fill({m.x - o, m.y - o, m.w + 2.f * o, m.h + 2.f * o}, look.outline);
    for (const Rect& m : shown) fill(m, &m == &shown.back() ? look.dot.value_or(look.line) : look.line);
}

void Gui::texture(const Rect& rect, std::shared_ptr<Texture> picture) {
    record("texture", rect, picture ? picture->name : std::string(), GuiStyle{});
}

Gui& gui(Engine& engine) {
    if (Gui* made = engine.findExtension<Gui>()) return *made;
    Gui& g = engine.setExtension(std::make_shared<Gui>(engine.input()));
    // The hooks keep a reference to the Gui, so it must outlive them.
    engine.hooks().guiPassBegin.push_back([&g] { g.beginPass(); });
    engine.hooks().guiPassEnd.push_back([&g] { g.endPass(); });
    // Made by a behaviour's OnGUI: this frame's pass is already under way.
    if (engine.inGuiPass()) g.beginPass();
    return g;
}

} // namespace engine
