#include "MenuKeys.h"

#include "SettingsScreen.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/UiPointer.h"

namespace levelplay {

namespace {

// The frame whose Escape a screen took: the dialog that Escape closed does not let the screen beneath take it too.
struct BackTaken {
    long long frame = -1;
};

} // namespace

void MenuKeys::update() {
    engine::Engine& e = engine();
    if (whileStill && e.time().timeScale > 0.f) return;
    if (SettingsScreen::holdsKeys(e)) return;
    engine::UiPointer& pointer = engine::uiPointer(e);
    pointer.followArrowKeys(leftRight);
    const engine::Input& in = e.input();
    engine::UiButton* b = back.get();
    if (!b || !(in.getKeyDown("Escape") || in.getButtonDown(engine::InputMapping::standard().cancelButton))) return;
    auto& taken = e.extension<BackTaken>();
    if (taken.frame == e.time().frameCount || !pointer.reachable(*b)) return;
    taken.frame = e.time().frameCount;
    b->click();
}

void MenuKeys::onEnable() { opener_ = engine::uiPointer(engine()).focused(); }

void MenuKeys::onDisable() {
    // A button that went with it (the scene torn down) reads as none.
    if (engine::UiButton* b = opener_.get()) engine::uiPointer(engine()).setFocus(b);
    opener_ = nullptr;
}

void MenuKeys::describe(engine::TypeBuilder<MenuKeys>& t) {
    t.field("back", &MenuKeys::back).field("leftRight", &MenuKeys::leftRight).field("whileStill", &MenuKeys::whileStill);
}

} // namespace levelplay
