#include "MoreGames.h"

#include "services/VantorAds.h"

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace frontend {

void MoreGames::start() {
    MoreAppsButton = gameObject().getComponent<engine::UiButton>();
    if (!MoreAppsButton) {
        engine().log().error("MoreGames on '" + gameObject().name + "': no button on the object");
        return;
    }
    // The facade is fetched once, now; a click after it is gone does nothing but say so.
    engine::Ref<services::VantorAds> ads = services::VantorAds::Instance(engine());
    engine::Engine& eng = engine();
    MoreAppsButton->addListener([ads, &eng] {
        if (services::VantorAds* facade = ads.get()) facade->MoreApps();
        else eng.log().error("MoreGames: no VantorAds in the scene");
    });
}

void MoreGames::describe(engine::TypeBuilder<MoreGames>& t) { t.state("MoreAppsButton", &MoreGames::MoreAppsButton); }

} // namespace frontend
