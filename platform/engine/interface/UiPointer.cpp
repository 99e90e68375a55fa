/*
 * Decides whether a press at a screen point belongs to the interface or to the game, and works
 * buttons, sliders and the focus. layout() flattens the active UI trees into hits_ in drawing
 * order, and claimAt() reads that list from the top down. press(), move() and release() share
 * pressed_, dragging_ and pressHeld_, so a press that was taken stays under way until release() or
 * cancel(). Focus steps use the same list through candidates(), which leaves covered buttons out.
 */
#include "UiPointer.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "Gui.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

bool screenControl(const GameObject& go) {
    if (go.getComponent<UiPassThrough>()) return true;
    for (const auto& c : go.components())
        if (c->isScreenControl()) return true;
    return false;
}

glm::vec2 centreOf(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

} // namespace

void UiPointer::layout() {
    Scene* scene = engine_.activeScene();
    const glm::ivec2 screen = glm::max(engine_.input().screenSize(), glm::ivec2(1));
    const long long frame = engine_.time().frameCount;
    // Calls within one frame share a layout, so an element moved after the first call keeps its
    // old rect here until the next frame. A changed screen size or scene lays out again at once.
    if (frame == laidOutFrame_ && screen == laidOutScreen_ && scene == laidOutScene_) return;
    laidOutFrame_ = frame;
    laidOutScreen_ = screen;
    laidOutScene_ = scene;
    hits_.clear();
    guiBlocks_.clear();
    std::vector<UiCanvas*> canvases = engine_.findObjectsOfType<UiCanvas>();
    // The sort is stable, so canvases of equal sortOrder keep the order they were found in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortOrder < b->sortOrder; });
    for (UiCanvas* canvas : canvases) collect(canvas->gameObject(), screen, -1);
    // The GUI pass draws over the retained UI; its buttons and boxes take what lands on them.
    for (const GuiDraw& d : engine::gui(engine_).lastPass())
        if (d.kind == "button" || d.kind == "box") guiBlocks_.push_back(d.rect.flippedY(static_cast<float>(screen.y)));
}

// Adds an object before its children, so within a tree a later hit lies on top of an earlier one.
// `group` is the index in hits_ of the nearest panel above, or -1. A panel stored at index 3
// carries the outer group itself, and its children carry 3. An inactive object ends the walk for
// its whole subtree.
void UiPointer::collect(GameObject& go, glm::ivec2 screen, int group) {
    if (!go.activeInHierarchy() || go.isMarkedForRemoval()) return;
    const bool panel = go.getComponent<UiPanel>() != nullptr;
    if (panel || go.getComponent<UiButton>() || go.getComponent<UiSlider>() || go.getComponent<UiImage>() || screenControl(go)) {
        // An element without a UiRect counts as covering the whole screen.
        auto* rect = go.getComponent<UiRect>();
        Rect r = rect ? rect->rectOnScreen(screen) : Rect{0.f, 0.f, static_cast<float>(screen.x), static_cast<float>(screen.y)};
        hits_.push_back({r, Ref<GameObject>(&go), group});
    }
    const int childGroup = panel ? static_cast<int>(hits_.size()) - 1 : group;
    for (Transform* child : go.transform().children()) {
        GameObject& c = child->gameObject();
        if (c.getComponent<UiCanvas>()) continue;  // a nested canvas takes its own turn
        collect(c, screen, childGroup);
    }
}

// Takes the topmost hit under the point and climbs its parents up to the canvas, so a press on an
// image inside a button finds the button. A hit that claims nothing hands over to the next one
// below.
UiClaim UiPointer::claimRetained(glm::vec2 at) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        GameObject* go = it->object.get();
        // The list can be older than the objects: a click earlier in the frame may have closed or
        // destroyed an element, so its state is checked again.
        if (!go || !go->activeInHierarchy() || go->isMarkedForRemoval() || !it->rect.contains(at)) continue;
        for (Transform* t = &go->transform(); t; t = t->parent()) {
            GameObject& o = t->gameObject();
            // An empty claim ends the search, so nothing beneath a game control takes the press
            // either.
            if (screenControl(o)) return {};
            if (auto* b = o.getComponent<UiButton>()) return {true, b};
            if (auto* s = o.getComponent<UiSlider>()) return {true, s};
            if (o.getComponent<UiCanvas>()) break;
        }
        // Tested after the climb, so a panel inside a button still gives the press to that button.
        if (go->getComponent<UiPanel>()) return {true, nullptr};
        // An image by itself lets the press through to what lies beneath.
    }
    return {};
}

