/*
 * Shows a page over a dialog and takes it down in two steps: Back only sets leaving_, and
 * lateUpdate then hides the page and returns the focus.
 */
#include "DialogPage.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/UiPointer.h"

namespace levelplay {

bool DialogPage::shown() const {
    const engine::GameObject* p = page.get();
    return p && p->activeSelf();
}

void DialogPage::Show() {
    leaving_ = false;
    // Noted only while the page is down; a second Show would otherwise take a button of the page
    // itself for the opener.
    if (!shown()) opener_ = engine::uiPointer(engine()).focused();
    if (engine::GameObject* p = page.get()) p->setActive(true);
    else logError("no page to show");
}

void DialogPage::Back() {
    if (shown()) leaving_ = true;
}

void DialogPage::update() {
    if (!shown() || leaving_) return;
    const engine::Input& in = engine().input();
    const engine::InputMapping& m = engine::InputMapping::standard();
    if (in.getKeyDown("Escape") || in.getButtonDown(m.cancelButton) || in.getButtonDown(m.pauseButton)) Back();
}

void DialogPage::lateUpdate() {
    if (!leaving_) return;
    leaving_ = false;
    if (engine::GameObject* p = page.get()) p->setActive(false);
    engine::uiPointer(engine()).setFocus(opener_.get());
    opener_ = nullptr;
}

void DialogPage::onDisable() {
    // Here the page goes at once, without waiting for lateUpdate, and the focus is not moved since
    // the dialog is closing too.
    leaving_ = false;
    opener_ = nullptr;
    if (engine::GameObject* p = page.get()) p->setActive(false);
}

void DialogPage::describe(engine::TypeBuilder<DialogPage>& t) {
    t.field("page", &DialogPage::page);
    t.op("Show", &DialogPage::Show).op("Back", &DialogPage::Back);
}

} // namespace levelplay
