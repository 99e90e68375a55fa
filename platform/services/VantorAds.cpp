/*
 * Opens store pages built from the current settings and, when opening throws, logs the error and
 * shows a notice for a few seconds. RateUs and MoreApps only set the deadline noticeUntil_; onGUI
 * compares it with the clock and draws.
 */
#include "VantorAds.h"

#include "AddressOpener.h"
#include "ServiceSettings.h"

#include "engine/core/Engine.h"
#include "engine/interface/Gui.h"

#include <exception>

namespace services {

engine::Ref<VantorAds> VantorAds::instance_;

VantorAds* VantorAds::Instance(engine::Engine& engine) {
    // The search runs again on each call while nothing is held, so an object that appears later is
    // still found.
    if (!instance_) instance_ = engine.findObjectOfType<VantorAds>();
    return instance_.get();
}

void VantorAds::RateUs() {
    try {
        openAddress(withIdQuery(settings().webDetailsAddress, settings().packageName));
        engine().log().info("RateUs");
    } catch (const std::exception& e) {
        engine().log().error(e.what());
        // Real time keeps the notice's length independent of timeScale. A failure at 10 s shows it
        // until 14 s; another at 12 s moves the end to 16 s.
        noticeUntil_ = engine().time().realtimeSinceStartup + kNoticeSeconds;
    }
}

void VantorAds::MoreApps() {
    engine().log().info("MoreApps");
    try {
        openAddress(withIdQuery(settings().webMakerAddress, settings().makerStoreId));
    } catch (const std::exception& e) {
        engine().log().error(e.what());
        noticeUntil_ = engine().time().realtimeSinceStartup + kNoticeSeconds;
    }
}

void VantorAds::onGUI() {
    if (engine().time().realtimeSinceStartup >= noticeUntil_) return;
    engine::Gui& gui = engine::gui(engine());
    const float s = gui.scale();
    const float w = 640.f * s, h = 56.f * s;
    // Centred, 24 scaled units above the bottom edge: at scale 1 on 1920 by 1080 the box starts at
    // x 640, y 1000.
    const engine::Rect rect{(static_cast<float>(gui.screenWidth()) - w) / 2.f, static_cast<float>(gui.screenHeight()) - h - 24.f * s, w, h};
    engine::GuiStyle style;
    style.fontSize = static_cast<int>(24.f * s);
    style.alignment = engine::TextAnchor::MiddleCenter;
    gui.box(rect, "The store page could not be opened on this computer.", style);
}

void VantorAds::describe(engine::TypeBuilder<VantorAds>& t) {
    t.op("RateUs", &VantorAds::RateUs);
    t.op("MoreApps", &VantorAds::MoreApps);
}

void registerTypes(engine::TypeRegistry& registry) { registry.add<VantorAds>("VantorAds"); }

} // namespace services
