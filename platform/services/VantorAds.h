#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Engine;
}

namespace services {

// The services facade: a scene object of the start-up scene, found on first use. Opens the store pages.
class VantorAds : public engine::Behaviour {
public:
    // The facade in the loaded scenes, found on first use and kept while it lives; null when there is none.
    static VantorAds* Instance(engine::Engine& engine);

    // Opens the store's web page of this app, then logs "RateUs". A failure to open is logged as an error.
    void RateUs();
    // Logs "MoreApps", then opens the store's web page listing the maker's apps. A failure is logged as an error.
    void MoreApps();

    static void describe(engine::TypeBuilder<VantorAds>& t);

    // A page that could not be opened says so at the foot of the screen for this many seconds of real time.
    static constexpr double kNoticeSeconds = 4.0;

protected:
    void onGUI() override;

private:
    static engine::Ref<VantorAds> instance_;
    // Real time until which the notice shows; 0: none.
    double noticeUntil_ = 0.0;
};

// Registers the services layer's component types.
void registerTypes(engine::TypeRegistry& registry);

} // namespace services
