#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <string>

namespace levelplay {

// Base of the dialog buttons that only report their click to analytics; the dialog work itself is bound to the
// same button in the scene. At start it takes the button on its own object and listens to it.
class DialogEventButton : public engine::Behaviour {
public:
    engine::Ref<engine::UiButton> RateUSButton;

    void start() override;

    const std::string& eventName() const { return eventName_; }

protected:
    explicit DialogEventButton(std::string eventName) : eventName_(std::move(eventName)) {}
    // Sends the event with the level index as its detail.
    void report();

    template <typename T>
    static void describeButton(engine::TypeBuilder<T>& t, const std::string& listener, void (T::*op)()) {
        t.state("RateUSButton", static_cast<engine::Ref<engine::UiButton> T::*>(&T::RateUSButton));
        t.op(listener, op);
    }

private:
    virtual void onClicked() = 0;
    std::string eventName_;
};

} // namespace levelplay
