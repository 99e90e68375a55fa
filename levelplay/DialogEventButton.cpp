/*
 * Binds a button's click to the subclass's onClicked, which can send the subclass's event name
 * through report.
 */
#include "DialogEventButton.h"

#include "GlobalScripts.h"

#include "engine/core/Engine.h"
#include "services/CustomAnalytics.h"

namespace levelplay {

void DialogEventButton::start() {
    RateUSButton = gameObject().getComponent<engine::UiButton>();
    engine::UiButton* button = RateUSButton.get();
    if (!button) {
        logError("no button on the object");
        return;
    }
    // The listener holds a Ref and checks it at each click, so an emptied one makes the click do
    // nothing.
    engine::Ref<DialogEventButton> self(this);
    button->addListener([self] {
        if (DialogEventButton* b = self.get()) b->onClicked();
    });
}

void DialogEventButton::report() { services::CustomAnalytics::logLevelStarted(engine(), eventName_, levelIndexText()); }

} // namespace levelplay