UiClaim UiPointer::claimAt(glm::vec2 at) {
    layout();
    // These claims carry no target: the press is taken, but no retained button or slider is worked
    // by it.
    for (const Rect& r : guiBlocks_)
        if (r.contains(at)) return {true, nullptr};
    return claimRetained(at);
}

bool UiPointer::press(glm::vec2 at) {
    if (observer) observer(Event::Press, at);
    move(at);
    UiClaim claim = claimAt(at);
    if (!claim.ui) return false;
    // Set for every press taken, even on a bare panel or a disabled button, so pressing() holds
    // until release() or cancel().
    pressHeld_ = true;
    if (auto* b = dynamic_cast<UiButton*>(claim.target); b && b->clickable()) {
        pressed_ = b;
        b->pressed = true;
    } else if (auto* s = dynamic_cast<UiSlider*>(claim.target); s && s->interactable && s->gameObject().activeInHierarchy()) {
        dragging_ = s;
        dragSlider(*s, at);
    }
    return true;
}

void UiPointer::move(glm::vec2 at) {
    if (observer) observer(Event::Move, at);
    pointer_ = at;
    pointerIn_ = true;
    if (UiSlider* s = dragging_.get()) dragSlider(*s, at);
    refreshHover();
}

void UiPointer::release(glm::vec2 at) {
    if (observer) observer(Event::Release, at);
    // Carries a dragged slider to the release point, which must happen before dragging_ is reset.
    move(at);
    UiButton* b = pressed_.get();
    // The press is cleared before the click runs, so a listener that calls back into the pointer
    // finds none under way.
    pressed_.reset();
    dragging_.reset();
    pressHeld_ = false;
    if (!b) return;
    b->pressed = false;
    // Letting go anywhere but on the button the press began on clicks nothing.
    if (claimAt(at).target != b) return;
    Busy own(working_);
    b->click();
}

void UiPointer::cancel() {
    if (observer) observer(Event::Cancel, glm::vec2(0.f));
    if (UiButton* b = pressed_.get()) b->pressed = false;
    if (UiButton* b = hovered_.get()) b->hovered = false;
    pressed_.reset();
    dragging_.reset();
    hovered_.reset();
    pressHeld_ = false;
    pointerIn_ = false;
}

void UiPointer::refreshHover() {
    UiButton* now = pointerIn_ ? dynamic_cast<UiButton*>(claimAt(pointer_).target) : nullptr;
    // Only the old button's flags are dropped. pressed_ still remembers where the press began, so
    // coming back over that button shows it pressed again.
    if (UiButton* old = hovered_.get(); old && old != now) old->hovered = false, old->pressed = false;
    if (now) {
        now->hovered = true;
        now->pressed = pressed_.get() == now;
    }
    hovered_ = now;
}

// Maps x linearly onto the slider's laid-out rect: with x = 100 and w = 200, a pointer at 150
// gives 0.25. Beyond the ends it holds 0 or 1, and a rect without width leaves the value alone.
void UiPointer::dragSlider(UiSlider& slider, glm::vec2 at) {
    for (const Hit& h : hits_)
        if (h.object.get() == &slider.gameObject()) {
            Busy own(working_);
            if (h.rect.w > 0.f) slider.setNormalizedValue(std::clamp((at.x - h.rect.x) / h.rect.w, 0.f, 1.f));
            return;
        }
}

void UiPointer::noteClick(UiButton& button) {
    if (clickedByHand && working_ == 0 && !engine_.inFrame()) clickedByHand(button);
}

void UiPointer::noteSet(UiSlider& slider, float value) {
    if (setByHand && working_ == 0 && !engine_.inFrame()) setByHand(slider, value);
}

