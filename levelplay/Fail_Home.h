#pragma once

#include "DialogEventButton.h"

namespace levelplay {

// Reports "GP_Fail_Home" when its button is clicked.
class Fail_Home : public DialogEventButton {
public:
    Fail_Home() : DialogEventButton("GP_Fail_Home") {}

    void FailHome() { report(); }

    static void describe(engine::TypeBuilder<Fail_Home>& t) { describeButton(t, "FailHome", &Fail_Home::FailHome); }

private:
    void onClicked() override { FailHome(); }
};

} // namespace levelplay
