/*
 * Holds the process-wide settings object and builds store links from an address and an identifier.
 */
#include "ServiceSettings.h"

#include <cstdio>

namespace services {

ServiceSettings& settings() {
    static ServiceSettings s;
    return s;
}

std::string withIdQuery(const std::string& address, const std::string& value) {
    std::string out = address;
    // An address that already has a query gets the identifier as a further parameter.
    out += address.find('?') == std::string::npos ? "?id=" : "&id=";
    // Works byte by byte, unsigned so that values above 127 format as two digits: a space becomes
    // "%20", and a two-byte UTF-8 letter becomes two escapes.
    for (unsigned char c : value) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

} // namespace services