std::vector<UiPointer::Candidate> UiPointer::candidates() {
    layout();
    std::vector<Candidate> all;
    // Starts below -1, the group of buttons outside any panel, so those can still be the top group
    // when no panel holds a usable button.
    int top = -2;
    for (const Hit& h : hits_) {
        GameObject* go = h.object.get();
        auto* b = go ? go->getComponent<UiButton>() : nullptr;
        if (!b || !b->clickable()) continue;
        const glm::vec2 c = centreOf(h.rect);
        // Leaves out a button whose centre is covered. claimAt() asks for a layout again, but the
        // one made above is still current, so hits_ is not rebuilt under this loop.
        if (claimAt(c).target != b) continue;
        all.push_back({b, c, h.group});
        top = std::max(top, h.group);
    }
    // Only the topmost group of buttons (the dialog in front) can be reached.
    std::erase_if(all, [&](const Candidate& c) { return c.group != top; });
    return all;
}

bool UiPointer::reachable(const UiButton& button) {
    if (!button.clickable()) return false;
    layout();
    bool laidOut = false;
    for (const Hit& h : hits_) laidOut = laidOut || h.object.get() == &button.gameObject();
    // A button on no canvas is on no screen to be covered: it is as reachable as it is clickable.
    if (!laidOut) return true;
    for (const Candidate& c : candidates())
        if (c.button == &button) return true;
    return false;
}

// Reachability is tested on each read, so a button that was covered or disabled loses the focus
// here, not at the moment of the change.
UiButton* UiPointer::focused() {
    UiButton* b = focus_.get();
    if (b && !reachable(*b)) focus_.reset();
    return focus_.get();
}

void UiPointer::moveFocus(glm::vec2 direction) {
    if (observer) observer(Event::MoveFocus, direction);
    showFocus_ = true;
    std::vector<Candidate> all = candidates();
    if (all.empty()) {
        focus_.reset();
        return;
    }
    // Stays null when the focused button is gone or unreachable; the step then starts over from
    // the first button.
    const Candidate* current = nullptr;
    for (auto& c : all)
        if (c.button == focus_.get()) current = &c;
    if (!current) {
        // First move: the top-left button (y is up here).
        auto first = std::min_element(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
            // Height weighs four times as much as x: (100, 600) scores -575 and (500, 620) scores
            // -495, so the left button wins although it sits 20 pixels lower.
            return -a.centre.y + a.centre.x * 0.25f < -b.centre.y + b.centre.x * 0.25f;
        });
        focus_ = first->button;
        return;
    }
    // The d-pad's down is the screen's down: y flips into the UI's y-up pixels.
    const glm::vec2 d0{direction.x, -direction.y};
    // A zero direction cannot be normalized, so it counts as down.
    const glm::vec2 dir = glm::length(d0) > 0.f ? glm::normalize(d0) : glm::vec2(0, -1);
    const Candidate* best = nullptr;
    float bestScore = FLT_MAX;
    for (auto& c : all) {
        if (c.button == current->button) continue;
        const glm::vec2 d = c.centre - current->centre;
        const float along = glm::dot(d, dir);
        // Skips buttons behind or level with the current one. When none is left, the focus stays
        // where it is.
        if (along <= 1.f) continue;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Distance to the side costs double: moving right, a button 100 ahead scores 100, while
        // one 60 ahead and 30 aside scores 60 + 60 = 120 and loses.
        const float score = along + across * 2.f;
        if (score < bestScore) bestScore = score, best = &c;
    }
    if (best) focus_ = best->button;
}

void UiPointer::followArrowKeys(bool leftRight) {
    const long long frame = engine_.time().frameCount;
    if (frame == arrowsFrame_) return;
    // Marked before the keys are read, so the frame's first caller decides `leftRight` for the
    // later ones too.
    arrowsFrame_ = frame;
    const Input& in = engine_.input();
    const std::pair<const char*, glm::vec2> arrows[] = {{"Up", {0.f, -1.f}}, {"Down", {0.f, 1.f}}, {"Left", {-1.f, 0.f}},
                                                        {"Right", {1.f, 0.f}}};
    for (const auto& [arrow, direction] : arrows)
        if ((leftRight || direction.x == 0.f) && in.getKeyDown(arrow)) moveFocus(direction);
}

bool UiPointer::activateFocus() {
    if (observer) observer(Event::ActivateFocus, glm::vec2(0.f));
    UiButton* b = focused();
    // Raises working_ for the click, so noteClick() does not report it as made by another hand.
    Busy own(working_);
    return b && b->click();
}

UiPointer& uiPointer(Engine& engine) {
    if (UiPointer* made = engine.findExtension<UiPointer>()) return *made;
    return engine.setExtension(std::make_shared<UiPointer>(engine));
}

} // namespace engine
