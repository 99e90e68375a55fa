/*
 * Ties one dialog button to one event name: onClicked forwards to SuccessRestart, which calls
 * report, so a click and a direct call act alike.
 */
#pragma once

#include "DialogEventButton.h"

namespace levelplay {

// Reports "GP_Success_Restart" when its button is clicked.
class Success_Restart : public DialogEventButton {
public:
    Success_Restart() : DialogEventButton("GP_Success_Restart") {}

    void SuccessRestart() { report(); }

    static void describe(engine::TypeBuilder<Success_Restart>& t) { describeButton(t, "SuccessRestart", &Success_Restart::SuccessRestart); }

private:
    void onClicked() override { SuccessRestart(); }
};

} // namespace levelplay
