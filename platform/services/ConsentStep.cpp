/*
 * Gates start-up on a stored consent answer. On start an accepted answer hides the panel and moves
 * on to the loader; otherwise the panel waits for Accept, which saves the answer before the loader
 * begins.
 */
#include "ConsentStep.h"

#include "StartupLoader.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"

namespace services {

void ConsentStep::start() {
    // A missing answer or a value other than 1 counts as not accepted.
    accepted = engine().store().getInt(consentKey) == 1;
    if (engine::GameObject* p = panel.get()) p->setActive(!accepted);
    if (!accepted) return;
    // A returning player takes the loader's separate entry; without a loader, proceed logs the
    // error.
    if (StartupLoader* l = loader.get()) l->BeginReturning();
    else proceed();
}

void ConsentStep::Accept() {
    // A second press must not start the wait again.
    if (accepted) return;
    accepted = true;
    engine::Store& store = engine().store();
    store.setInt(consentKey, 1);
    // The answer must outlive a crash during the wait.
    store.save();
    if (engine::GameObject* p = panel.get()) p->setActive(false);
    engine().log().info("Consent given");
    proceed();
}

void ConsentStep::Privacy() {
    if (accepted) return;
    engine().loadScene(privacyScene);
}

void ConsentStep::proceed() {
    if (StartupLoader* l = loader.get()) l->Begin();
    else engine().log().error("ConsentStep on '" + gameObject().name + "': no StartupLoader; the menu will not open");
}

void ConsentStep::describe(engine::TypeBuilder<ConsentStep>& t) {
    t.field("panel", &ConsentStep::panel)
        .field("loader", &ConsentStep::loader)
        .field("privacyScene", &ConsentStep::privacyScene)
        .state("accepted", &ConsentStep::accepted);
    t.op("Accept", &ConsentStep::Accept).op("Privacy", &ConsentStep::Privacy);
}

} // namespace services
