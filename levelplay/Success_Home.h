#pragma once

#include "DialogEventButton.h"

namespace levelplay {

// Reports "GP_Success_Home" when its button is clicked.
class Success_Home : public DialogEventButton {
public:
    Success_Home() : DialogEventButton("GP_Success_Home") {}

    void SuccessHome() { report(); }

    static void describe(engine::TypeBuilder<Success_Home>& t) { describeButton(t, "SuccessHome", &Success_Home::SuccessHome); }

private:
    void onClicked() override { SuccessHome(); }
};

} // namespace levelplay
