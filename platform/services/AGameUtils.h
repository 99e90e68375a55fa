#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace services {

// Small store helpers of the services layer.
class AGameUtils {
public:
    // This app's package identifier on the store (a setting, see ServiceSettings).
    static const std::string& PACKAGE_NAME();
    // Opens the store app's details page of this app. A failure to open is logged as an error; the caller goes on.
    static void rateUsLink(engine::Engine& engine);
};

} // namespace services
