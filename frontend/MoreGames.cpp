#include "MoreGames.h"

#include "services/VantorAds.h"

#include "engine/core/Engine.h"
#include "engine/interface/Ui.h"

namespace frontend {

void MoreGames::start() {
    MoreAppsButton = gameObject().getComponent<engine::UiButton>();
    if (!MoreAppsButton) {
        logError("no button on the object");
        return;
    }
    // The facade is fetched once, now; a click after it is gone does nothing but say so.
    engine::Ref<services::VantorAds> ads = services::VantorAds::Instance(engine());
    engine::Ref<MoreGames> self(this);
    MoreAppsButton->addListener([ads, self] {
        if (services::VantorAds* facade = ads.get()) facade->MoreApps();
        else if (MoreGames* me = self.get()) me->logError("no VantorAds in the scene");
    });
}

void MoreGames::describe(engine::TypeBuilder<MoreGames>& t) { t.state("MoreAppsButton", &MoreGames::MoreAppsButton); }

} // namespace frontend
