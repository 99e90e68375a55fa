/*
 * Keeps the range's mode in the store and converts it to and from text.
 */
#include "RangeMode.h"

#include "engine/data/Store.h"

#include <algorithm>
#include <cctype>

namespace levelplay {

RangeMode rangeMode(const engine::Store& store) {
    // Any stored value other than Marksman's reads as Classic.
    return store.getInt(keys::RangeMode, 0) == static_cast<int>(RangeMode::Marksman) ? RangeMode::Marksman
                                                                                     : RangeMode::Classic;
}

void setRangeMode(engine::Store& store, RangeMode mode) { store.setInt(keys::RangeMode, static_cast<int>(mode)); }

const char* rangeModeName(RangeMode mode) { return mode == RangeMode::Marksman ? "Marksman" : "Classic"; }

std::optional<RangeMode> parseRangeMode(const std::string& text) {
    std::string lower = text;
    // The unsigned char parameter matters: std::tolower is undefined for negative characters.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "classic") return RangeMode::Classic;
    if (lower == "marksman") return RangeMode::Marksman;
    return std::nullopt;
}

// Classic keeps the plain key: "Best" stays "Best", while Marksman gets "Best.Marksman".
std::string perModeKey(const std::string& key, RangeMode mode) {
    return mode == RangeMode::Marksman ? key + ".Marksman" : key;
}

} // namespace levelplay
