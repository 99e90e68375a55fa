#pragma once

#include "DialogEventButton.h"

namespace levelplay {

// Reports "GP_Pause_Restart" when its button is clicked.
class pause_restart : public DialogEventButton {
public:
    pause_restart() : DialogEventButton("GP_Pause_Restart") {}

    void pauserestart() { report(); }

    static void describe(engine::TypeBuilder<pause_restart>& t) { describeButton(t, "pauserestart", &pause_restart::pauserestart); }

private:
    void onClicked() override { pauserestart(); }
};

} // namespace levelplay
