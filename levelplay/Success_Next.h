#pragma once

#include "DialogEventButton.h"

namespace levelplay {

// Reports "GP_Success_Next" when its button is clicked.
class Success_Next : public DialogEventButton {
public:
    Success_Next() : DialogEventButton("GP_Success_Next") {}

    void SuccessNext() { report(); }

    static void describe(engine::TypeBuilder<Success_Next>& t) { describeButton(t, "SuccessNext", &Success_Next::SuccessNext); }

private:
    void onClicked() override { SuccessNext(); }
};

} // namespace levelplay
