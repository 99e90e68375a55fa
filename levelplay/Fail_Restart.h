#pragma once

#include "DialogEventButton.h"

namespace levelplay {

// Reports "GP_Fail_Restart" when its button is clicked.
class Fail_Restart : public DialogEventButton {
public:
    Fail_Restart() : DialogEventButton("GP_Fail_Restart") {}

    void FailRestart() { report(); }

    static void describe(engine::TypeBuilder<Fail_Restart>& t) { describeButton(t, "FailRestart", &Fail_Restart::FailRestart); }

private:
    void onClicked() override { FailRestart(); }
};

} // namespace levelplay
