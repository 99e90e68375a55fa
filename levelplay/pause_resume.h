#pragma once

#include "DialogEventButton.h"

namespace levelplay {

// Reports "GP_Pause_Resume" when its button is clicked.
class pause_resume : public DialogEventButton {
public:
    pause_resume() : DialogEventButton("GP_Pause_Resume") {}

    void pauseresume() { report(); }

    static void describe(engine::TypeBuilder<pause_resume>& t) { describeButton(t, "pauseresume", &pause_resume::pauseresume); }

private:
    void onClicked() override { pauseresume(); }
};

} // namespace levelplay
