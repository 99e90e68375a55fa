#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

namespace levelplay {

// A page that stands in front of its dialog (the pause dialog's list of controls): Show() puts it up, and Back(),
// Escape, the pause button or the gamepad's east button take it down again, leaving the dialog as it was
// (the focus back on the button that opened the page). The
// page covers the dialog, so the dialog's buttons and their shortcuts cannot be reached while it is up. It sits
// on the dialog's object: the dialog closing takes the page down with it.
class DialogPage : public engine::Behaviour {
public:
    // The page; hidden until Show().
    engine::Ref<engine::GameObject> page;

    void Show();
    void Back();
    bool shown() const;

    void update() override;
    void lateUpdate() override;
    void onDisable() override;

    static void describe(engine::TypeBuilder<DialogPage>& t);

private:
    // Back was asked for this frame: the page stays up until every Update has run, so the press that took it
    // down does not also work the dialog beneath (Escape would resume the range).
    bool leaving_ = false;
    // The button that had the focus when the page went up (the one that opened it): it has it again after Back.
    engine::Ref<engine::UiButton> opener_;
};

} // namespace levelplay
