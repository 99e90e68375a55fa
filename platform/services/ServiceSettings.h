#pragma once

#include <string>

namespace services {

// Where the store links point and who we are on the store. One place for every address and identifier of the
// services layer; the defaults below are the shipped values, and the app (or a test) may change them at start-up.
struct ServiceSettings {
    // The store app's own details page; the package identifier goes in as the query value of `id`.
    std::string storeAppDetailsAddress = "storeapp://details";
    // The store's web page of one app; the package identifier goes in as the query value of `id`.
    std::string webDetailsAddress = "https://apps.example.com/store/apps/details";
    // The store's web page listing one maker's apps; the maker's store identifier goes in as `id`.
    std::string webMakerAddress = "https://apps.example.com/store/apps/developer";
    // This app's package identifier on the store.
    std::string packageName = "com.example.sniperrange";
    // The maker's identifier on the store.
    std::string makerStoreId = "SniperRangeGames";
};

// The settings in use (process-wide; read at the moment a link is opened).
ServiceSettings& settings();

// "<address>?id=<value>", with the value percent-encoded so that it stays one query value.
std::string withIdQuery(const std::string& address, const std::string& value);

} // namespace services
