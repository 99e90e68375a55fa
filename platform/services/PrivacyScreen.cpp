/*
 * Loads the scene named by returnScene on Back, and registers both under their names for lookup.
 */
#include "PrivacyScreen.h"

#include "engine/core/Engine.h"

namespace services {

void PrivacyScreen::Back() { engine().loadScene(returnScene); }

void PrivacyScreen::describe(engine::TypeBuilder<PrivacyScreen>& t) {
    t.field("returnScene", &PrivacyScreen::returnScene);
    t.op("Back", &PrivacyScreen::Back);
}

} // namespace services
