/*
 * Opens the store's web pages from a scene object and keeps a shared reference to that object.
 * RateUs and MoreApps build their link from the settings at the time of the call, and a failed
 * opening ends as an error in the log.
 */
#include "VantorAds.h"

#include "AddressOpener.h"
#include "ServiceSettings.h"

#include "engine/Engine.h"

#include <exception>

namespace services {

engine::Ref<VantorAds> VantorAds::instance_;

VantorAds* VantorAds::Instance(engine::Engine& engine) {
    // A search that finds nothing leaves the reference empty, so the next call searches again.
    if (!instance_) instance_ = engine.findObjectOfType<VantorAds>();
    return instance_.get();
}

void VantorAds::RateUs() {
    try {
        openAddress(withIdQuery(settings().webDetailsAddress, settings().packageName));
        engine().log().info("RateUs");
    } catch (const std::exception& e) {
        engine().log().error(e.what());
    }
}

void VantorAds::MoreApps() {
    engine().log().info("MoreApps");
    try {
        openAddress(withIdQuery(settings().webMakerAddress, settings().makerStoreId));
    } catch (const std::exception& e) {
        engine().log().error(e.what());
    }
}

void VantorAds::describe(engine::TypeBuilder<VantorAds>& t) {
    t.op("RateUs", &VantorAds::RateUs);
    t.op("MoreApps", &VantorAds::MoreApps);
}

void registerTypes(engine::TypeRegistry& registry) { registry.add<VantorAds>("VantorAds"); }

} // namespace services
