#include "RateUS.h"

#include "services/VantorAds.h"

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace frontend {

void RateUS::start() {
    RateUSButton = gameObject().getComponent<engine::UiButton>();
    if (!RateUSButton) {
        engine().log().error("RateUS on '" + gameObject().name + "': no button on the object");
        return;
    }
    // The facade is fetched once, now; a click after it is gone does nothing but say so.
    engine::Ref<services::VantorAds> ads = services::VantorAds::Instance(engine());
    engine::Engine& eng = engine();
    RateUSButton->addListener([ads, &eng] {
        if (services::VantorAds* facade = ads.get()) facade->RateUs();
        else eng.log().error("RateUS: no VantorAds in the scene");
    });
}

void RateUS::describe(engine::TypeBuilder<RateUS>& t) { t.state("RateUSButton", &RateUS::RateUSButton); }

} // namespace frontend
