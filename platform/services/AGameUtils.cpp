/*
 * Builds this app's store address from the settings and hands it to the address opener, turning a
 * standard exception into a logged error.
 */
#include "AGameUtils.h"

#include "AddressOpener.h"
#include "ServiceSettings.h"

#include "engine/core/Engine.h"

#include <exception>

namespace services {

const std::string& AGameUtils::PACKAGE_NAME() { return settings().packageName; }

void AGameUtils::rateUsLink(engine::Engine& engine) {
    try {
        openAddress(withIdQuery(settings().storeAppDetailsAddress, PACKAGE_NAME()));
    } catch (const std::exception& e) {
        engine.log().error(e.what());
    }
}

} // namespace services
