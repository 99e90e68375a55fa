#pragma once

#include "DialogEventButton.h"

namespace levelplay {

// Reports "GP_Pause_Home" when its button is clicked.
class pause_Home : public DialogEventButton {
public:
    pause_Home() : DialogEventButton("GP_Pause_Home") {}

    void pausemain() { report(); }

    static void describe(engine::TypeBuilder<pause_Home>& t) { describeButton(t, "pausemain", &pause_Home::pausemain); }

private:
    void onClicked() override { pausemain(); }
};

} // namespace levelplay
