#include "RateUS.h"

#include "services/VantorAds.h"

#include "engine/core/Engine.h"
#include "engine/interface/Ui.h"

namespace frontend {

void RateUS::start() {
    RateUSButton = gameObject().getComponent<engine::UiButton>();
    if (!RateUSButton) {
        logError("no button on the object");
        return;
    }
    // The facade is fetched once, now; a click after it is gone does nothing but say so.
    engine::Ref<services::VantorAds> ads = services::VantorAds::Instance(engine());
    engine::Ref<RateUS> self(this);
    RateUSButton->addListener([ads, self] {
        if (services::VantorAds* facade = ads.get()) facade->RateUs();
        else if (RateUS* me = self.get()) me->logError("no VantorAds in the scene");
    });
}

void RateUS::describe(engine::TypeBuilder<RateUS>& t) { t.state("RateUSButton", &RateUS::RateUSButton); }

} // namespace frontend
